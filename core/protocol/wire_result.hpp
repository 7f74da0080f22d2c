#pragma once

#include <cassert>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

#include "core/protocol/wire_error.hpp"

namespace vx {

namespace wire_detail {

// Plain values (integers, floats, flags) sit beside the error as two
// fields: every field read of every decode goes through one of these, and
// this form costs the optimiser, and the program, next to nothing.
template <class T>
class PlainResultStorage {
  public:
    explicit PlainResultStorage(T value) : value_(value), ok_(true) {}
    explicit PlainResultStorage(WireError error) : error_(error.kind()), ok_(false) {}
    template <class... Args>
    explicit PlainResultStorage(std::in_place_t, Args&&... args)
        : value_(std::forward<Args>(args)...), ok_(true) {}

    bool ok() const { return ok_; }
    T& get() { return value_; }
    const T& get() const { return value_; }
    WireError error() const { return WireError(error_); }
    void fail(WireError error) {
        value_ = T{};
        error_ = error.kind();
        ok_ = false;
    }

  private:
    T value_{};
    WireError::Kind error_ = WireError::Kind::DecodeOther;
    bool ok_;
};

// Values that own memory hold either the value or the error, never both.
template <class T>
class OwningResultStorage {
  public:
    explicit OwningResultStorage(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    explicit OwningResultStorage(WireError error) : state_(std::in_place_index<1>, error) {}
    template <class... Args>
    explicit OwningResultStorage(std::in_place_t, Args&&... args)
        : state_(std::in_place_index<0>, std::forward<Args>(args)...) {}

    bool ok() const { return state_.index() == 0; }
    T& get() { return *std::get_if<0>(&state_); }
    const T& get() const { return *std::get_if<0>(&state_); }
    WireError error() const { return *std::get_if<1>(&state_); }
    void fail(WireError error) { state_.template emplace<1>(error); }

  private:
    std::variant<T, WireError> state_;
};

template <class T>
using ResultStorage =
    std::conditional_t<std::is_trivially_copyable_v<T> && std::is_default_constructible_v<T>,
                       PlainResultStorage<T>, OwningResultStorage<T>>;

}  // namespace wire_detail

// The outcome of a read or a whole decode: a value, or the first error met.
// A failed result holds nothing of the value, so a partly decoded message
// can never reach the caller.
template <class T>
class [[nodiscard]] WireResult {
  public:
    WireResult(T value) : storage_(std::move(value)) {}                // NOLINT: implicit
    WireResult(WireError error) : storage_(error) {}                   // NOLINT: implicit
    WireResult(WireError::Kind kind) : WireResult(WireError(kind)) {}  // NOLINT: implicit
    // Builds the value in place, for decoders that fill it field by field.
    template <class... Args>
    explicit WireResult(std::in_place_t, Args&&... args)
        : storage_(std::in_place, std::forward<Args>(args)...) {}

    bool ok() const { return storage_.ok(); }
    explicit operator bool() const { return ok(); }

    T& value() & {
        assert(ok());
        return storage_.get();
    }
    const T& value() const& {
        assert(ok());
        return storage_.get();
    }
    T&& value() && {
        assert(ok());
        return std::move(storage_.get());
    }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    WireError error() const {
        assert(!ok());
        return storage_.error();
    }

    // Replaces a value being built with an error, dropping the value.
    void fail(WireError error) { storage_.fail(error); }

  private:
    wire_detail::ResultStorage<T> storage_;
};

// The outcome of an operation that yields nothing but may fail.
template <>
class [[nodiscard]] WireResult<void> {
  public:
    WireResult() = default;
    WireResult(WireError error) : error_(error) {}                     // NOLINT: implicit
    WireResult(WireError::Kind kind) : WireResult(WireError(kind)) {}  // NOLINT: implicit

    bool ok() const { return !error_.has_value(); }
    explicit operator bool() const { return ok(); }
    WireError error() const {
        assert(!ok());
        return *error_;
    }

  private:
    std::optional<WireError> error_;
};

using WireStatus = WireResult<void>;

}  // namespace vx
