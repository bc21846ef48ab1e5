/*
 * Matches KEY=PATTERN entries against an object's lines. Take splits each entry, files its pattern
 * under the lower-cased key and rebuilds the hash slots from scratch. ObjectMatches then passes
 * the lines to LineMatches, which rules keys out by length, looks the key up with Find and tries
 * that key's patterns. Take must not run while another thread asks.
 */
#include "PropertyMatch.h"

#include <cstring>

namespace scrubwell {

namespace {

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Lengths from 63 up share the top bit, so a set bit only says that a key may exist; Find decides.
uint64_t LengthBit(size_t length) { return uint64_t{1} << (length < 63 ? length : 63); }

}  // namespace

std::optional<PropertyEntryParts> SplitPropertyEntry(std::string_view entry) {
    const size_t equals = entry.find('=');
    if (equals == std::string_view::npos || equals == 0) return std::nullopt;
    const std::string_view key = entry.substr(0, equals);
    if (key.find(' ') != std::string_view::npos) return std::nullopt;
    // Only the first '=' cuts: A=B=C gives key A and pattern B=C, and A= gives an empty pattern,
    // which matches just an empty value.
    return PropertyEntryParts{key, entry.substr(equals + 1)};
}

// A '*' that failed to match further is given one more character, never more
// than one '*' at a time: the last '*' seen is the only one ever retried,
// since whatever an earlier one could take, this one can take as well.
bool WildcardMatches(std::string_view pattern, std::string_view text) {
    size_t p = 0;
    size_t t = 0;
    size_t star = std::string_view::npos;
    size_t starText = 0;
    while (t < text.size()) {
        // Asked before the literal comparison, or a '*' in the text would use up the pattern's
        // own. With a*c against abcc the star first takes b, the pattern ends one c too early, and
        // the retries let the star take bc.
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            starText = t;
        } else if (p < pattern.size() && (pattern[p] == '?' || LowerAscii(pattern[p]) == LowerAscii(text[t]))) {
            ++p;
            ++t;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            t = ++starText;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

// Hashes the lowered letters, so spellings that Find holds equal start at the same slot.
uint64_t PropertySet::Hash(std::string_view key) {
    uint64_t hash = 0xCBF29CE484222325ull;
    for (char c : key) hash = (hash ^ static_cast<unsigned char>(LowerAscii(c))) * 0x100000001B3ull;
    return hash ^ (hash >> 32);
}

const PropertySet::Key* PropertySet::Find(std::string_view key) const {
    const size_t mask = slots_.size() - 1;
    // Ends at an empty slot, so one must remain: Take makes at least twice kTableSlots of them,
    // and a set never filled has one slot, which is empty.
    for (size_t slot = Hash(key) & mask; slots_[slot] != 0; slot = (slot + 1) & mask) {
        const Key& candidate = keys_[slots_[slot] - 1];
        if (candidate.Lower.size() != key.size()) continue;
        bool same = true;
        for (size_t i = 0; same && i < key.size(); ++i) same = LowerAscii(key[i]) == candidate.Lower[i];
        if (same) return &candidate;
    }
    return nullptr;
}

void PropertySet::Take(const PropertyTable& table) {
    keys_.clear();
    keyLengths_ = 0;
    size_t slotCount = 1;
    while (slotCount < 2 * static_cast<size_t>(kTableSlots)) slotCount *= 2;
    slots_.assign(slotCount, 0);
    for (const FilterProperty& property : table) {
        if (property.Name.empty()) break;
        std::optional<PropertyEntryParts> parts = SplitPropertyEntry(property.Entry);
        if (!parts) continue;
        const Key* known = Find(parts->Key);
        if (known == nullptr) {
            Key key;
            for (char c : parts->Key) key.Lower.push_back(LowerAscii(c));
            keys_.push_back(std::move(key));
            size_t slot = Hash(parts->Key) & (slotCount - 1);
            while (slots_[slot] != 0) slot = (slot + 1) & (slotCount - 1);
            // The size after the push is the index plus one, which leaves 0 to mean empty.
            slots_[slot] = static_cast<uint32_t>(keys_.size());
            keyLengths_ |= LengthBit(parts->Key.size());
            // Taken after the push, which may have moved the keys.
            known = &keys_.back();
        }
        keys_[static_cast<size_t>(known - keys_.data())].Patterns.emplace_back(parts->Pattern);
    }
}

bool PropertySet::LineMatches(std::string_view line) const {
    const void* equals = std::memchr(line.data(), '=', line.size());
    if (equals == nullptr) return false;
    const size_t keySize = static_cast<size_t>(static_cast<const char*>(equals) - line.data());
    if ((keyLengths_ & LengthBit(keySize)) == 0) return false;
    const Key* key = Find(line.substr(0, keySize));
    if (key == nullptr) return false;
    const std::string_view value = line.substr(keySize + 1);
    for (const std::string& pattern : key->Patterns) {
        if (WildcardMatches(pattern, value)) return true;
    }
    return false;
}

bool PropertySet::ObjectMatches(const WorldObject& object) const {
    // An empty set matches nothing, so with PropertiesEqual off PropertySelects then selects the
    // object.
    if (keys_.empty()) return false;
    for (int32_t slot = 1; slot <= object.LineCount(); ++slot) {
        if (LineMatches(object.Line(slot))) return true;
    }
    return false;
}

}  // namespace scrubwell
