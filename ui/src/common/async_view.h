#pragma once

#include "kit/state/provider_container.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QFuture>
#include <QtCore/QList>

#include <QtCore/QBasicTimer>
#include <QtCore/QElapsedTimer>
#include <QtCore/QPointer>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <concepts>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

class QVBoxLayout;

namespace zuvo {

// The indeterminate circular progress indicator: an arc that turns and breathes. It turns only
// while it is visible. An invalid colour paints in the palette's highlight (the primary colour).
class Spinner : public QWidget {
    Q_OBJECT

public:
    explicit Spinner(int diameter = 36, qreal strokeWidth = 4, QColor color = {},
                     QWidget* parent = nullptr);

    QSize sizeHint() const override { return {diameter_, diameter_}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    int diameter_;
    qreal strokeWidth_;
    QColor color_;
    QBasicTimer frames_;
    QElapsedTimer clock_;
};

namespace detail {

// Lists this long are compared off the UI thread: the comparison takes longer than a frame.
inline constexpr qsizetype kComparedInPool = 1000;

template <class T> struct IsQList : std::false_type {};
template <class E> struct IsQList<QList<E>> : std::true_type {};

// What AsyncView<T> shows, without the type: a centred spinner, the data's widget, or the
// error block with the retry.
class AsyncViewBase : public QWidget {
    Q_OBJECT

public:
    void setRetry(std::function<void()> retry) { retry_ = std::move(retry); }
    // Whether data that arrived are still being compared with those shown, off the UI thread.
    bool isComparing() const { return comparing_; }

protected:
    enum class Showing { Nothing, Spinner, Data, Error };

    AsyncViewBase(std::function<void()> retry, QWidget* parent);
    Showing showing() const { return showing_; }
    QWidget* content() const { return content_; }
    void showSpinner();
    void showData(QWidget* content);
    void showFailure(std::exception_ptr error);
    void setComparing(bool comparing) { comparing_ = comparing; }
    bool showsError(const std::exception_ptr& error) const {
        return showing_ == Showing::Error && shownError_ == error;
    }

private:
    void replace(QWidget* content, Showing showing, Qt::Alignment alignment = {});

