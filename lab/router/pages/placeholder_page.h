#pragma once

#include "ui/src/common/screen_page.h"

class QVBoxLayout;

namespace zuvo::lab {

// The page of a screen that is not built yet: an app bar with the screen's title over an empty
// body.
class PlaceholderPage : public ScreenPage {
    Q_OBJECT

public:
    using Leading = ScreenPage::Leading;

    PlaceholderPage(const QString& title, const kit::PageContext& page, Leading leading,
                    QWidget* parent = nullptr);

    // Where the screen's own content goes meanwhile (the settings tiles).
    QVBoxLayout* column() const { return column_; }

private:
    QVBoxLayout* column_;
};

// A page with only a centred progress spinner.
QWidget* spinnerPage(QWidget* parent = nullptr);

} // namespace zuvo::lab
