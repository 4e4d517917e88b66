#pragma once

#include <QtGui/QColor>

class QWidget;

// The colours of texts and icons that the form kit and its fields share.
namespace zuvo {

// Errors, danger and the confirm label of a destructive action.
QColor errorColor();
// Secondary texts and icons, from the palette of the widget (or the application's).
QColor mutedColor(const QWidget* widget = nullptr);
// Draws widget's text (its WindowText and ButtonText roles) in colour.
void setTextColor(QWidget* widget, const QColor& colour);

} // namespace zuvo