    std::function<void()> retry_;
    QVBoxLayout* layout_;
    QPointer<QWidget> content_;
    Showing showing_ = Showing::Nothing;
    std::exception_ptr shownError_;
    bool comparing_ = false;
};

} // namespace detail

// Shows a kit::AsyncValue<T>: while it loads for the first time or because something it
// watches changed, a centred spinner; while it holds no error, the widget that build makes of
// its data; otherwise ErrorRetry with errorMessage() of the error and the retry, also when
// building the data widget fails.
//
// While a long list loads, the first rows it gives (AsyncValue::isEarly) show as its data until
// its outcome replaces them. A refresh (the value was invalidated) keeps the earlier data or
// error on screen, and the data widget is built again only when different data arrive (for
// types with operator==; otherwise whenever data arrive), so the periodic refresh of a screen
// neither flashes nor loses what the user scrolled or typed. Two long lists (QList,
// kComparedInPool entries or more) of the same length that share no data are compared on Qt's
// thread pool; the widget changes once that is done, unless something else reached the view
// meanwhile.
template <class T> class AsyncView : public detail::AsyncViewBase {
public:
    using Builder = std::function<QWidget*(const T& data)>;
    // Puts different data into the data widget on screen; false when that widget cannot take
    // them, and the builder makes a new one.
    using Updater = std::function<bool(QWidget* shown, const T& data)>;

    AsyncView(Builder build, std::function<void()> retry, QWidget* parent = nullptr)
        : AsyncViewBase(std::move(retry), parent), build_(std::move(build)) {}

    // A view of provider's value in container, kept up to date through a subscription that the
    // view owns; its retry invalidates provider unless setRetry() gives another.
    template <kit::detail::AsyncHandle P>
    static AsyncView* watching(kit::ProviderContainer& container, const P& provider, Builder build,
                               QWidget* parent = nullptr) {
        auto* view = new AsyncView(std::move(build), {}, parent);
        view->watch(container, provider);
        return view;
    }

    // Shows provider's value from now on (and no longer the one watched before). The retry
    // becomes the invalidation of provider.
    template <kit::detail::AsyncHandle P>
    void watch(kit::ProviderContainer& container, const P& provider) {
        static_assert(std::is_same_v<typename P::NodeType::DataType, T>,
                      "the provider holds another type than the view");
        QPointer<kit::ProviderContainer> owner(&container);
        if constexpr (std::is_copy_constructible_v<P>) // a family member: a small value
            setRetry([owner, provider] {
                if (owner && !owner->isDisposed())
                    owner->invalidate(provider);
            });
        else // a provider declared once, named by its address
            setRetry([owner, declared = &provider] {
                if (owner && !owner->isDisposed())
                    owner->invalidate(*declared);
            });
        subscription_.close();
        subscription_ = container.listen(
            provider, this, [this](const kit::AsyncValue<T>& value) { setValue(value); }, true);
    }

    void setValue(kit::AsyncValue<T> value) {
        value_ = std::move(value);
        present(false);
    }
    const kit::AsyncValue<T>& value() const { return value_; }

    // For a data widget that is costly to build (a long list): new data then change the widget
    // on screen instead of replacing it.
    void setUpdater(Updater update) { update_ = std::move(update); }

    // Builds the data widget again from the data on screen (for a builder that also shows
    // state of the screen's own).
    void rebuild() { present(true); }

private:
    // compared: the data are known to differ from those shown.
    void present(bool force, bool compared = false) {
        ++presented_;
        setComparing(false);
        const kit::AsyncValue<T>& v = value_;
        // A load that showed the spinner keeps it until it ends, also when it turns into a
        // refresh meanwhile: the data kept then belong to what the value watched before. The
        // first rows of a load are its own: they show, and its outcome replaces them.
        const bool spinnerLoad = v.isLoading() && showing() == Showing::Spinner;
        if (!v.isEarly() && ((v.isLoading() && !v.isRefreshing()) || spinnerLoad ||
                             (!v.hasError() && !v.hasValue()))) {
            shown_.reset();
            if (showing() != Showing::Spinner)
                showSpinner();
            return;
        }
        if (v.hasError()) {
            shown_.reset();
            if (force || !showsError(v.error()))
                showFailure(v.error());
            return;
        }
        if (!force && !compared && showing() == Showing::Data) {
            if (comparesInPool(v)) {
                compareInPool();
                return;
            }
            if (sameAsShown(v))
                return;
        }
        const bool updated =
            !force && showing() == Showing::Data && update_ && update_(content(), *v.value());
        if constexpr (std::equality_comparable<T>)
            shown_.emplace(*v.value());
        if (updated)
            return;
        QWidget* built = nullptr;
        try {
            built = build_ ? build_(*v.value()) : nullptr;
        } catch (...) {
            // Data that cannot be shown fail as a load would: the error with its retry.
            shown_.reset();
            showFailure(std::current_exception());
            return;
        }
        showData(built);
    }

    // Whether comparing the data with those shown would hold up the UI thread: two long lists
    // of one length, apart (lists that share their data are equal at once).
    bool comparesInPool(const kit::AsyncValue<T>& v) const {
        if constexpr (detail::IsQList<T>::value && std::equality_comparable<T>) {
            const T& next = *v.value();
            return shown_ && shown_->size() >= detail::kComparedInPool &&
                   shown_->size() == next.size() && shown_->constData() != next.constData();
        } else {
            return false;
        }
    }

    // The lists are shared, not copied, with the pool; the answer counts only if nothing else
    // reached the view meanwhile.
    void compareInPool() {
        if constexpr (detail::IsQList<T>::value && std::equality_comparable<T>) {
            const T shown = *shown_;
            const T next = *value_.value();
            const quint64 call = presented_;
            setComparing(true);
            QtConcurrent::run([shown, next] {
                return shown == next;
            }).then(this, [this, call](bool same) {
                if (call != presented_)
                    return;
                setComparing(false);
                if (!same)
                    present(false, true);
            });
        }
    }

    bool sameAsShown(const kit::AsyncValue<T>& v) const {
        if constexpr (std::equality_comparable<T>)
            return shown_ && *shown_ == *v.value();
        else
            return v.isRefreshing();
    }

    Builder build_;
    Updater update_;
    kit::AsyncValue<T> value_;
    // The data the widget on screen was built from, for types that compare.
    std::optional<std::conditional_t<std::equality_comparable<T>, T, bool>> shown_;
    kit::Subscription subscription_;
    quint64 presented_ = 0; // calls of present() so far
};

} // namespace zuvo
