#include "ContentsIndex.h"

#include <bit>

namespace scrubwell {

ContentsIndex::Containers::Containers() { Rebuild(256); }

uint32_t ContentsIndex::Containers::Find(uint64_t serial) const {
    const uint64_t hash = Hash(serial);
    const uint64_t bit = hash >> (shift_ - 3);
    if (((filter_[bit / 64] >> (bit % 64)) & 1) == 0) return kNone;
    const auto key = static_cast<uint32_t>(serial);
    for (size_t at = static_cast<size_t>(hash >> shift_);; at = (at + 1) & mask_) {
        const Slot slot = slots_[at];
        if (slot.Id == kNone) return kNone;
        if (slot.Key == key && containers_[slot.Id].Serial == serial) return slot.Id;
    }
}

void ContentsIndex::Containers::Place(uint64_t serial, uint32_t id) {
    const uint64_t hash = Hash(serial);
    const uint64_t bit = hash >> (shift_ - 3);
    filter_[bit / 64] |= uint64_t{1} << (bit % 64);
    size_t at = static_cast<size_t>(hash >> shift_);
    while (slots_[at].Id != kNone) at = (at + 1) & mask_;
    slots_[at] = {static_cast<uint32_t>(serial), id};
}

uint32_t ContentsIndex::Containers::FindOrAdd(uint64_t serial) {
    if (uint32_t id = Find(serial); id != kNone) return id;
    if ((size_t{count_} + 1) * 2 > slots_.size()) Rebuild(slots_.size() * 2);
    const uint32_t id = count_++;
    Place(serial, id);
    containers_.push_back({serial, kNone, kNone});
    return id;
}

// The serials are kept with their containers, so the old table can go before
// the new one is made.
void ContentsIndex::Containers::Rebuild(size_t slots) {
    std::vector<Slot>().swap(slots_);
    std::vector<uint64_t>().swap(filter_);
    slots_.assign(slots, Slot{0, kNone});
    filter_.assign(slots / 8, 0);
    mask_ = slots - 1;
    shift_ = static_cast<unsigned>(64 - std::countr_zero(slots));
    uint32_t id = 0;
    containers_.ForEach([&](const Container& container) { Place(container.Serial, id++); });
}

void ContentsIndex::Containers::OfferCarrier(uint64_t serial, uint32_t ordinal) {
    const uint32_t id = Find(serial);
    if (id == kNone) return;
    Container& container = containers_[id];
    if (container.First == kNone) {
        container.First = ordinal;
    } else if (container.Second == kNone) {
        container.Second = ordinal;
    }
}

// Every object's serial passes the filter here, so it is read once into
// locals rather than through the table for each.
void ContentsIndex::Containers::OfferCarriers(ChunkedVector<uint32_t>& narrow, uint32_t objects,
                                              const std::vector<std::pair<uint32_t, uint64_t>>& wide) {
    const uint64_t* const filter = filter_.data();
    const unsigned filterShift = shift_ - 3;
    uint32_t ordinal = 0;
    narrow.ForEachOf(objects, [&](uint32_t serial) {
        const uint64_t bit = Hash(serial) >> filterShift;
        if (((filter[bit / 64] >> (bit % 64)) & 1) != 0 && serial != kNone) OfferCarrier(serial, ordinal);
        ++ordinal;
    });
    // A value is either narrow or wide, so each keeps its own file order.
    for (const auto& [carrier, serial] : wide) OfferCarrier(serial, carrier);
}

void ContentsIndex::Containers::ReleaseLookup() {
    std::vector<Slot>().swap(slots_);
    std::vector<uint64_t>().swap(filter_);
}

void ContentsIndex::Containers::Release() {
    ReleaseLookup();
    containers_.Release();
    count_ = 0;
    lastId_ = kNone;
}

void ContentsIndex::SetStartingPlace(bool placeSelected, bool facetSelected) {
    startingPlace_ = static_cast<uint8_t>((placeSelected ? kPlaceSelected : 0) | (facetSelected ? kFacetSelected : 0));
}

void ContentsIndex::AddUnusualSerial(uint32_t ordinal, bool hasSerial, uint64_t serial) {
    serialsChunk_[ordinal % kObjectChunk] = kNone;
    if (hasSerial) wideSerials_.emplace_back(ordinal, serial);
}

// The word of the 64 objects before is complete; the last one is flushed by
// Resolve.
void ContentsIndex::StartWord(uint32_t ordinal) {
    if (ordinal != 0) FlushWord();
    if (ordinal % kObjectChunk == 0) {
        flagsChunk_ = flags_.AddFullChunk();
        serialsChunk_ = narrowSerials_.AddFullChunk();
    }
}

void ContentsIndex::FlushWord() {
    rank_.push_back({word_, wordBefore_});
    wordBefore_ += static_cast<uint32_t>(std::popcount(word_));
    word_ = 0;
}

template <typename Visit>
void ContentsIndex::ForEachReference(Visit&& visit) {
    if (rank_.empty()) return;
    size_t word = 0;
    uint64_t bits = rank_[0].Bits;
    holders_.ForEach([&](uint32_t& holder) {
        while (bits == 0) bits = rank_[++word].Bits;
        const auto child = static_cast<uint32_t>(word * 64 + static_cast<size_t>(std::countr_zero(bits)));
        bits &= bits - 1;
        visit(holder, child);
    });
}

uint32_t ContentsIndex::ReferenceOf(uint32_t ordinal) const {
    const RankWord& word = rank_[ordinal / 64];
    const uint64_t bit = uint64_t{1} << (ordinal % 64);
    if ((word.Bits & bit) == 0) return kNone;
    return word.Before + static_cast<uint32_t>(std::popcount(word.Bits & (bit - 1)));
}

// Every object has at most one holder, so following holders from any object
// either ends or runs into a cycle; the members of a cycle hold nothing up.
// Taken in file order, an object whose holder comes earlier is settled at
// once. A chain that leads forward is followed here: marked up from 'start'
// until it reaches an object settled before (earlier in the file, or held),
// one without a holder, or one on the chain, each object it steps on given
// its holder. Then it is walked again, the marks cleared, and what lies on
// the cycle, if one closed, loses its holder; the rest is held. Nothing from
// 'start' on is decided yet, so the decided bit is free to mark the chain.
void ContentsIndex::FollowForward(uint32_t start, uint32_t reference) {
    uint32_t cycleEntry = kNone;
    uint32_t at = start;
    uint32_t holder = holders_[reference];
    for (;;) {
        flags_[at] |= kOnPath;
        if (holder == kNone || holder < start) break;
        const uint8_t holderFlags = flags_[holder];
        if (holderFlags & kOnPath) {
            cycleEntry = holder;
            break;
        }
        if (holderFlags & kHeld) break;
        const uint32_t next = ReferenceOf(holder);
        if (next == kNone) break;
        // Not held, so either not yet given its holder or left without one.
        uint32_t& above = holders_[next];
        if (above != kNone) above = containers_.HolderFor(above, holder);
        at = holder;
        holder = above;
    }
    bool onCycle = false;
    for (uint32_t node = start, index = reference;;) {
        flags_[node] &= static_cast<uint8_t>(~kOnPath);
        uint32_t& entry = holders_[index];
        const uint32_t next = entry;
        if (node == cycleEntry) onCycle = true;
        if (onCycle) {
            entry = kNone;
        } else if (next != kNone) {
            flags_[node] |= kHeld;
        }
        if (next == kNone || next < start || !(flags_[next] & kOnPath)) break;
        node = next;
        index = ReferenceOf(next);
    }
}

// A held object takes its holder's verdict and the place of its top, which
// the holder already carries. Without branches: once per held object.
uint8_t ContentsIndex::DecidedUnder(uint8_t own, uint8_t holder) {
    const auto flags = static_cast<uint8_t>((own & ~kPlaceBits) | (holder & kPlaceBits));
    const uint8_t wentWithHolder = (holder & kRemoved) ? kRemoved | kWentWithHolder : 0;
    return static_cast<uint8_t>(flags | kDecided | SelectedByAll(flags) | wentWithHolder);
}

// The flags of each combination of the four verdict bits, as they were set
// one by one: the item bit always, the position bit and the place bits only
// with a position line.
constexpr std::array<uint8_t, 16> ContentsIndex::VerdictFlags() {
    std::array<uint8_t, 16> flags{};
    for (uint8_t bits = 0; bits < 16; ++bits) {
        const bool hasPosition = (bits & kHasPosition) != 0;
        flags[bits] = static_cast<uint8_t>((bits & kItemSelected) | (hasPosition ? bits & (kHasPosition | kPlaceBits) : 0));
    }
    return flags;
}

const std::array<uint8_t, 16> ContentsIndex::kFlagsOfVerdicts = VerdictFlags();

constexpr std::array<uint8_t, 64> ContentsIndex::UnheldDecisions() {
    std::array<uint8_t, 64> decisions{};
    for (uint8_t own = 0; own < 16; ++own) {
        for (uint8_t carried = 0; carried <= kPlaceBits; carried += kPlaceSelected) {
            uint8_t place = carried;
            const auto flags = static_cast<uint8_t>(
                own | PlaceOfUnheld((own & kHasPosition) != 0, static_cast<uint8_t>(own & kPlaceBits), place));
            decisions[own | carried << 2] = static_cast<uint8_t>(flags | kDecided | SelectedByAll(flags));
        }
    }
    return decisions;
}

const std::array<uint8_t, 64> ContentsIndex::kUnheldDecisions = UnheldDecisions();

// Objects are taken in file order, with their references; each reference's
// container number becomes its holder, unless a chain from an earlier object
// has settled it already (then it is held or has no holder, and its entry is
// an ordinal). An unheld object without a position line stands where the last
// unheld object with one stood; what containers hold never moves that place.
// A held object is decided once its holder is, which it already is when it
// comes earlier; the result tells whether any has to wait for one that comes
// later.
bool ContentsIndex::DecideInFileOrder() {
    const auto allFlags = flags_.Indexed();
    const auto holders = holders_.Indexed();
    const auto containers = containers_.Indexed();
    const auto rank = rank_.Indexed();
    const uint8_t* const unheld = kUnheldDecisions.data();
    uint8_t place = startingPlace_;
    uint32_t reference = 0;
    bool waiting = false;
    const size_t words = rank_.size();
    for (size_t word = 0; word < words; ++word) {
        const uint64_t refers = rank[word].Bits;
        const auto first = static_cast<uint32_t>(word * 64);
        const uint32_t count = objectCount_ - first < 64 ? objectCount_ - first : 64;
        // Chunks hold a whole number of words, so the word's flags lie together.
        uint8_t* const flags = &allFlags[first];
        for (uint32_t i = 0; i < count; ++i) {
            uint8_t own = flags[i];
            if ((refers >> i) & 1) {
                uint32_t& holder = holders[reference++];
                if (!(own & kHeld) && holder != kNone) {
                    const uint32_t ordinal = first + i;
                    holder = Containers::HolderFor(containers[holder], ordinal);
                    if (holder < ordinal) {
                        own |= kHeld;
                    } else if (holder != kNone) {
                        FollowForward(ordinal, reference - 1);
                        own = flags[i];
                    }
                }
                if (own & kHeld) {
                    const uint8_t holderFlags = allFlags[holder];
                    if (holderFlags & kDecided) {
                        flags[i] = DecidedUnder(own, holderFlags);
                    } else {
                        flags[i] = own;
                        waiting = true;
                    }
                    continue;
                }
            }
            // By a table: whether the object has a position line of its own
            // is a branch no order predicts. Unheld, it carries nothing but
            // its first four bits; the decision carries its place on.
            const uint8_t decided = unheld[(own & 15) | place << 2];
            place = static_cast<uint8_t>(decided & kPlaceBits);
            flags[i] = decided;
        }
    }
    return waiting;
}

// The held objects left are decided from the top down: each undecided holder
// is held and has a holder of its own, so the chain up to a decided one is
// taken in reverse.
void ContentsIndex::DecideForwardChains() {
    std::vector<uint32_t> chain;
    ForEachReference([&](uint32_t& holder, uint32_t child) {
        if (holder == kNone) return;
        uint8_t& flags = flags_[child];
        if (flags & kDecided) return;
        const uint8_t holderFlags = flags_[holder];
        if (holderFlags & kDecided) {
            flags = DecidedUnder(flags, holderFlags);
        } else {
            DecideChain(child, holder, chain);
        }
    });
}

void ContentsIndex::DecideChain(uint32_t child, uint32_t holder, std::vector<uint32_t>& chain) {
    chain.clear();
    chain.push_back(child);
    uint32_t top = holder;
    while (!(flags_[top] & kDecided)) {
        chain.push_back(top);
        top = holders_[ReferenceOf(top)];
    }
    for (size_t held = chain.size(); held-- > 0;) {
        const uint32_t above = held + 1 < chain.size() ? chain[held + 1] : top;
        flags_[chain[held]] = DecidedUnder(flags_[chain[held]], flags_[above]);
    }
}

// The places the decisions took: an unheld object stands at its own
// position, or where the last unheld one with a position line stood; a held
// one where its top does. In file order a held object whose holder came
// before it, or is not held, takes the holder's place as it stands by then.
// Only a held holder later in the file needs its chain walked: the chain is
// walked up once, and every object on it is settled on the way back.
void ContentsIndex::ResolvePlaces() {
    const auto flags = flags_.Indexed();
    const auto places = places_.Indexed();
    ObjectPlace place = startPlace_;
    for (uint32_t ordinal = 0; ordinal < objectCount_; ++ordinal) {
        const uint8_t own = flags[ordinal];
        if (own & kHeld) continue;
        places[ordinal] = PlaceOfUnheld((own & kHasPosition) != 0, places[ordinal], place);
    }
    std::vector<bool> settledAhead;  // held objects after the one in hand, settled with it
    std::vector<uint32_t> chain;
    ForEachReference([&](uint32_t holder, uint32_t child) {
        if (!(flags[child] & kHeld)) return;
        if (holder < child || !(flags[holder] & kHeld)) {
            places[child] = places[holder];
            return;
        }
        if (settledAhead.empty()) settledAhead.assign(objectCount_, false);
        if (settledAhead[child]) return;
        auto settled = [&](uint32_t at) { return at < child || !(flags[at] & kHeld) || settledAhead[at]; };
        chain.clear();
        uint32_t at = child;
        while (!settled(at)) {
            chain.push_back(at);
            at = holders_[ReferenceOf(at)];
        }
        const ObjectPlace top = places[at];
        for (uint32_t held : chain) {
            places[held] = top;
            settledAhead[held] = true;
        }
    });
}

void ContentsIndex::Resolve() {
    if (objectCount_ != 0) FlushWord();
    containers_.OfferCarriers(narrowSerials_, objectCount_, wideSerials_);
    narrowSerials_.Release();
    std::vector<std::pair<uint32_t, uint64_t>>().swap(wideSerials_);
    containers_.ReleaseLookup();
    const bool waiting = DecideInFileOrder();
    containers_.Release();
    if (waiting) DecideForwardChains();
    if (keepPlaces_) ResolvePlaces();
    holders_.Release();
    rank_.Release();
}

}  // namespace scrubwell
