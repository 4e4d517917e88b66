/*
 * Finds widgets and drives them with synthetic Qt input, so that tests act through key and mouse
 * events. The header's lookup templates gather candidates from widgetsUnder and let preferVisible
 * pick one. Typing and clicking first check that the widget could take the input, and otherwise
 * record a test failure and return false. The dialog helpers poll through waitUntil and report a
 * miss only by their result.
 */
#include "tests/support/widgets/widget_helpers.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>

namespace zuvo::test {

namespace detail {

QList<QWidget*> widgetsUnder(QWidget* root) {
    if (!root)
        return {};
    // findChildren returns descendants only, so root is put in front by hand to be matched too.
    QList<QWidget*> widgets{root};
    widgets += root->findChildren<QWidget*>();
    return widgets;
}

bool hasText(const QWidget* widget, const QString& text) {
    // A widget without this property gives an invalid value; the type check keeps other types from
    // matching through conversion to a string.
    const QVariant value = widget->property("text");
    return value.isValid() && value.typeId() == QMetaType::QString && value.toString() == text;
}

QWidget* preferVisible(const QList<QWidget*>& candidates) {
    for (QWidget* widget : candidates)
        if (widget->isVisible())
            return widget;
    // With no visible match the first hidden one is returned, so a non-null result does not prove
    // visibility.
    return candidates.isEmpty() ? nullptr : candidates.front();
}

} // namespace detail

void detail::sendCharacters(QWidget* target, const QString& text) {
    // QTest::keyClicks sends Latin-1 characters only; send each character (or surrogate pair)
    // as the text of its own key event.
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A letter followed by an emoji has size 3: i = 0 sends one unit, i = 1 sends two and
        // skips to the end. A high surrogate in last place goes alone.
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, text.mid(i, length),
                            Qt::NoModifier);
        i += length - 1;
    }
}

namespace {

// Focuses the edit, clears it and types text, failing the test where a user could not type.
template <class Edit> bool typeInto(Edit* edit, const QString& text, const char* missing) {
    if (!edit) {
        ADD_FAILURE() << "typeText: " << missing;
        return false;
    }
    if (!edit->isVisible() || !edit->isEnabled() || edit->isReadOnly()) {
        ADD_FAILURE() << "typeText: " << edit->objectName().toStdString()
                      << " is hidden, disabled or read-only";
        return false;
    }
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    detail::sendCharacters(edit, text);
    return true;
}

} // namespace

bool typeText(QLineEdit* edit, const QString& text) {
    return typeInto(edit, text, "no line edit");
}

bool typeText(QPlainTextEdit* edit, const QString& text) {
    return typeInto(edit, text, "no text edit");
}

bool click(QAbstractButton* button) {
    if (!button) {
        ADD_FAILURE() << "click: no button";
        return false;
    }
    if (!button->isVisible() || !button->isEnabled()) {
        ADD_FAILURE() << "click: " << button->text().toStdString() << " is hidden or disabled";
        return false;
    }
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    return true;
}

QDialog* openDialog(QWidget* parent, std::chrono::milliseconds timeout) {
    QDialog* found = nullptr;
    waitUntil(
        [&] {
            // The search covers nested dialogs as well; when several are visible, the last one
            // listed wins.
            for (QDialog* dialog : parent->findChildren<QDialog*>())
                if (dialog->isVisible())
                    found = dialog;
            return found != nullptr;
        },
        timeout);
    return found;
}

bool noDialogOpen(QWidget* parent) {
    // A closed dialog may still exist as a hidden child, so visibility decides, not existence.
    return waitUntil([parent] {
        for (QDialog* dialog : parent->findChildren<QDialog*>())
            if (dialog->isVisible())
                return false;
        return true;
    });
}

QString dialogTitle(QDialog* dialog) {
    auto* title = dialog ? findByName<QLabel>(dialog, QStringLiteral("dialogTitle")) : nullptr;
    return title ? title->text() : QString();
}

} // namespace zuvo::test
