#pragma once
// The words of the world file format that the readers look for. Each is
// spelled here alone, so that the scans, the block readers and the writers
// cannot come to disagree on one; sizes are taken from the words themselves.

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace scrubwell {

// A line beginning with it (first column, capital P) is a position line.
inline constexpr std::string_view kPositionKey = "P=";
// The first line beginning with each gives the object's serial and the
// serial of what holds it.
inline constexpr std::string_view kSerialKey = "SERIAL=";
inline constexpr std::string_view kContainerKey = "CONT=";
// A line whose text, blanks trimmed, begins with it is a block's header.
inline constexpr char kHeaderOpen = '[';
// Between blocks, this line (blanks trimmed) ends the objects of a world; the
// removed objects' file ends with it too.
inline constexpr std::string_view kEndMarker = "[EOF]";

// Bytes a line start must show before a reader can tell which key, if any,
// it begins with.
inline constexpr size_t kLongestKeyBytes = std::max({kPositionKey.size(), kSerialKey.size(), kContainerKey.size()});

}  // namespace scrubwell
