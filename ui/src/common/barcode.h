#pragma once

#include <qcoro/qcorotask.h>

#include <QtCore/QString>

#include <optional>

class QWidget;

namespace zuvo {

// Takes one code, typed or sent by a keyboard-wedge reader (the code, then Enter), in a small
// dialog whose field has the focus from the start. Enter and "تم" give the text trimmed;
// an empty or blank text, "رجوع", Escape and closing the window give absent.
QCoro::Task<std::optional<QString>> scanBarcode(QWidget* context);

} // namespace zuvo
