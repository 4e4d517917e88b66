#pragma once

#include <concepts>
#include <exception>
#include <optional>
#include <utility>

namespace kit {

// The value of an async provider: loading, data, error.
//
// A reload keeps what the value held before (data, error or both) until the new outcome
// arrives, and a failed reload keeps the earlier data beside the new error. Whether a
// screen keeps showing the earlier data while loading depends on why it reloads:
// isRefreshing() when it was invalidated, isReloading() when something it watches changed.
template <class T> class AsyncValue {
public:
    // The first load: loading, no data, no error.
    AsyncValue() = default;

    static AsyncValue loading() { return AsyncValue(); }
    static AsyncValue data(T value) {
        AsyncValue v;
        v.loading_ = false;
        v.value_.emplace(std::move(value));
        return v;
    }
    static AsyncValue error(std::exception_ptr error) {
        AsyncValue v;
        v.loading_ = false;
        v.error_ = std::move(error);
        return v;
    }

    bool isLoading() const { return loading_; }
    bool hasValue() const { return value_.has_value(); }
    bool hasError() const { return error_ != nullptr; }
    // The data of the last successful load, or nullptr.
    const T* value() const { return value_ ? &*value_ : nullptr; }
    std::exception_ptr error() const { return error_; }
    // Loading again after an invalidation, with earlier data or an earlier error kept.
    bool isRefreshing() const { return loading_ && kind_ == Kind::Refresh; }
    // Loading again because a watched provider changed, with earlier data or error kept.
    bool isReloading() const { return loading_ && kind_ == Kind::Reload; }
    // Loading, with the first rows of the load now running as its data (a long list shown
    // while the rest of it arrives); its outcome replaces them, an error too.
    bool isEarly() const { return early_; }

    // The same value loading again after an invalidation.
    AsyncValue refreshing() const { return again(Kind::Refresh); }
    // The same value loading again after a watched provider changed.
    AsyncValue reloading() const { return again(Kind::Reload); }
    // The outcome of a failed load: the error, beside the data of an earlier load (not the
    // first rows of this one).
    AsyncValue failed(std::exception_ptr error) const {
        AsyncValue v = *this;
        v.loading_ = false;
        v.kind_ = Kind::None;
        v.error_ = std::move(error);
        if (v.early_)
            v.value_.reset();
        v.early_ = false;
        return v;
    }
    // A load showing its first rows: they take the place of what was kept.
    static AsyncValue early(T value) {
        AsyncValue v;
        v.early_ = true;
        v.value_.emplace(std::move(value));
        return v;
    }

    bool operator==(const AsyncValue& other) const {
        if (loading_ != other.loading_ || kind_ != other.kind_ || early_ != other.early_ ||
            error_ != other.error_ || value_.has_value() != other.value_.has_value())
            return false;
        if (!value_)
            return true;
        if constexpr (std::equality_comparable<T>)
            return *value_ == *other.value_;
        else
            return false;
    }

private:
    enum class Kind { None, Refresh, Reload };

    AsyncValue again(Kind kind) const {
        AsyncValue v = *this;
        v.loading_ = true;
        // Another load: the first rows of the one before were never its data.
        if (v.early_)
            v.value_.reset();
        v.early_ = false;
        // A refresh asked for while a reload runs is still that reload: its earlier data belong
        // to what the provider watched before, so screens keep the spinner.
        if (loading_ && kind_ == Kind::Reload)
            kind = Kind::Reload;
        v.kind_ = (value_ || error_) ? kind : Kind::None;
        return v;
    }

    bool loading_ = true;
    bool early_ = false;
    Kind kind_ = Kind::None;
    std::optional<T> value_;
    std::exception_ptr error_;
};

} // namespace kit
