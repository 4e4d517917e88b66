#pragma once

#include <QtWidgets/QLabel>

namespace zuvo {

// A plain-text label whose paragraph runs in the label's layout direction: QLabel takes the
// direction of its text's first strong letter, so "CBC" or "Mona Ahmed" would start at the left
// of a right-to-left screen. Selectable labels keep QLabel's own painting.
class TextLabel : public QLabel {
    Q_OBJECT

public:
    explicit TextLabel(const QString& text = {}, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace zuvo
