#pragma once

#include <QtGui/QColor>
#include <QtWidgets/QFrame>

namespace zuvo {

// A box filled with colour at the given opacity (0..1), with rounded corners when radius > 0.
// Only the box takes the fill, not the widgets inside it.
QFrame* tintedBox(const QString& objectName, QColor colour, double opacity, int radius = 0,
                  QWidget* parent = nullptr);

} // namespace zuvo
