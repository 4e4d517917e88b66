#pragma once

#include <qcoro/qcorotask.h>

#include <QtCore/QString>

#include <functional>

class QDialog;
class QHBoxLayout;
class QVBoxLayout;

namespace zuvo {

// The one shape of the system's dialogs: the title on top, the content under it, and the
// actions at the end of the last row, in the order they are added.
struct DialogLayout {
    QVBoxLayout* content;
    QHBoxLayout* actions;
};
DialogLayout layOutDialog(QDialog* dialog, const QString& title);

// What a click on the window behind an open dialog does: nothing, or what its cancel does.
enum class OutsideClick { ignored, cancels };

// Opens the dialog window-modal (open(), not exec()) and waits until it finishes. onFinished
// runs at that moment, while the dialog still exists, to copy out what it holds. A dialog
// destroyed while open (its parent went away) ends as QDialog::Rejected without onFinished.
// The dialog is deleted later either way. Returns the dialog's result code. When a click
// outside cancels it, the window behind is covered instead of blocked, so that the click
// reaches the cover and rejects the dialog.
QCoro::Task<int> runModal(QDialog* dialog, std::function<void(int result)> onFinished = {},
                          OutsideClick outside = OutsideClick::ignored);

} // namespace zuvo
