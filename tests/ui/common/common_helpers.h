#pragma once

// Small helpers of this test folder: a task's outcome, waiting, and finding controls.

#include "tests/support/core/outcome.h"
#include "tests/support/widgets/widget_helpers.h"

#include <qcoro/qcorotask.h>

#include <QtCore/QObject>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QPushButton>

#include <memory>
#include <optional>

namespace zuvo::test {

template <typename T> bool finishes(const Outcome<T>& outcome, int timeoutMs = 5000) {
    return QTest::qWaitFor([&] { return outcome.done(); }, timeoutMs);
}

// The build's data folder: ZUVO_DATA_DIR, else data/ beside the test program, as shipped.
inline QString dataDir() {
    return qEnvironmentVariable("ZUVO_DATA_DIR",
                                QCoreApplication::applicationDirPath() + QStringLiteral(u"/data"));
}

inline QPushButton* buttonWithText(QWidget* root, const QString& text) {
    for (QPushButton* button : root->findChildren<QPushButton*>()) {
        if (button->text() == text && button->isVisible())
            return button;
    }
    return nullptr;
}

// Types text into widget key by key; QTest::keyClicks() takes ASCII only.
inline void type(QWidget* widget, const QString& text) {
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

inline void click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton);
}

} // namespace zuvo::test
