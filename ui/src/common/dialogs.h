#pragma once

#include "ui/src/common/modal.h"

#include <qcoro/qcorotask.h>

#include <QtCore/QString>

#include <optional>

class QWidget;

namespace zuvo {

// A yes/no question above the context's window: "رجوع" then confirmLabel (red when danger).
// True only when the confirm button was pressed; Escape or closing the window gives false, and
// so does a click outside it when outside cancels.
QCoro::Task<bool> confirmDialog(QWidget* context, QString message, QString confirmLabel,
                                QString title, bool danger = true,
                                OutsideClick outside = OutsideClick::ignored);

// Asks for a reason in a two-line field (at most 300 characters, with a counter) with hint as
// its placeholder. Escape and the window's close do not dismiss it; "رجوع" gives absent. The
// confirm button (red) gives the text exactly as typed; with requiredReason it first needs at
// least 3 characters after trimming and otherwise shows the error under the field and stays.
QCoro::Task<std::optional<QString>> askForReason(QWidget* context, QString confirmLabel,
                                                 QString hint, QString title,
                                                 bool requiredReason = false);

} // namespace zuvo
