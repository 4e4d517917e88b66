/*
 * Checks scanBarcode, a dialog with one text field that gives the trimmed code, or nullopt when
 * there is none. Each run opens the dialog over the fixture's window, types into whatever has the
 * focus, leaves in one of several ways and compares the collected outcome.
 */
#include "ui/src/common/barcode.h"

#include "tests/support/widgets/shown_window.h"
#include "tests/support/widgets/widget_helpers.h"
#include "tests/ui/common/common_helpers.h"

#include <gtest/gtest.h>

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include <functional>

namespace zuvo {
namespace {

using namespace zuvo::test;

using BarcodeTest = ShownWindowTest;

TEST_F(BarcodeTest, ShowsTheFieldFocusedAndLeftToRight) {
    auto outcome = collect(scanBarcode(window.get()), window.get());
    QDialog* dialog = openDialog(window.get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral(u"امسح الباركود"));
    auto* input = dialog->findChild<QLineEdit*>();
    ASSERT_NE(input, nullptr);
    // The focus matters because a barcode reader types like a keyboard: without it the scanned
    // code would be lost.
    EXPECT_EQ(dialog->focusWidget(), input);
    EXPECT_EQ(input->layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral(u"label"))->text(),
              QStringLiteral(u"امسح بالقارئ أو اكتب الكود"));
    QPushButton* back = buttonWithText(dialog, QStringLiteral(u"رجوع"));
    QPushButton* done = buttonWithText(dialog, QStringLiteral(u"تم"));
    ASSERT_TRUE(back && done);
    // In the right-to-left layout the back button comes first, so it has the larger x. Both
    // positions are mapped to the dialog to be comparable.
    EXPECT_GT(back->mapTo(dialog, QPoint()).x(), done->mapTo(dialog, QPoint()).x());
    // Ends the dialog so that its coroutine finishes before the fixture goes.
    click(back);
    ASSERT_TRUE(finishes(outcome));
}

TEST_F(BarcodeTest, GivesTheTrimmedCodeOrAbsent) {
    using Leave = std::function<void(QDialog*)>;
    // Return goes to the focused field, where a reader's closing key would arrive, and not to the
    // done button.
    const Leave enter = [](QDialog* d) { QTest::keyClick(d->focusWidget(), Qt::Key_Return); };
    const Leave done = [](QDialog* d) { click(buttonWithText(d, QStringLiteral(u"تم"))); };
    const Leave back = [](QDialog* d) { click(buttonWithText(d, QStringLiteral(u"رجوع"))); };
    const Leave escape = [](QDialog* d) { QTest::keyClick(d->focusWidget(), Qt::Key_Escape); };
    const Leave closed = [](QDialog* d) { d->close(); };
    struct Case {
        const char* name;
        QString typed;
        Leave leave;
        std::optional<QString> expected;
    };
    // Trimming decides the confirmed cases: "  S42  " gives "S42", while three spaces shrink to
    // nothing and count as no code. The last three cases type a valid "S42" first, so their
    // nullopt can come only from the way of leaving and not from an empty field.
    const std::vector<Case> cases = {
        {"reader with trailing space", QStringLiteral(u"LAB-00123 "), enter,
         QStringLiteral(u"LAB-00123")},
        {"done", QStringLiteral(u"  S42  "), done, QStringLiteral(u"S42")},
        {"done on empty", QString(), done, std::nullopt},
        {"done on spaces", QStringLiteral(u"   "), done, std::nullopt},
        {"enter on spaces", QStringLiteral(u"  "), enter, std::nullopt},
        {"back", QStringLiteral(u"S42"), back, std::nullopt},
        {"escape", QStringLiteral(u"S42"), escape, std::nullopt},
        {"window closed", QStringLiteral(u"S42"), closed, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new dialog for each case, so no typed text carries over to the next.
        auto outcome = collect(scanBarcode(window.get()), window.get());
        QDialog* dialog = openDialog(window.get());
        ASSERT_NE(dialog, nullptr);
        // Keystrokes go where the focus is, as a keyboard-wedge reader's do.
        type(dialog->focusWidget(), c.typed);
        c.leave(dialog);
        // The dialog must have ended before the next pass, or openDialog() could find the old one.
        ASSERT_TRUE(finishes(outcome));
        EXPECT_EQ(outcome.get(), c.expected);
    }
}

} // namespace
} // namespace zuvo
