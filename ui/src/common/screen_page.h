#pragma once

#include "kit/router/route_table.h"

#include <qcoro/qcorotask.h>

#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>

class QLabel;
class QHBoxLayout;
class QToolButton;
class QVBoxLayout;

namespace zuvo {

class BusyButton;

// A page of the application: an app bar (leading control, title, trailing actions) over the
// body, and an optional bar pinned to the bottom.
class ScreenPage : public QWidget {
    Q_OBJECT

public:
    // Back: the back arrow when a page lies under this one. BackOrHome: the same, or else the
    // home button of backOrHome, for pages that may be opened alone.
    enum class Leading { None, Back, BackOrHome };

    ScreenPage(const QString& title, const kit::PageContext& page, Leading leading,
               QWidget* parent = nullptr);

    QString title() const;
    void setTitle(const QString& title);

    // An icon button at the end of the app bar.
    QToolButton* addAction(const QString& iconName, const QString& toolTip,
                           const QString& objectName, std::function<void()> triggered);
    // The desktop's pull to refresh: the button "refreshButton" (and F5) runs refresh and stays
    // disabled until it ends; a failure of refresh goes no further.
    QToolButton* addRefresh(std::function<QCoro::Task<>()> refresh);

    // Replaces the body; the page takes ownership.
    void setBody(QWidget* body);
    QWidget* body() const { return body_; } // nullptr until set
    // Replaces the bar under the body; nullptr removes it.
    void setBottomBar(QWidget* bar);
    QWidget* bottomBar() const { return bottomBar_; }

    // The page's floating button: an extended button (icon and label) over the bottom corner
    // where lines end, busy while its action runs. A list under it leaves kFloatingRoom free
    // below its last row.
    BusyButton* setFloatingButton(const QString& label, const QString& iconName,
                                  const QString& objectName, std::function<QCoro::Task<>()> action);
    BusyButton* floatingButton() const { return floating_; }
    static constexpr int kFloatingRoom = 96;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeFloatingButton();

    QLabel* title_;
    QHBoxLayout* actions_;
    QVBoxLayout* layout_;
    QWidget* body_ = nullptr;
    QWidget* bottomBar_ = nullptr;
    BusyButton* floating_ = nullptr;
};

} // namespace zuvo
