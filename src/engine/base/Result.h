#pragma once
// Either a value or a Failure; the engine's operations return these instead of
// throwing, so every caller decides where a failure ends its work.

#include <optional>
#include <utility>

#include "Failure.h"

namespace scrubwell {

template <typename T>
class Result {
public:
    Result(T value) : value_(std::move(value)) {}  // NOLINT(google-explicit-constructor)
    Result(Failure failure) : failure_(std::move(failure)) {}  // NOLINT(google-explicit-constructor)

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    const T& value() const { return *value_; }
    T& value() { return *value_; }
    const Failure& failure() const { return *failure_; }

private:
    std::optional<T> value_;
    std::optional<Failure> failure_;
};

// Status of an operation that yields nothing: empty when it succeeded.
using Status = std::optional<Failure>;

}  // namespace scrubwell
