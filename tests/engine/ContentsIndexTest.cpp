// The index decides objects in file order and follows a chain only where it
// leads forward, marking what it passes; a slip there (an object settled
// twice, a cycle missed because a chain stopped early, a held object decided
// before its holder) shows only for some orders of holders and contents. So
// worlds are drawn at random, many small ones and a few that run over the
// index's chunks, and every object is checked against the rules as written:
// the holder is the first other object that carries the CONT= serial, a
// cycle's members hold nothing up, an unheld object without a position stands
// where the last unheld one with one stood, a held object stands where its
// top does and goes with its holder.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "ContentsIndex.h"

namespace scrubwell {
namespace {

struct Drawn {
    std::optional<uint64_t> Serial;
    std::optional<uint64_t> Container;
    OwnVerdicts Verdicts;
};

struct Decision {
    bool Removed = false;
    bool WentWithHolder = false;
    // Whose position line the object was judged at (the place the report
    // counts it at), kNoHolder for the starting place.
    size_t PlaceFrom = 0;
    bool operator==(const Decision&) const = default;
};

constexpr size_t kNoHolder = ~size_t{0};

std::vector<Decision> Expected(const std::vector<Drawn>& objects, bool startPlace, bool startFacet) {
    const size_t count = objects.size();
    // The first two carriers of each serial: the first other one is among them.
    std::map<uint64_t, std::vector<size_t>> carriers;
    for (size_t j = 0; j < count; ++j) {
        if (!objects[j].Serial) continue;
        std::vector<size_t>& first = carriers[*objects[j].Serial];
        if (first.size() < 2) first.push_back(j);
    }
    std::vector<size_t> holder(count, kNoHolder);
    for (size_t i = 0; i < count; ++i) {
        if (!objects[i].Container) continue;
        const auto found = carriers.find(*objects[i].Container);
        if (found == carriers.end()) continue;
        for (size_t j : found->second) {
            if (j != i) {
                holder[i] = j;
                break;
            }
        }
    }
    // What is left after peeling off, again and again, every object nothing
    // points at is exactly what lies on cycles.
    std::vector<size_t> pointedAt(count, 0);
    for (size_t i = 0; i < count; ++i) {
        if (holder[i] != kNoHolder) ++pointedAt[holder[i]];
    }
    std::vector<bool> onCycle(count, true);
    std::vector<size_t> peel;
    for (size_t i = 0; i < count; ++i) {
        if (pointedAt[i] == 0) peel.push_back(i);
    }
    while (!peel.empty()) {
        const size_t i = peel.back();
        peel.pop_back();
        onCycle[i] = false;
        if (holder[i] != kNoHolder && --pointedAt[holder[i]] == 0) peel.push_back(holder[i]);
    }
    for (size_t i = 0; i < count; ++i) {
        if (onCycle[i]) holder[i] = kNoHolder;
    }

    std::vector<bool> placeSelected(count), facetSelected(count);
    std::vector<size_t> placeFrom(count);
    bool place = startPlace, facet = startFacet;
    size_t from = kNoHolder;
    for (size_t i = 0; i < count; ++i) {
        if (holder[i] != kNoHolder) continue;
        if (objects[i].Verdicts.HasPosition) {
            place = objects[i].Verdicts.PlaceSelected;
            facet = objects[i].Verdicts.FacetSelected;
            from = i;
        }
        placeSelected[i] = place;
        facetSelected[i] = facet;
        placeFrom[i] = from;
    }

    std::vector<Decision> decisions(count);
    std::vector<bool> decided(count, false);
    for (size_t start = 0; start < count; ++start) {
        std::vector<size_t> pending{start};
        while (!pending.empty()) {
            const size_t i = pending.back();
            if (decided[i]) {
                pending.pop_back();
                continue;
            }
            const size_t up = holder[i];
            if (up != kNoHolder && !decided[up]) {
                pending.push_back(up);
                continue;
            }
            if (up != kNoHolder) {
                placeSelected[i] = placeSelected[up];
                facetSelected[i] = facetSelected[up];
                placeFrom[i] = placeFrom[up];
            }
            const bool own = objects[i].Verdicts.LinesSelected && placeSelected[i] && facetSelected[i];
            const bool withHolder = up != kNoHolder && decisions[up].Removed;
            decisions[i] = {own || withHolder, withHolder, placeFrom[i]};
            decided[i] = true;
            pending.pop_back();
        }
    }
    return decisions;
}

// Each object's own place names it; one without a position line is given
// another (the reader's inherited one), which the index must not keep.
std::vector<Decision> Indexed(const std::vector<Drawn>& objects, bool startPlace, bool startFacet) {
    constexpr int32_t kStart = -1, kInherited = -2;
    ContentsIndex index;
    index.SetStartingPlace(startPlace, startFacet);
    index.KeepPlaces({kStart, kStart, 0});
    for (size_t i = 0; i < objects.size(); ++i) {
        index.Add(objects[i].Serial, objects[i].Container, objects[i].Verdicts);
        const int32_t own = objects[i].Verdicts.HasPosition ? static_cast<int32_t>(i) : kInherited;
        index.AddPlace({own, own, 0});
    }
    index.Resolve();
    EXPECT_EQ(index.ObjectCount(), objects.size());
    std::vector<Decision> decisions;
    for (uint32_t i = 0; i < index.ObjectCount(); ++i) {
        const int32_t x = index.PlaceOf(i).X;
        const size_t from = x == kStart ? kNoHolder : x == kInherited ? kNoHolder - 1 : static_cast<size_t>(x);
        decisions.push_back({index.Removed(i), index.WentWithHolder(i), from});
    }
    return decisions;
}

// Serials from a small pool, so that objects share them, containers name
// them or nothing; some past 32 bits, 0xFFFFFFFF among them (the narrow
// store's own marker).
std::optional<uint64_t> DrawSerial(std::mt19937_64& random, uint64_t pool) {
    const uint64_t pick = random() % (pool + 3);
    if (pick == pool) return std::nullopt;
    if (pick == pool + 1) return 0xFFFFFFFFull;
    if (pick == pool + 2) return 0x100000000ull + random() % 3;
    return 0x40000000ull + pick;
}

OwnVerdicts DrawVerdicts(std::mt19937_64& random) {
    const uint64_t bits = random();
    return {.LinesSelected = (bits & 1) != 0,
            .HasPosition = (bits & 6) != 0,
            .PlaceSelected = (bits & 8) != 0,
            .FacetSelected = (bits & 48) != 0};
}

std::vector<Drawn> DrawWorld(std::mt19937_64& random, size_t count, uint64_t pool) {
    std::vector<Drawn> objects(count);
    for (Drawn& object : objects) {
        object.Serial = DrawSerial(random, pool);
        if (random() % 3 != 0) object.Container = DrawSerial(random, pool);
        object.Verdicts = DrawVerdicts(random);
    }
    return objects;
}

std::string Describe(const std::vector<Drawn>& objects) {
    std::string text;
    for (const Drawn& object : objects) {
        text += "[" + (object.Serial ? std::to_string(*object.Serial - 0x40000000ull) : std::string("-")) + " in " +
                (object.Container ? std::to_string(*object.Container - 0x40000000ull) : std::string("-")) + "] ";
    }
    return text;
}

TEST(ContentsIndexTest, SmallWorldsInEveryOrderFollowTheRules) {
    std::mt19937_64 random(20240611);
    for (int world = 0; world < 20000; ++world) {
        const size_t count = 1 + random() % 9;
        const std::vector<Drawn> objects = DrawWorld(random, count, 1 + random() % count);
        const bool startPlace = random() % 2, startFacet = random() % 2;
        const std::vector<Decision> expected = Expected(objects, startPlace, startFacet);
        ASSERT_TRUE(Indexed(objects, startPlace, startFacet) == expected) << "world " << world << ": " << Describe(objects);
    }
}

// Long chains in both directions, the contents before their holders in one
// of them, between plain objects and random references, so that the
// records run over many chunks and chains over many of the index's words.
TEST(ContentsIndexTest, LargeWorldsWithLongChainsBothWays) {
    std::mt19937_64 random(7);
    for (int world = 0; world < 3; ++world) {
        std::vector<Drawn> objects = DrawWorld(random, 40000, 30000);
        constexpr uint64_t kChainSerials = 0x50000000ull;
        const size_t chain = 6000;
        // Object k of the first chain holds k + 1 and comes after it; the
        // second chain runs the other way. Its last link closes a cycle in
        // the third world.
        for (size_t k = 0; k < chain; ++k) {
            Drawn& forward = objects[1000 + 5 * k];
            forward.Serial = kChainSerials + (chain - k);
            forward.Container = kChainSerials + (chain - k) - 1;
            Drawn& backward = objects[1002 + 5 * k];
            backward.Serial = kChainSerials + 0x100000 + k;
            backward.Container = k == 0 ? std::optional<uint64_t>{} : std::optional<uint64_t>{kChainSerials + 0x100000 + k - 1};
        }
        objects[1000 + 5 * (chain - 1)].Container = world == 2 ? kChainSerials + chain : kChainSerials;
        const std::vector<Decision> expected = Expected(objects, true, world == 1);
        ASSERT_TRUE(Indexed(objects, true, world == 1) == expected) << "world " << world;
    }
}

}  // namespace
}  // namespace scrubwell
