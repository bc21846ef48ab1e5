#pragma once
// The position objects without a position line inherit: the last position
// line read sets it, across objects and runs. The general reader takes each
// block's position lines here, the passes hand over what a plain block's
// lines set, and the lines of blocks decided ahead wait here, unread, until
// the position is looked at.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "LineReader.h"
#include "Result.h"
#include "WorldObject.h"

namespace scrubwell {

class PositionTracker {
public:
    // The input's path, asked only for a failure report.
    explicit PositionTracker(std::function<std::string()> pathOfInput) : pathOfInput_(std::move(pathOfInput)) {}

    // X, Y and Facet hold the position.
    const WorldObject& Working() const { return working_; }
    // Whether a position line of the block taken last set the position.
    bool LastObjectHadPosition() const { return set_; }
    void StartBlock() { set_ = false; }

    // The position lines of the block just read, in order; a failure is
    // reported by the caller.
    Status TakePositionLines(const BlockRead& read, std::span<const size_t> offsets);
    // A position line of a block decided ahead, kept aside unread.
    void DeferPositionLine(std::string_view bytes, size_t offset);
    // Brings the position up to date after blocks decided ahead; due before
    // it is looked at, and whenever a pass ends.
    void Settle();

    // What the position lines of a plain block, read elsewhere, leave: the
    // position they set, when 'set'.
    void TakePlainPosition(bool set, int32_t x, int32_t y, int32_t facet) {
        set_ = set;
        if (!set) return;
        deferredBytes_ = 0;  // an earlier line, replaced by this one
        SetTo(x, y, facet);
    }
    // The position from here on, as a pass that only reads puts it back.
    void SetInherited(int32_t x, int32_t y, int32_t facet) {
        deferredBytes_ = 0;
        SetTo(x, y, facet);
    }

private:
    void SetTo(int32_t x, int32_t y, int32_t facet) {
        working_.X = x;
        working_.Y = y;
        working_.Facet = facet;
    }
    // The line number is worked out only for a failure report.
    Status TakePositionLine(std::string_view line, const std::function<int64_t()>& lineNumber);
    // One that is not plain digits: read byte by byte, converted if need be.
    Status TakeUnusualPositionLine(const BlockRead& read, size_t offset);

    std::function<std::string()> pathOfInput_;
    WorldObject working_;
    bool set_ = false;
    // The last position line of the blocks decided ahead, up to and with its
    // LF: its first deferredBytes_ bytes, none when none waits. A count, not
    // the string cleared: that stores a char, after which the caller's loop
    // loads every value it holds in memory again.
    std::string deferredLine_;
    size_t deferredBytes_ = 0;
};

}  // namespace scrubwell
