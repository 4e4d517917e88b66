#pragma once

#include "tests/support/core/wait_until.h"

#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <chrono>
#include <functional>

class QAbstractButton;
class QDialog;
class QLineEdit;
class QPlainTextEdit;

namespace zuvo::test {

namespace detail {
QList<QWidget*> widgetsUnder(QWidget* root);
bool hasText(const QWidget* widget, const QString& text);
QWidget* preferVisible(const QList<QWidget*>& candidates);
// Each character (or surrogate pair) as the text of its own key event.
void sendCharacters(QWidget* target, const QString& text);
} // namespace detail

// The widget of type W under root (root included) with this object name; visible ones first.
// nullptr when there is none.
template <typename W = QWidget> W* findByName(QWidget* root, const QString& objectName) {
    QList<QWidget*> found;
    for (QWidget* widget : detail::widgetsUnder(root))
        if (qobject_cast<W*>(widget) && widget->objectName() == objectName)
            found.append(widget);
    return static_cast<W*>(detail::preferVisible(found));
}

// The widget of type W under root (root included) whose `text` property is exactly text (buttons,
// labels, line edits); visible ones first. nullptr when there is none.
template <typename W = QWidget> W* findByText(QWidget* root, const QString& text) {
    QList<QWidget*> found;
    for (QWidget* widget : detail::widgetsUnder(root))
        if (qobject_cast<W*>(widget) && detail::hasText(widget, text))
            found.append(widget);
    return static_cast<W*>(detail::preferVisible(found));
}

// Focuses the edit, clears it and types text key by key, as a user would (Arabic included).
// Fails the test and returns false when the edit is missing, hidden, disabled or read-only.
bool typeText(QLineEdit* edit, const QString& text);
bool typeText(QPlainTextEdit* edit, const QString& text);

// Clicks the button with the mouse. Fails the test and returns false when it is missing, hidden
// or disabled, since a user could not click it either.
bool click(QAbstractButton* button);

// The visible dialog opened above parent, waited for; nullptr when none opens in time.
QDialog* openDialog(QWidget* parent, std::chrono::milliseconds timeout = std::chrono::seconds(2));

// Waits until no dialog above parent shows; false when one still does after the wait.
bool noDialogOpen(QWidget* parent);

// The title of a form or question dialog (its "dialogTitle" label); empty when it has none.
QString dialogTitle(QDialog* dialog);

} // namespace zuvo::test
