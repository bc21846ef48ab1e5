#pragma once
// Property entries: KEY=PATTERN, matched against an object's own lines. A
// line has the entry when, as written, it begins with KEY and an '=' (KEY in
// either letter case) and the rest of it matches PATTERN in full, where '*'
// stands for any run of characters and '?' for any one, letter case ignored.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FilterTables.h"
#include "WorldObject.h"

namespace scrubwell {

// The two halves of an entry: KEY is all before the first '=', one or more
// characters without a blank; none when the entry has no such KEY.
struct PropertyEntryParts {
    std::string_view Key;
    std::string_view Pattern;
};
std::optional<PropertyEntryParts> SplitPropertyEntry(std::string_view entry);

// Whether 'pattern' matches all of 'text' ('*', '?', ASCII letter case
// ignored). Time grows with the product of the lengths at worst, never more.
bool WildcardMatches(std::string_view pattern, std::string_view text);

// The entries of a table up to its first empty Name, grouped by KEY so that a
// line costs one lookup whatever the number of entries. An entry without a
// usable KEY matches no line. Answers from const calls only, so threads can
// share one.
class PropertySet {
public:
    void Take(const PropertyTable& table);

    // Whether the line (as written, without its line end) has an entry.
    bool LineMatches(std::string_view line) const;
    // Whether one of the object's lines after its header has one.
    bool ObjectMatches(const WorldObject& object) const;

private:
    struct Key {
        std::string Lower;  // the KEY in small letters
        std::vector<std::string> Patterns;
    };
    const Key* Find(std::string_view key) const;
    static uint64_t Hash(std::string_view key);

    std::vector<Key> keys_;
    std::vector<uint32_t> slots_ = std::vector<uint32_t>(1, 0);  // 1 + index into keys_, 0: empty
    uint64_t keyLengths_ = 0;  // bit n: a KEY of n characters (63: longer)
};

}  // namespace scrubwell
