#include "ContentsIndex.h"

#include <algorithm>
#include <bit>

namespace scrubwell {

namespace {

constexpr uint8_t kPlaceBits = 4 | 8;  // kPlaceSelected | kFacetSelected

// Distinct container serials and the first two objects that carry each as
// their own serial: the holder of an object is the first one that is not the
// object itself.
class HolderCandidates {
public:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    // Sized by the distinct serials that arrive, not by the references: many
    // objects share one container, and a table for every reference would be
    // the run's largest allocation.
    HolderCandidates() : slots_(16), mask_(15) {}

    void AddContainer(uint64_t serial) {
        Slot& slot = SlotFor(serial);
        if (slot.First != kUnused) return;
        if ((used_ + 1) * 4 > slots_.size() * 3) {
            Grow();
            AddContainer(serial);
            return;
        }
        slot.Serial = serial;
        slot.First = kNone;
        ++used_;
    }

    void OfferCarrier(uint64_t serial, uint32_t ordinal) {
        Slot& slot = SlotFor(serial);
        if (slot.First == kUnused) return;
        if (slot.First == kNone) {
            slot.First = ordinal;
        } else if (slot.Second == kNone) {
            slot.Second = ordinal;
        }
    }

    uint32_t HolderFor(uint64_t serial, uint32_t child) {
        const Slot& slot = SlotFor(serial);
        return slot.First != child ? slot.First : slot.Second;
    }

private:
    // No ordinal reaches it: ordinals stay below kNone, which the first
    // carrier holds while there is none.
    static constexpr uint32_t kUnused = 0xFFFFFFFEu;

    // Sixteen bytes: a table for a large world's containers is tens of
    // megabytes otherwise.
    struct Slot {
        uint64_t Serial = 0;
        uint32_t First = kUnused;
        uint32_t Second = kNone;
    };

    // Linear probing; the table is never more than three quarters full.
    Slot& SlotFor(uint64_t serial) {
        uint64_t hash = serial * 0x9E3779B97F4A7C15ull;
        size_t at = static_cast<size_t>(hash ^ (hash >> 29)) & mask_;
        while (slots_[at].First != kUnused && slots_[at].Serial != serial) at = (at + 1) & mask_;
        return slots_[at];
    }

    void Grow() {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        mask_ = slots_.size() - 1;
        for (const Slot& slot : old) {
            if (slot.First != kUnused) SlotFor(slot.Serial) = slot;
        }
    }

