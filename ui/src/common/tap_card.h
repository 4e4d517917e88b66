#pragma once

#include <QtGui/QPainterPath>
#include <QtWidgets/QAbstractButton>

namespace zuvo {

// A card clicked as a whole; its content is the layout set on it. Raised: filled and with a soft
// shadow under it, for cards on a page; flat: only the hover and press shade, for rows inside a
// card. The labels inside keep their own colours.
class TapCard : public QAbstractButton {
    Q_OBJECT

public:
    enum class Look { Raised, Flat };

    explicit TapCard(Look look = Look::Raised, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // The card's outline, inside the room left for the shadow.
    QPainterPath cardPath() const;

private:
    Look look_;
};

} // namespace zuvo
