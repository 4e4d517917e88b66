#pragma once

#include <QtWidgets/QLabel>

namespace zuvo {

// A one-line label that cuts its text with an ellipsis instead of growing past its room; its
// paragraph runs in the label's direction, so the ellipsis ends the line at its end.
class ElidedLabel : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace zuvo
