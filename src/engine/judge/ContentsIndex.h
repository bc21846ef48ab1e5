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

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "ChunkedVector.h"

namespace scrubwell {

// With contents following, where an unheld object is judged and counted: at
// its own place when a position line gave it one ('hasPosition'), which then
// is 'carried' on to the unheld objects after it that have none; held
// objects are not asked, so their lines never move it. Both uses of the
// rule ask this: the place verdicts (a few bits) and the places a report
// counts.
template <typename Place>
[[gnu::always_inline]] constexpr Place PlaceOfUnheld(bool hasPosition, Place own, Place& carried) {
    if (hasPosition) carried = own;
    return carried;
}

// The filters' verdicts on one object as the first pass read it, each true
// when that filter selects the object for removal (a filter that is off
// selects everything, so the verdicts can simply be and-ed).
struct OwnVerdicts {
    // Every filter that reads only the object's own lines (its item code,
    // its properties), and-ed: the index needs no more of them.
    bool LinesSelected = true;
    bool HasPosition = false;  // a position line set the object's position
    bool PlaceSelected = true; // rectangle filter, on the object's own position
    bool FacetSelected = true; // facet filter, on the object's own position
};

struct ObjectPlace {
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Facet = 0;
};

class ContentsIndex {
public:
    // The verdicts on the position objects inherit before any position line.
    void SetStartingPlace(bool placeSelected, bool facetSelected);
    // One object of the file, in file order. Here, and always inlined, so
    // that the first pass's call for every object costs no call.
    // The serial and the reference as a block's record holds them, a value
    // and whether there is one: passed as optionals they went by way of the
    // stack.
    [[gnu::always_inline]] void Add(bool hasSerial, uint64_t serial, bool held, uint64_t containerRef,
                                    const OwnVerdicts& verdicts);
    void Add(std::optional<uint64_t> serial, std::optional<uint64_t> containerRef, const OwnVerdicts& verdicts) {
        Add(serial.has_value(), serial.value_or(0), containerRef.has_value(), containerRef.value_or(0), verdicts);
    }
    // Finds every holder and decides every object; frees what the first pass
    // needed only for that.
    void Resolve();
    // Called before the first Add, for a run that reports where it judged
    // each object: the index then also keeps every object's position, 12
    // bytes each, given by AddPlace after each Add. 'start' is where objects
    // stand before any position line.
    void KeepPlaces(const ObjectPlace& start) {
        keepPlaces_ = true;
        startPlace_ = start;
    }
    // The position the object just added was read at (its own, or the one
    // it inherited when it has no position line).
    void AddPlace(const ObjectPlace& place) { places_.push_back(place); }
    // After Resolve, with places kept: where the object was judged, the
    // place of its top holder when it is held.
    ObjectPlace PlaceOf(uint32_t ordinal) const { return places_[ordinal]; }
    bool KeepsPlaces() const { return keepPlaces_; }

    uint32_t ObjectCount() const { return objectCount_; }
    bool Removed(uint32_t ordinal) const { return (flags_[ordinal] & kRemoved) != 0; }
    // Whether a position line of the object set the position, as the first
    // pass read it (never so in a settings block).
    bool HadPosition(uint32_t ordinal) const { return (flags_[ordinal] & kHasPosition) != 0; }
    // Removed because its holder was.
    bool WentWithHolder(uint32_t ordinal) const { return (flags_[ordinal] & kWentWithHolder) != 0; }

private:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;
    // Flag bits of one object. Before Resolve the place and facet bits hold
    // the verdicts on its own position; after, those on its top's position.
    // The item and property filters both read the object's own lines and are
    // and-ed alike, so one bit holds both verdicts.
    static constexpr uint8_t kItemSelected = 1, kHasPosition = 2, kPlaceSelected = 4, kFacetSelected = 8;
    static constexpr uint8_t kHeld = 16, kDecided = 32, kRemoved = 64, kWentWithHolder = 128;
    static constexpr uint8_t kPlaceBits = kPlaceSelected | kFacetSelected;
    // A chain followed forward from an object marks what it passes with
    // this: nothing from that object on is decided yet.
    static constexpr uint8_t kOnPath = kDecided;
    // The first flag bits of an object from its verdicts, read as one word
    // whose bytes are the four in the order of the bits (see FlagsOf).
    // Indexed by those bits: the place bits count only with a position line.
    static uint8_t FlagsOf(const OwnVerdicts& verdicts);
    static constexpr std::array<uint8_t, 16> VerdictFlags();
    static const std::array<uint8_t, 16> kFlagsOfVerdicts;

