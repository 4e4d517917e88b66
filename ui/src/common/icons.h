#pragma once

#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QIcon>
#include <QtGui/QIconEngine>

class QLabel;
class QWidget;

namespace zuvo {

// An icon drawn by code at any size: subclasses implement paint(); the pixmaps come from it.
class PaintedIconEngine : public QIconEngine {
public:
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override;
};

// A Material icon by its ligature name ("cloud_off", "refresh", ...), drawn from the Material
// Icons font in one colour at whatever size it is asked for; size is its natural size.
// A name the font does not know draws nothing.
QIcon icon(const QString& name, const QColor& color, int size = 24);

// A label of size x size logical pixels that shows the icon.
QLabel* iconLabel(const QString& name, const QColor& color, int size, QWidget* parent = nullptr);

} // namespace zuvo
