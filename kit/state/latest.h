#pragma once

#include "kit/state/async_value.h"
#include "kit/state/provider_container.h"
#include "kit/state/subscription.h"

#include <QtCore/QObject>

#include <functional>
#include <optional>
#include <utility>

namespace kit {

// The last data an async provider had, kept through its reloads and failed reloads: what a
// screen needs of a list that it does not show but acts on (a dialog's choices). None until the
// first data arrives.
template <class T> class Latest {
public:
    Latest() = default;
    Latest(const Latest&) = delete;
    Latest& operator=(const Latest&) = delete;

    // Follows p from now (its current data too) while context exists; changed runs after every
    // change of p, once the data is kept.
    template <class P>
    void watch(ProviderContainer& container, const P& p, QObject* context,
               std::function<void()> changed = {}) {
        watch_ = container.listen(
            p, context,
            [this, changed = std::move(changed)](const AsyncValue<T>& value) {
                if (value.hasValue())
                    data_ = *value.value();
                if (changed)
                    changed();
            },
            true);
    }

    bool has_value() const { return data_.has_value(); }
    explicit operator bool() const { return data_.has_value(); }
    const T& operator*() const { return *data_; }
    const T* operator->() const { return &*data_; }
    T value_or(T fallback) const { return data_.value_or(std::move(fallback)); }

private:
    std::optional<T> data_;
    // Ends before the data goes.
    Subscription watch_;
};

} // namespace kit
