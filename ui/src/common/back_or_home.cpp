/*
 * Builds the button that leads to the start page when a page has nothing beneath it to return to.
 * Its icon is a vector path filled by an icon engine, which takes the colour from the button
 * itself on each paint. Both the engine and the click handler hold guarded pointers, so neither
 * depends on the button or the router still being alive.
 */
#include "ui/src/common/back_or_home.h"

#include "kit/router/router.h"
#include "ui/src/common/icons.h"

#include <QtCore/QPointer>
#include <QtGui/QIconEngine>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QToolButton>

namespace zuvo {

namespace {

// The outlined house of the Material icons, on its 24 x 24 grid. The icon font we ship has only
// the filled one.
QPainterPath outlinedHome() {
    QPainterPath path;
    // Odd-even filling turns the second polygon into a hole. On the grid, (6, 15) lies inside the
    // outer outline only and is painted, while (8, 15) lies inside both and stays clear.
    path.setFillRule(Qt::OddEvenFill);
    path.addPolygon(QPolygonF({{12, 3},
                               {2, 12},
                               {5, 12},
                               {5, 20},
                               {11, 20},
                               {11, 14},
                               {13, 14},
                               {13, 20},
                               {19, 20},
                               {19, 12},
                               {22, 12},
                               {12, 3}}));
    path.addPolygon(QPolygonF({{12, 5.69},
                               {17, 10.19},
                               {17, 18},
                               {15, 18},
                               {15, 12},
                               {9, 12},
                               {9, 18},
                               {7, 18},
                               {7, 10.19},
                               {12, 5.69}}));
    return path;
}

// Paints the house in the button's text colour, read at paint time so that the app bar's colour
// and a change of theme apply.
class HomeIconEngine : public PaintedIconEngine {
public:
    explicit HomeIconEngine(QPointer<QWidget> owner) : owner_(std::move(owner)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        // A copy of the icon can outlive the button; black then stands in for its text colour.
        QColor color = owner_ ? owner_->palette().color(QPalette::ButtonText) : QColor(Qt::black);
        if (mode == QIcon::Disabled)
            color.setAlphaF(color.alphaF() * 0.38f);
        const qreal side = qMin(rect.width(), rect.height());
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // Centres the square before scaling, so the offset counts in the rectangle's own units: in
        // 40 x 24 the side is 24 and the house moves 8 to the right.
        painter->translate(rect.x() + (rect.width() - side) / 2,
                           rect.y() + (rect.height() - side) / 2);
        painter->scale(side / 24, side / 24);
        painter->fillPath(outlinedHome(), color);
        painter->restore();
    }

    QString key() const override { return QStringLiteral(u"zuvo.home"); }
    QIconEngine* clone() const override { return new HomeIconEngine(owner_); }

private:
    QPointer<QWidget> owner_;
};

} // namespace

QToolButton* backOrHome(const kit::PageContext& page, QWidget* parent) {
    // Callers must expect nullptr here and add no button.
    if (page.canPop)
        return nullptr;
    auto* button = new QToolButton(parent);
    button->setObjectName(QStringLiteral(u"homeButton"));
    button->setToolTip(QStringLiteral(u"الرئيسية"));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(24, 24));
    button->setFixedSize(40, 40);
    // The icon owns the engine, while the engine only watches the button, so neither keeps the
    // other alive.
    button->setIcon(QIcon(new HomeIconEngine(button)));
    QObject::connect(button, &QToolButton::clicked, button,
                     [router = QPointer<kit::Router>(page.router)] {
                         if (router)
                             router->go(QStringLiteral(u"/"));
                     });
    return button;
}

} // namespace zuvo
