/*
 * Carries either a value or an Error from an operation that can fail. The generic Result keeps
 * them in a variant whose index 0 is the value and 1 the error, while Result<void> keeps only the
 * error and a flag. Callers test ok() or the bool conversion before calling value() or error(),
 * which assert on the wrong case. [[nodiscard]] makes a dropped result a compiler warning.
 */
#pragma once

#include "kit/foundation/Assert.h"

#include <string>
#include <utility>
#include <variant>

namespace kit {

// An expected failure reported by the platform: a missing file, an unreadable image, a failed export.
struct Error {
    std::string domain;
    long code = 0;
    std::string localizedDescription;

    // The platform's printed form: Error Domain=D Code=C "description"
    std::string description() const;

    friend bool operator==(const Error&, const Error&) = default;
};

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : storage_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : storage_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return storage_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() &
    {
        KIT_ASSERT(ok(), "value() of a failed result: " + std::get<1>(storage_).localizedDescription);
        return std::get<0>(storage_);
    }
    const T& value() const&
    {
        KIT_ASSERT(ok(), "value() of a failed result: " + std::get<1>(storage_).localizedDescription);
        return std::get<0>(storage_);
    }
    // Moves the value out of a temporary result, through the asserting lvalue accessor.
    T&& value() && { return std::move(value()); }

    const Error& error() const
    {
        KIT_ASSERT(!ok(), "error() of a successful result");
        return std::get<1>(storage_);
    }

    // Returns a copy of the value when ok, otherwise the given fallback; the result itself is
    // unchanged.
    T valueOr(T fallback) const { return ok() ? std::get<0>(storage_) : std::move(fallback); }

private:
    std::variant<T, Error> storage_;
};

template <>
class [[nodiscard]] Result<void> {
public:
    // A default-constructed Result<void> is a success.
    Result() = default;
    Result(Error error) : error_(std::move(error)), failed_(true) {}

    static Result success() { return {}; }

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const Error& error() const
    {
        KIT_ASSERT(failed_, "error() of a successful result");
        return error_;
    }

private:
    Error error_;
    bool failed_ = false;
};

} // namespace kit
