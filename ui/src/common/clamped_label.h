#pragma once

#include <QtWidgets/QLabel>

namespace zuvo {

// Plain text wrapped to at most maxLines lines; the last one ends in an ellipsis when the text
// goes on. text() keeps the whole text.
class ClampedLabel : public QLabel {
    Q_OBJECT

public:
    explicit ClampedLabel(const QString& text, int maxLines, QWidget* parent = nullptr);

    int maxLines() const { return maxLines_; }
    // The lines shown at width (the elided last one included).
    QStringList linesAt(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int heightOf(int lines) const;

    int maxLines_;
};

} // namespace zuvo
