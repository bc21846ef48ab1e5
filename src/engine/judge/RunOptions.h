#pragma once

namespace scrubwell {

// The filter choices a run starts from; at least one Use flag is set.
struct RunOptions {
    bool UseItems = false;
    bool ItemsEqual = false;       // "Equal To"; otherwise "Not Equal"
    bool UseRectangles = false;
    bool RectanglesIn = false;     // "In Rectangle"; otherwise "Not In Rectangle"
    bool UseFacet = false;
    bool FacetEqual = false;       // "In Facet"; otherwise "Not in Facet"
    bool UseProperties = false;
    bool PropertiesEqual = false;  // "Equal To"; otherwise "Not Equal To"
    bool ContentsFollow = false;   // held objects go with their holder
};

}  // namespace scrubwell
