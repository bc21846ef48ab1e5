#pragma once
// How the filters judge one object by its own lines and its place: the one
// set of rules that the run's decision, the first pass of a run whose
// contents follow their holder and the threads reading ahead of either
// pass all apply, each with the lists as it took them.

#include <cstdint>
#include <string_view>

#include "BlockText.h"
#include "ContentsIndex.h"
#include "FilterTables.h"
#include "PropertyMatch.h"
#include "RectangleSet.h"
#include "RunOptions.h"
#include "WorldObject.h"

namespace scrubwell {

struct JudgeLists {
    const ItemCodeSet& Items;
    const RectangleSet& Rectangles;
    const PropertySet& Properties;
    int32_t FacetNumber = 0;
};

// The lists as a run, or a thread reading ahead of it, tests them: copies,
// taken at the start and again after a list load, each table up to its
// first empty Name.
struct ListCopies {
    ItemCodeSet Items;
    RectangleSet Rectangles;
    PropertySet Properties;
    void Take(const FilterTables& tables) {
        Items = tables.ItemCodes();
        Rectangles.Take(tables.RectangleList());
        Properties.Take(tables.PropertyList());
    }
    JudgeLists View(int32_t facetNumber) const { return {Items, Rectangles, Properties, facetNumber}; }
};

// What the filters read of one object.
struct ObjectFacts {
    std::string_view ItemCode;
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Facet = 0;
    bool Settings = false;               // a settings block (NoFilterSelects)
    const WorldObject* Lines = nullptr;  // its lines; needed while the property filter is on
};

inline ObjectFacts FactsOf(const WorldObject& object) {
    return {object.ItemCode, object.X, object.Y, object.Facet, IsSettingsHeader(object.Header()), &object};
}

// A settings block is no object of the world: whatever the lists hold, no
// filter selects it, in either contents mode.
[[gnu::always_inline]] inline bool NoFilterSelects(const ObjectFacts& facts) { return facts.Settings; }

// Each filter's verdict: true when it selects the object, or is off.
inline bool ItemSelects(const RunOptions& options, const JudgeLists& lists, const ObjectFacts& facts) {
    return !options.UseItems || lists.Items.Contains(facts.ItemCode) == options.ItemsEqual;
}
inline bool PlaceSelects(const RunOptions& options, const JudgeLists& lists, const ObjectFacts& facts) {
    return !options.UseRectangles || lists.Rectangles.Contains(facts.X, facts.Y) == options.RectanglesIn;
}
inline bool FacetSelects(const RunOptions& options, const JudgeLists& lists, const ObjectFacts& facts) {
    return !options.UseFacet || (facts.Facet == lists.FacetNumber) == options.FacetEqual;
}
inline bool PropertySelects(const RunOptions& options, const JudgeLists& lists, const ObjectFacts& facts) {
    if (!options.UseProperties) return true;
    return (facts.Lines != nullptr && lists.Properties.ObjectMatches(*facts.Lines)) == options.PropertiesEqual;
}

// Whether a filter that is on reads every line of an object, which a
// judgement then needs.
inline bool NeedsLines(const RunOptions& options) { return options.UseProperties; }

inline bool AnyFilterOn(const RunOptions& options) {
    return options.UseItems || options.UseRectangles || options.UseFacet || options.UseProperties;
}

// Whether every filter that is on selects the object; with none on, none
// does. The property filter, which reads every line, is asked last.
inline bool SelectedByEveryFilter(const RunOptions& options, const JudgeLists& lists, const ObjectFacts& facts) {
    if (NoFilterSelects(facts)) return false;
    return ItemSelects(options, lists, facts) && PlaceSelects(options, lists, facts) &&
           FacetSelects(options, lists, facts) && PropertySelects(options, lists, facts) && AnyFilterOn(options);
}

// The verdicts as a run whose contents follow their holder needs them: the
// filters that read the object's lines and-ed (the property filter asked
// only when the item filter selects the object), the place ones apart.
// 'everyPlace': whether the place verdicts are wanted of an object its lines
// do not select. That run's first pass wants them of every object, since a
// holder's place decides for its contents; a pass that judges each object by
// itself does not, and leaves them unasked (not selecting), as
// SelectedByEveryFilter does: 20 rectangles asked of every object cost a run
// by own lines 12 % more instructions. Inline: once per block, where the
// compiler might not see it worth it.
[[gnu::always_inline]] inline OwnVerdicts OwnVerdictsOf(const RunOptions& options, const JudgeLists& lists,
                                                       const ObjectFacts& facts, bool hasPosition, bool everyPlace) {
    OwnVerdicts verdicts;
    if (NoFilterSelects(facts)) {
        verdicts.LinesSelected = verdicts.PlaceSelected = verdicts.FacetSelected = false;
        verdicts.HasPosition = false;
        return verdicts;
    }
    verdicts.LinesSelected = ItemSelects(options, lists, facts) && PropertySelects(options, lists, facts);
    verdicts.HasPosition = hasPosition;
    if (!everyPlace && !verdicts.LinesSelected) {
        verdicts.PlaceSelected = verdicts.FacetSelected = false;
        return verdicts;
    }
    verdicts.PlaceSelected = PlaceSelects(options, lists, facts);
    verdicts.FacetSelected = FacetSelects(options, lists, facts);
    return verdicts;
}

// SelectedByEveryFilter again, from the verdicts OwnVerdictsOf gave (their
// place ones for where the object stands): a thread reading ahead judges,
// the run's thread decides.
inline bool EveryVerdictSelects(const RunOptions& options, const OwnVerdicts& verdicts) {
    return verdicts.LinesSelected && verdicts.PlaceSelected && verdicts.FacetSelected && AnyFilterOn(options);
}

}  // namespace scrubwell
