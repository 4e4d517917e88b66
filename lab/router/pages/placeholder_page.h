#pragma once

#include "kit/router/route_table.h"

#include <QtCore/QString>
#include <QtWidgets/QWidget>

class QLabel;
class QVBoxLayout;

namespace zuvo::lab {

// The page of a screen that is not built yet: an app bar with the screen's title over an empty
// body. The app bar leads with the back button when a page lies under this one, and, for the
// pages that may be opened alone (an order and its quote), with the home button otherwise.
class PlaceholderPage : public QWidget {
    Q_OBJECT

public:
    enum class Leading { None, Back, BackOrHome };

    PlaceholderPage(const QString& title, const kit::PageContext& page, Leading leading,
                    QWidget* parent = nullptr);

    QString title() const;
    // Where the screen's own content goes meanwhile (the settings tiles).
    QVBoxLayout* body() const { return body_; }

private:
    QLabel* title_;
    QVBoxLayout* body_;
};

// A page with only a centred progress spinner.
QWidget* spinnerPage(QWidget* parent = nullptr);

} // namespace zuvo::lab