    // The distinct container serials, numbered as they first appear, and the
    // first two objects that carry each as their own serial: the holder of an
    // object is the first of them that is not the object itself. Sized by
    // the distinct serials, not by the references: many objects share one
    // container, and a table for every reference would be the run's largest.
    class Containers {
    public:
        Containers();
        // The number of the serial, a new one the first time. Contents come
        // in runs that share their container, so the last answer is kept.
        uint32_t IdOf(uint64_t serial) {
            if (serial != lastSerial_ || lastId_ == kNone) {
                lastId_ = FindOrAdd(serial);
                lastSerial_ = serial;
            }
            return lastId_;
        }
        // Notes the objects that carry a container's serial as their own:
        // 'narrow' holds every object's serial, kNone for none or a wide one,
        // in its first 'objects' elements; 'wide' those (ordinal, serial), in
        // file order.
        void OfferCarriers(ChunkedVector<uint32_t>& narrow, uint32_t objects, const std::vector<std::pair<uint32_t, uint64_t>>& wide);
        // The lookup is not needed once every carrier has been offered.
        void ReleaseLookup();
        struct Container {
            uint64_t Serial;
            uint32_t First;
            uint32_t Second;
        };
        // The holder of 'child', whose reference names container 'id'.
        static uint32_t HolderFor(const Container& container, uint32_t child) {
            return container.First != child ? container.First : container.Second;
        }
        uint32_t HolderFor(uint32_t id, uint32_t child) const { return HolderFor(containers_[id], child); }
        ChunkedVector<Container>::Indexer Indexed() { return containers_.Indexed(); }
        void Release();

    private:
        // Eight bytes: the serial's low half, compared before the whole one
        // is fetched from its container.
        struct Slot {
            uint32_t Key;
            uint32_t Id;  // kNone: empty
        };

        uint32_t FindOrAdd(uint64_t serial);
        void OfferCarrier(uint64_t serial, uint32_t ordinal);
        uint32_t Find(uint64_t serial) const;
        static uint64_t Hash(uint64_t serial) { return serial * 0x9E3779B97F4A7C15ull; }
        void Place(uint64_t serial, uint32_t id);
        void Rebuild(size_t slots);

        // Linear probing, never more than half full. Most carriers are no
        // container's: a bit for every eighth of a slot turns nearly all of
        // them away before the table is read.
        std::vector<Slot> slots_;
        std::vector<uint64_t> filter_;
        size_t mask_ = 0;
        unsigned shift_ = 0;  // a hash's top bits give its slot, three more its filter bit
        ChunkedVector<Container> containers_;
        uint32_t count_ = 0;
        uint64_t lastSerial_ = 0;
        uint32_t lastId_ = kNone;
    };

    // Whether each of 64 objects makes a reference, and how many of the
    // objects before them do: the references are in file order, so that
    // finds an object's reference without a search (see ReferenceOf).
    struct RankWord {
        uint64_t Bits;
        uint32_t Before;
    };

    void AddUnusualSerial(uint32_t ordinal, bool hasSerial, uint64_t serial);
    [[gnu::noinline]] void StartWord(uint32_t ordinal);
    void FlushWord();
    // Calls visit(holder, child) for every reference in file order, holder
    // being the reference's entry in holders_.
    template <typename Visit>
    void ForEachReference(Visit&& visit);
    // The index in holders_ of the object's reference, or kNone.
    uint32_t ReferenceOf(uint32_t ordinal) const;
    void FollowForward(uint32_t start, uint32_t reference);
    bool DecideInFileOrder();
    void DecideForwardChains();
    void DecideChain(uint32_t child, uint32_t holder, std::vector<uint32_t>& chain);
    void ResolvePlaces();
    static uint8_t DecidedUnder(uint8_t own, uint8_t holder);
    // An unheld object's decided flags by its first four flag bits and, two
    // bits up, the place bits carried to it (see DecideInFileOrder).
    static constexpr std::array<uint8_t, 64> UnheldDecisions();
    static const std::array<uint8_t, 64> kUnheldDecisions;
    // kRemoved when the item and both place verdicts select the object:
    // (bits & 13) + 3 reaches 16 only when all three are set.
    static constexpr uint8_t SelectedByAll(uint8_t flags) {
        static_assert((kItemSelected | kPlaceBits) + 3 == 16 && kRemoved == 16 << 2);
        return static_cast<uint8_t>((((flags & (kItemSelected | kPlaceBits)) + 3) & 16) << 2);
    }