    std::vector<Slot> slots_;
    size_t mask_ = 0;
    size_t used_ = 0;
};

}  // namespace

void ContentsIndex::SetStartingPlace(bool placeSelected, bool facetSelected) {
    startingPlace_ = static_cast<uint8_t>((placeSelected ? kPlaceSelected : 0) | (facetSelected ? kFacetSelected : 0));
}

void ContentsIndex::Add(std::optional<uint64_t> serial, std::optional<uint64_t> containerRef,
                        const OwnVerdicts& verdicts) {
    auto ordinal = static_cast<uint32_t>(flags_.size());
    uint8_t flags = 0;
    if (verdicts.ItemSelected) flags |= kItemSelected;
    if (verdicts.HasPosition) {
        flags |= kHasPosition;
        if (verdicts.PlaceSelected) flags |= kPlaceSelected;
        if (verdicts.FacetSelected) flags |= kFacetSelected;
    }
    flags_.push_back(flags);
    // Serials of world saves fit 32 bits; the few that do not go aside.
    if (serial && *serial < kNone) {
        narrowSerials_.push_back(static_cast<uint32_t>(*serial));
    } else {
        narrowSerials_.push_back(kNone);
        if (serial) wideSerials_.emplace_back(ordinal, *serial);
    }
    if (containerRef) {
        if (*containerRef < kNone) {
            references_.push_back({static_cast<uint32_t>(*containerRef), ordinal});
        } else {
            wideContainers_.emplace_back(static_cast<uint32_t>(references_.size()), *containerRef);
            references_.push_back({kNone, ordinal});
        }
    }
}

void ContentsIndex::FindHolders() {
    HolderCandidates candidates;
    references_.ForEach([&](const Reference& reference) {
        if (reference.Holder != kNone) candidates.AddContainer(reference.Holder);
    });
    for (const auto& [index, container] : wideContainers_) candidates.AddContainer(container);
    uint32_t ordinal = 0;
    narrowSerials_.ForEach([&](uint32_t serial) {
        if (serial != kNone) candidates.OfferCarrier(serial, ordinal);
        ++ordinal;
    });
    // A value is either narrow or wide, so each keeps its own file order.
    for (const auto& [carrier, serial] : wideSerials_) candidates.OfferCarrier(serial, carrier);
    narrowSerials_.Release();
    std::vector<std::pair<uint32_t, uint64_t>>().swap(wideSerials_);
    references_.ForEach([&](Reference& reference) {
        if (reference.Holder != kNone) reference.Holder = candidates.HolderFor(reference.Holder, reference.Child);
    });
    for (const auto& [index, container] : wideContainers_) {
        references_[index].Holder = candidates.HolderFor(container, references_[index].Child);
    }
    std::vector<std::pair<uint32_t, uint64_t>>().swap(wideContainers_);
    CountReferences();
}

// The references are in the order of the objects that make them, so the
// index of an object's reference is the number of objects before it that
// make one: a bit per object and a count per 64 of them find it, without a
// search and at a fraction of a byte per object.
void ContentsIndex::CountReferences() {
    const size_t words = (flags_.size() + 63) / 64;
    makesReference_.assign(words, 0);
    referencesBefore_.assign(words, 0);
    references_.ForEach([&](const Reference& reference) {
        makesReference_[reference.Child / 64] |= uint64_t{1} << (reference.Child % 64);
    });
    uint32_t running = 0;
    for (size_t word = 0; word < words; ++word) {
        referencesBefore_[word] = running;
        running += static_cast<uint32_t>(std::popcount(makesReference_[word]));
    }
}

uint32_t ContentsIndex::ReferenceOf(uint32_t ordinal) const {
    const uint64_t bits = makesReference_[ordinal / 64];
    const uint64_t bit = uint64_t{1} << (ordinal % 64);
    if ((bits & bit) == 0) return kNone;
    return referencesBefore_[ordinal / 64] + static_cast<uint32_t>(std::popcount(bits & (bit - 1)));
}

// Every object has at most one holder, so following holders from any object
// either ends or runs into a cycle; the members of a cycle hold nothing up.
void ContentsIndex::DropCycles() {
    enum : uint8_t { kUnseen, kOnPath, kDone };
    std::vector<uint8_t> state(references_.size(), kUnseen);
    std::vector<uint32_t> path;
    for (uint32_t start = 0; start < references_.size(); ++start) {
        path.clear();
        uint32_t at = start;
        for (;;) {
            if (state[at] == kOnPath) {
                auto cycleStart = std::find(path.begin(), path.end(), at);
                for (auto member = cycleStart; member != path.end(); ++member) references_[*member].Holder = kNone;
                break;
            }
            if (state[at] == kDone) break;
            state[at] = kOnPath;
            path.push_back(at);
            const uint32_t holder = references_[at].Holder;
            const uint32_t next = holder == kNone ? kNone : ReferenceOf(holder);
            if (next == kNone) break;
            at = next;
        }
        for (uint32_t member : path) state[member] = kDone;
    }
}

// An unheld object without a position line stands where the last unheld
// object with one stood; what containers hold never moves that place.
void ContentsIndex::InheritPlaces() {
    references_.ForEach([&](const Reference& reference) {
        if (reference.Holder != kNone) flags_[reference.Child] |= kHeld;
    });
    uint8_t place = startingPlace_;
    flags_.ForEach([&](uint8_t& flags) {
        if (flags & kHeld) return;
        if (flags & kHasPosition) {
            place = flags & kPlaceBits;
        } else {
            flags = static_cast<uint8_t>((flags & ~kPlaceBits) | place);
        }
    });
}

void ContentsIndex::DecideUnheld() {
    flags_.ForEach([](uint8_t& flags) {
        if (flags & kHeld) return;
        if ((flags & kItemSelected) && (flags & kPlaceBits) == kPlaceBits) flags |= kRemoved;
        flags |= kDecided;
    });
}

// Held objects are decided from the top down: each takes its holder's
// verdict and the place of its top, which the holder already carries. The
// chain holds references, each that of a held object not yet decided; such
// an object's holder, if not decided either, is held and has one too.
void ContentsIndex::DecideHeld() {
    std::vector<uint32_t> chain;
    for (uint32_t start = 0; start < references_.size(); ++start) {
        const Reference& first = references_[start];
        if (first.Holder == kNone || (flags_[first.Child] & kDecided)) continue;
        chain.clear();
        for (uint32_t at = start;;) {
            chain.push_back(at);
            const Reference& reference = references_[at];
            if (flags_[reference.Holder] & kDecided) break;
            at = ReferenceOf(reference.Holder);
        }
        for (auto held = chain.rbegin(); held != chain.rend(); ++held) {
            const Reference& reference = references_[*held];
            uint8_t& flags = flags_[reference.Child];
            uint8_t holderFlags = flags_[reference.Holder];
            flags = static_cast<uint8_t>((flags & ~kPlaceBits) | (holderFlags & kPlaceBits));
            if (holderFlags & kRemoved) {
                flags |= kRemoved | kWentWithHolder;
            } else if ((flags & kItemSelected) && (flags & kPlaceBits) == kPlaceBits) {
                flags |= kRemoved;
            }
            flags |= kDecided;
        }
    }
}

void ContentsIndex::Resolve() {
    FindHolders();
    DropCycles();
    InheritPlaces();
    DecideUnheld();
    DecideHeld();
    references_.Release();
    std::vector<uint64_t>().swap(makesReference_);
    std::vector<uint32_t>().swap(referencesBefore_);
}

}  // namespace scrubwell
