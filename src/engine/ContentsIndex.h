#pragma once
// What the first pass of a run learns about nesting, and the decisions it
// leads to. A world save nests objects: a block with CONT=<serial> lies
// inside the block whose SERIAL= matches, and its P= is then a spot inside
// that container. Judging such an object by its own lines removes backpack
// contents by their container coordinates and leaves the contents of removed
// holders behind, so here an object goes with its holder and is placed where
// its outermost holder stands.
//
// Holders may come after what they hold, so nothing can be decided until the
// whole file has been seen: the first pass records a few bits per object and
// the serials, and Resolve decides every object before the second pass writes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "ChunkedVector.h"

namespace scrubwell {

// The filters' verdicts on one object as the first pass read it, each true
// when that filter selects the object for removal (a filter that is off
// selects everything, so the verdicts can simply be and-ed).
struct OwnVerdicts {
    bool ItemSelected = true;
    bool HasPosition = false;  // a position line set the object's position
    bool PlaceSelected = true; // rectangle filter, on the object's own position
    bool FacetSelected = true; // facet filter, on the object's own position
};

class ContentsIndex {
public:
    // The verdicts on the position objects inherit before any position line.
    void SetStartingPlace(bool placeSelected, bool facetSelected);
    // One object of the file, in file order.
    void Add(std::optional<uint64_t> serial, std::optional<uint64_t> containerRef, const OwnVerdicts& verdicts);
    // Finds every holder and decides every object; frees what the first pass
    // needed only for that.
    void Resolve();

    uint32_t ObjectCount() const { return static_cast<uint32_t>(flags_.size()); }
    bool Removed(uint32_t ordinal) const { return (flags_[ordinal] & kRemoved) != 0; }
    // Removed because its holder was.
    bool WentWithHolder(uint32_t ordinal) const { return (flags_[ordinal] & kWentWithHolder) != 0; }

private:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;
    // Flag bits of one object. Before Resolve the place and facet bits hold
    // the verdicts on its own position; after, those on its top's position.
    static constexpr uint8_t kItemSelected = 1, kHasPosition = 2, kPlaceSelected = 4, kFacetSelected = 8;
    static constexpr uint8_t kHeld = 16, kDecided = 32, kRemoved = 64, kWentWithHolder = 128;

    // Eight bytes: a large world holds millions.
    struct Reference {
        // Until the holders are found, the CONT= serial when it fits 32 bits
        // (kNone: it is in wideContainers_); then the ordinal of the holder,
        // kNone when there is none.
        uint32_t Holder;
        uint32_t Child;  // ordinal of the held object
    };

    void FindHolders();
    void CountReferences();
    // The index in references_ of the object's reference, or kNone; from
    // FindHolders until Resolve ends.
    uint32_t ReferenceOf(uint32_t ordinal) const;
    void DropCycles();
    void InheritPlaces();
    void DecideUnheld();
    void DecideHeld();

    ChunkedVector<uint8_t> flags_;             // one per object
    ChunkedVector<uint32_t> narrowSerials_;    // one per object; kNone: no serial here
    std::vector<std::pair<uint32_t, uint64_t>> wideSerials_;  // (ordinal, serial) of serials that need 64 bits
    ChunkedVector<Reference> references_;      // in file order of the held objects
    std::vector<std::pair<uint32_t, uint64_t>> wideContainers_;  // (reference index, serial) past 32 bits
    // Whether each object makes a reference, a bit each, and how many of the
    // objects before each 64 do (see ReferenceOf).
    std::vector<uint64_t> makesReference_;
    std::vector<uint32_t> referencesBefore_;
    uint8_t startingPlace_ = kPlaceSelected | kFacetSelected;
};

}  // namespace scrubwell
