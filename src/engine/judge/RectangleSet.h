#pragma once
// The rectangles of a table, up to its first empty name, packed four to a
// group so that a point is tested against four at once: a run tests every
// object's position against every rectangle.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "FilterTables.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace scrubwell {

class RectangleSet {
public:
    void Take(const RectangleTable& table) {
        for (std::vector<int32_t>* bound : {&x1_, &y1_, &x2_, &y2_}) bound->clear();
        for (const FilterRectangle& rectangle : table) {
            if (rectangle.Name.empty()) break;
            Append(rectangle.X1, rectangle.Y1, rectangle.X2, rectangle.Y2);
        }
        // Filled up with rectangles that hold no point.
        constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
        constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
        while (x1_.size() % 4 != 0) Append(kMax, kMax, kMin, kMin);
    }

    // RectangleHolds for some rectangle of the table.
    bool Contains(int32_t x, int32_t y) const {
#if defined(__SSE2__)
        const __m128i px = _mm_set1_epi32(x);
        const __m128i py = _mm_set1_epi32(y);
        auto load = [](const std::vector<int32_t>& bound, size_t at) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bound.data() + at));
        };
        for (size_t at = 0; at < x1_.size(); at += 4) {
            __m128i outside = _mm_or_si128(_mm_or_si128(_mm_cmpgt_epi32(load(x1_, at), px), _mm_cmpgt_epi32(px, load(x2_, at))),
                                           _mm_or_si128(_mm_cmpgt_epi32(load(y1_, at), py), _mm_cmpgt_epi32(py, load(y2_, at))));
            // Only picks the group: the rule is RectangleHolds's.
            if (_mm_movemask_epi8(outside) != 0xFFFF && GroupHolds(at, x, y)) return true;
        }
        return false;
#else
        for (size_t at = 0; at < x1_.size(); ++at) {
            if (Holds(at, x, y)) return true;
        }
        return false;
#endif
    }

private:
    bool Holds(size_t at, int32_t x, int32_t y) const {
        return RectangleHolds({x1_[at], y1_[at], x2_[at], y2_[at]}, x, y);
    }
    bool GroupHolds(size_t first, int32_t x, int32_t y) const {
        for (size_t at = first; at < first + 4; ++at) {
            if (Holds(at, x, y)) return true;
        }
        return false;
    }

    void Append(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        x1_.push_back(x1);
        y1_.push_back(y1);
        x2_.push_back(x2);
        y2_.push_back(y2);
    }

    std::vector<int32_t> x1_, y1_, x2_, y2_;
};

}  // namespace scrubwell
