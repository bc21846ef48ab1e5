#pragma once
// The filter list the run tests against: named rectangles, item entries and
// the facet number. Readers scan from slot 0 and stop at the first empty Name.

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "WorldObject.h"

namespace scrubwell {

constexpr int32_t kTableSlots = 501;  // slots 0 to 500

struct FilterRectangle {
    std::string Name;
    int32_t X1 = 0;
    int32_t Y1 = 0;
    int32_t X2 = 0;
    int32_t Y2 = 0;
    friend bool operator==(const FilterRectangle&, const FilterRectangle&) = default;
};

struct FilterItem {
    std::string Name;
    std::string Code;
    friend bool operator==(const FilterItem&, const FilterItem&) = default;
};

// An object has the entry when one of its lines after the header is the
// entry's KEY, an '=', and a value the entry's PATTERN matches.
struct FilterProperty {
    std::string Name;
    std::string Entry;  // "KEY=PATTERN"
    friend bool operator==(const FilterProperty&, const FilterProperty&) = default;
};

using RectangleTable = std::array<FilterRectangle, kTableSlots>;
using ItemTable = std::array<FilterItem, kTableSlots>;
using PropertyTable = std::array<FilterProperty, kTableSlots>;

void EmptyTable(RectangleTable& table);
void EmptyTable(ItemTable& table);
void EmptyTable(PropertyTable& table);

// Number of slots in use before the first empty Name.
int32_t UsedSlots(const RectangleTable& table);
int32_t UsedSlots(const ItemTable& table);
int32_t UsedSlots(const PropertyTable& table);

// The rectangle filter's test, which every reader of a rectangle asks:
// bounds inclusive and never swapped, so one with X1 > X2 holds no point.
struct RectangleBounds {
    int32_t X1, Y1, X2, Y2;
};
inline bool RectangleHolds(const RectangleBounds& bounds, int32_t x, int32_t y) {
    return bounds.X1 <= x && x <= bounds.X2 && bounds.Y1 <= y && y <= bounds.Y2;
}

// True when the point lies in a rectangle of the table (RectangleHolds).
bool IsInRectangleTable(const RectangleTable& table, int32_t x, int32_t y);

// The item codes of a table up to its first empty Name, for looking a code
// up at a cost that does not grow with the list. A copy answers on its own,
// so threads can each hold one.
class ItemCodeSet {
public:
    void Take(const ItemTable& table);
    // The hash it looks codes up by, for other tables of codes.
    static size_t HashOf(std::string_view code) { return Hash(code); }
    // Codes are short: one of 8 to 16 bytes is compared by two loads of
    // eight, which overlap, instead of a call for every probe.
    [[gnu::always_inline]] static bool SameCode(std::string_view known, std::string_view code) {
        const size_t size = code.size();
        if (known.size() != size) return false;
        if (size < 8 || size > 16) return known == code;
        uint64_t knownHead = 0, knownTail = 0, head = 0, tail = 0;
        std::memcpy(&knownHead, known.data(), 8);
        std::memcpy(&knownTail, known.data() + size - 8, 8);
        std::memcpy(&head, code.data(), 8);
        std::memcpy(&tail, code.data() + size - 8, 8);
        return ((knownHead ^ head) | (knownTail ^ tail)) == 0;
    }
    bool Contains(std::string_view code) const {
        const size_t mask = slots_.size() - 1;
        for (size_t slot = Hash(code) & mask; slots_[slot] != 0; slot = (slot + 1) & mask) {
            if (SameCode(codes_[slots_[slot] - 1], code)) return true;
        }
        return false;
    }
    // The slots a lookup of the code reads, the empty one that ends a miss
    // included: what a list's codes cost, for telling a crowded table.
    size_t ProbesFor(std::string_view code) const {
        const size_t mask = slots_.size() - 1;
        size_t probes = 1;
        for (size_t slot = Hash(code) & mask; slots_[slot] != 0; slot = (slot + 1) & mask, ++probes) {
            if (SameCode(codes_[slots_[slot] - 1], code)) break;
        }
        return probes;
    }

private:
    // Item codes are short and the codes in use are few: the length and the
    // first and last eight bytes tell them apart well enough, at a cost that
    // does not grow with the code.
    static size_t Hash(std::string_view text) {
            const char* bytes = text.data();
            const size_t size = text.size();
            uint64_t head = 0;
            uint64_t tail = 0;
            if (size >= 8) {
                std::memcpy(&head, bytes, 8);
                std::memcpy(&tail, bytes + size - 8, 8);
            } else if (size >= 4) {
                uint32_t first = 0;
                uint32_t last = 0;
                std::memcpy(&first, bytes, 4);
                std::memcpy(&last, bytes + size - 4, 4);
                head = first | (static_cast<uint64_t>(last) << 32);
            } else if (size > 0) {
                head = static_cast<unsigned char>(bytes[0]) | (static_cast<uint64_t>(static_cast<unsigned char>(bytes[size / 2])) << 8) |
                       (static_cast<uint64_t>(static_cast<unsigned char>(bytes[size - 1])) << 16);
            }
            uint64_t hash = (head * 0x9E3779B97F4A7C15ull) ^ (tail * 0xC2B2AE3D27D4EB4Full) ^ size;
            // A product's low bits see only its operand's low bytes, and the
            // table is indexed by the low bits: without folding the high half
            // in, codes that differ in their last characters (i_deco_000,
            // i_deco_001, ...) would all share one slot.
            hash ^= hash >> 32;
            hash *= 0xFF51AFD7ED558CCDull;
            return static_cast<size_t>(hash ^ (hash >> 32));
    }
    // Open addressing over a power-of-two table at most half full: a code
    // that is not listed, the usual case, mostly costs one probe. Each slot
    // holds 1 + the code's index in codes_, or 0 when empty.
    std::vector<std::string> codes_;
    std::vector<uint32_t> slots_ = std::vector<uint32_t>(16, 0);
};

// The program-wide filter list. Each table is reached for writing only
// through its Mutable...List, which moves the generation (and the item table's
// drops the code index): a run's copies of the tables know from it when to
// take new ones, since a list can be loaded during a run.
class FilterTables {
public:
    FilterTables();

    int32_t FacetNumber = 0;

    const ItemTable& ItemList() const { return itemList_; }
    ItemTable& MutableItemList();
    const RectangleTable& RectangleList() const { return rectangleList_; }
    RectangleTable& MutableRectangleList() {
        ++generation_;
        return rectangleList_;
    }
    const PropertyTable& PropertyList() const { return propertyList_; }
    PropertyTable& MutablePropertyList() {
        ++generation_;
        return propertyList_;
    }
    // Counts the times a table was handed out for changing: every load and
    // every hand-back from the editor.
    uint64_t Generation() const { return generation_; }

    bool IsInRectangleList(const WorldObject& object) const;
    bool IsInItemList(std::string_view code) const;
    // The codes IsInItemList answers from, for a copy of one's own.
    const ItemCodeSet& ItemCodes() const {
        if (itemIndexStale_) RebuildItemIndex();
        return itemIndex_;
    }
    bool IsOnFacet(const WorldObject& object) const { return object.Facet == FacetNumber; }

private:
    void RebuildItemIndex() const;

    ItemTable itemList_;
    RectangleTable rectangleList_;
    PropertyTable propertyList_;
    uint64_t generation_ = 0;
    mutable ItemCodeSet itemIndex_;
    mutable bool itemIndexStale_ = true;
};

}  // namespace scrubwell