    uint32_t objectCount_ = 0;
    ChunkedVector<uint8_t> flags_;           // one per object
    ChunkedVector<uint32_t> narrowSerials_;  // one per object; kNone: no serial here
    // Both filled a chunk at a time, at the same slot (see AddFullChunk).
    static constexpr size_t kObjectChunk = decltype(flags_)::kChunk;
    static_assert(kObjectChunk == decltype(narrowSerials_)::kChunk && kObjectChunk % 64 == 0);
    uint8_t* flagsChunk_ = nullptr;
    uint32_t* serialsChunk_ = nullptr;
    std::vector<std::pair<uint32_t, uint64_t>> wideSerials_;  // (ordinal, serial) of serials that need 64 bits
    // One per reference, in file order of the held objects (whose ordinals
    // the rank words give): the container's number until the holders are
    // found, then the holder's ordinal, kNone when there is none.
    ChunkedVector<uint32_t> holders_;
    ChunkedVector<RankWord> rank_;  // one per 64 objects but the last few
    uint64_t word_ = 0;             // the bits of those last few
    uint32_t wordBefore_ = 0;
    Containers containers_;
    uint8_t startingPlace_ = kPlaceSelected | kFacetSelected;
    bool keepPlaces_ = false;
    ObjectPlace startPlace_;
    ChunkedVector<ObjectPlace> places_;  // one per object, with places kept
};

// The four bools are bytes 0 or 1: a multiply gathers byte i into bit i
// (byte i times 2^(24 - 7i) lands on bit 24 + i, and the other products on
// bits of their own outside those four, so nothing carries into them), and a
// table of the sixteen answers keeps the place bits only with a position
// line. That is a load and three steps per object, where testing each
// verdict was a dozen.
inline uint8_t ContentsIndex::FlagsOf(const OwnVerdicts& verdicts) {
    static_assert(sizeof(OwnVerdicts) == 4 && sizeof(bool) == 1 && std::endian::native == std::endian::little);
    static_assert(offsetof(OwnVerdicts, LinesSelected) == 0 && offsetof(OwnVerdicts, HasPosition) == 1 &&
                  offsetof(OwnVerdicts, PlaceSelected) == 2 && offsetof(OwnVerdicts, FacetSelected) == 3);
    static_assert(kItemSelected == 1 && kHasPosition == 2 && kPlaceSelected == 4 && kFacetSelected == 8);
    uint32_t bytes;
    std::memcpy(&bytes, &verdicts, sizeof bytes);
    return kFlagsOfVerdicts[(bytes * 0x01020408u) >> 24];
}

[[gnu::always_inline]] inline void ContentsIndex::Add(bool hasSerial, uint64_t serial, bool held, uint64_t containerRef,
                                                      const OwnVerdicts& verdicts) {
    const uint32_t ordinal = objectCount_++;
    const size_t slot = ordinal % kObjectChunk;
    // Once per 64 objects: the rank word of those before, and at a chunk's
    // start the chunks of both per-object arrays.
    if (ordinal % 64 == 0) [[unlikely]] StartWord(ordinal);
    flagsChunk_[slot] = FlagsOf(verdicts);
    // Serials of world saves fit 32 bits; the few that do not go aside.
    if (hasSerial && serial < kNone) [[likely]] {
        serialsChunk_[slot] = static_cast<uint32_t>(serial);
    } else {
        AddUnusualSerial(ordinal, hasSerial, serial);
    }
    if (held) {
        word_ |= uint64_t{1} << (ordinal % 64);
        holders_.push_back(containers_.IdOf(containerRef));
    }
}

}  // namespace scrubwell
