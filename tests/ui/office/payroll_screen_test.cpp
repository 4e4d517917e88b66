/*
 * Runs the payroll screen against a scripted server and checks what its list and dialog show and
 * which requests go out. The fixture pins the clock to 20 January 2026, so "2026-01" is the month
 * a newly opened screen asks for. A screen test first registers the answers for the payroll and
 * for the attendance hints, which are separate requests, then opens the screen and works the month
 * bar, the rows and the dialog. Results are read back from the accessible text of the rows and
 * from the requests the server recorded. Since answers arrive asynchronously, a check waits for a
 * visible effect or a request count before it compares.
 */
#include "ui/src/office/payroll_screen.h"

#include "core/src/fmt/fmt.h"
#include "core/src/platform_providers.h"
#include "kit/platform/clock.h"
#include "tests/support/widgets/widget_helpers.h"
#include "tests/ui/market/market_fixture.h"
#include "ui/src/common/ltr.h"
#include "ui/src/common/month_bar.h"

#include <QtGui/QAccessible>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollBar>

namespace zuvo::test {
namespace {

const QString put = u"PUT"_s;
// The 12 has to agree with kFacility, which the screen is opened with, or no registered answer
// would match its requests.
const QString kPayroll = u"/provider/12/payroll"_s;
const QString kHints = u"/provider/12/attendance/payroll-preview"_s;

QString payPath(qint64 member) {
    return kPayroll + u"/"_s + QString::number(member);
}

class PayrollScreenTest : public PushedPageFixture {
protected:
    // Members are initialised before this body runs, so clock already exists when the override
    // takes it. The container is rebuilt here, before a test opens the screen, so that the first
    // month comes from the fixed date and not from today's.
    PayrollScreenTest() {
        app.emplace(std::vector<kit::Override>{
            clockProvider.overrideWithValue(std::shared_ptr<kit::Clock>(clock))});
    }
    // Registers both answers of one month. The total is sent as a string and the paid sum as a
    // number, so a test that checks totals() covers both forms.
    void serve(const char* month, const Json& rows, const Json& hints = Json::array()) {
        const QString m = QString::fromLatin1(month);
        server().on(get, kPayroll + u"?month="_s + m,
                    Answer::json(Json{{"total", "12500.5"}, {"paid", 3000}, {"data", rows}}));
        server().on(get, kHints + u"?month="_s + m, Answer::json(Json{{"data", hints}}));
    }
    // Waits for either outcome, content or error, so that tests of a failed load can use it too.
    // It does not wait for the hints. A failed assertion here ends this helper only, not the test
    // that called it.
    void openScreen() {
        open([this](const kit::PageContext& page) {
            return new PayrollScreen(container(), kFacility, page);
        });
        ASSERT_TRUE(waitUntil([&] {
            return named<QWidget>(u"payrollContent"_s) || named<QWidget>(u"errorRetry"_s);
        }));
    }
    // Null while no page is open or the page holds no list, which is why the waits test list()
    // before they use it.
    PayrollList* list() { return page() ? page()->findChild<PayrollList*>() : nullptr; }
    // The list's first card holds the totals; the members' rows follow it.
    QModelIndex memberIndex(int row) { return list()->model()->index(row + 1, 0); }
    QString rowText(int row) { return memberIndex(row).data(Qt::AccessibleTextRole).toString(); }
    // Counts every card after the totals. A month without members gives 1 and not 0, because a
    // notice card stands in for the rows.
    int memberCount() { return list()->model()->rowCount() - 1; }
    QString totals() {
        return list()->model()->index(0, 0).data(Qt::AccessibleTextRole).toString();
    }
    // Formats the amounts with Fmt::money, so a test states plain numbers and the wording alone is
    // spelled out here.
    static QString totalsOf(double total, double paid) {
        return u"الإجمالي "_s + Fmt::money(total) + u"، صُرف "_s + Fmt::money(paid);
    }
    // Gives one entry for each recorded request, in the order the server saw them. A request
    // without a query gives an empty string, so the size still equals the number of requests. It
    // reads the first query pair, so the month has to be the first parameter.
    QStringList monthsAsked(const QString& path) {
        QStringList months;
        for (const RecordedRequest& r : server().requestsTo(get, path))
            months.append(r.query.isEmpty() ? QString() : r.query.front().second);
        return months;
    }
    // Opens the dialog of a row: its "صرف" (pay) or a click on the row.
    QDialog* openEdit(int row, bool pay) {
        // The click goes to a point in the viewport, so the row must be scrolled into view first.
        // The long list test does this before it calls openEdit(29, true).
        PayrollList* rows = list();
        const QModelIndex index = memberIndex(row);
        const QPoint at = pay ? rows->payRect(index).center() : rows->visualRect(index).center();
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, at);
        return openDialog(view.get());
    }
    // Fills only the fields named in typed and leaves the others as the dialog opened them. The
    // hash has no fixed order, so a test must not depend on which field is typed first. True means
    // the button was clicked, not that the values were accepted.
    bool confirm(QDialog* dialog, const QHash<QString, QString>& typed) {
        for (auto it = typed.cbegin(); it != typed.cend(); ++it)
            if (!typeText(input(dialog, it.key()), it.value()))
                return false;
        return click(findByName<QAbstractButton>(dialog, u"confirmButton"_s));
    }

    std::shared_ptr<kit::FakeClock> clock =
        std::make_shared<kit::FakeClock>(QDateTime(QDate(2026, 1, 20), QTime(9, 0)));
};

// The barest row: no salary, base or net. Its card therefore reads as not set yet, and its dialog
// opens with empty fields.
Json member(qint64 id, const char* name) {
    return Json{{"member_id", id}, {"name", name}};
}

TEST_F(PayrollScreenTest, MonthsAreAskedByTheirKeyAcrossTheYears) {
    EXPECT_EQ(payroll_screen::monthKey(QDate(2026, 3, 1)), u"2026-03"_s);
    // The month is padded to two digits but the year is not: March 2026 gives "2026-03", and
    // November 987 gives "987-11".
    EXPECT_EQ(payroll_screen::monthKey(QDate(987, 11, 1)), u"987-11"_s);
    // One step back from January crosses into 2025 and two steps forward end in February 2026, so
    // these three months must have answers.
    for (const char* m : {"2026-01", "2025-12", "2026-02"})
        serve(m, Json::array({member(1, "منى")}));
    openScreen();
    auto* bar = page()->findChild<MonthBar*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(click(findByName<QAbstractButton>(bar, u"monthBarBack"_s)));
    // Waiting for December's request before going on fixes the order of the first two requests,
    // which the comparisons of mid(0, 2) below rely on.
    ASSERT_TRUE(waitUntil([&] { return monthsAsked(kPayroll).size() == 2; }));
    ASSERT_TRUE(click(findByName<QAbstractButton>(bar, u"monthBarForward"_s)));
    ASSERT_TRUE(click(findByName<QAbstractButton>(bar, u"monthBarForward"_s)));
    // From December, two steps forward pass January and stop at February. The bar reports a month
    // as its first day.
    EXPECT_EQ(bar->month(), QDate(2026, 2, 1));
    // The month passed through may be asked again; its request and the next month's travel on
    // connections of their own, so the server may see them in either order.
    EXPECT_TRUE(waitUntil([&] {
        return monthsAsked(kPayroll).contains(u"2026-02"_s) &&
               monthsAsked(kHints).contains(u"2026-02"_s);
    }));
    EXPECT_EQ(monthsAsked(kPayroll).mid(0, 2), (QStringList{u"2026-01"_s, u"2025-12"_s}));
    EXPECT_EQ(monthsAsked(kHints).mid(0, 2), (QStringList{u"2026-01"_s, u"2025-12"_s}));
    // After the first two requests, January may or may not appear again, so the loop accepts it
    // beside February and rejects any other month.
    for (const QString& path : {kPayroll, kHints})
        for (const QString& later : monthsAsked(path).mid(2))
            EXPECT_TRUE(later == u"2026-01"_s || later == u"2026-02"_s) << later.toStdString();
}

// Two quick steps: the month passed through answers after the month arrived at, and neither its
// rows nor its hints land on the month shown.
TEST_F(PayrollScreenTest, ALateAnswerOfAMonthLeftStaysWithThatMonth) {
    // Builds a hints answer for a single member. Only the days present are given, so lateness and
    // absence have to fall back to zero.
    const auto hint = [](qint64 id, int present) {
        return Json::array({Json{{"member_id", id}, {"present_days", present}}});
    };
    // The delay has to outlast the second click and March's load. If February answered sooner, its
    // answer would not be a late one and the test would prove nothing.
    const std::chrono::milliseconds late = scaledTimeout(std::chrono::milliseconds(600));
    serve("2026-01", Json::array({member(1, "منى")}), hint(1, 3));
    server().on(
        get, kPayroll + u"?month=2026-02"_s,
        Answer::json(Json{{"total", 2}, {"paid", 0}, {"data", {member(2, "قديم")}}}).after(late));
    // February's hint names member 3, who is listed in March. If it landed on the month shown, the
    // row would read 9 days present instead of 21.
    server().on(get, kHints + u"?month=2026-02"_s,
                Answer::json(Json{{"data", hint(3, 9)}}).after(late));
    server().on(get, kPayroll + u"?month=2026-03"_s,
                Answer::json(Json{{"total", 3}, {"paid", 0}, {"data", {member(3, "سها")}}}));
    server().on(get, kHints + u"?month=2026-03"_s, Answer::json(Json{{"data", hint(3, 21)}}));
    openScreen();
    auto* bar = page()->findChild<MonthBar*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(click(findByName<QAbstractButton>(bar, u"monthBarForward"_s)));
    ASSERT_TRUE(click(findByName<QAbstractButton>(bar, u"monthBarForward"_s)));
    // The 21 days come from March's hint. The two zeros stand for late_minutes and absent_days,
    // which the hint leaves out.
    const QString march = u"سها، لم يُحدَّد بعد، البصمة: حضور ٢١ يوم · تأخير ٠ د · غياب ٠"_s;
    // Serves twice: first to wait for March, then to check that nothing changed once February's
    // answers are in. The list test comes first because the later terms dereference the list.
    const auto showsMarch = [&] {
        return list() && memberCount() == 1 && rowText(0) == march && totals() == totalsOf(3, 0);
    };
    ASSERT_TRUE(waitUntil(showsMarch));
    // February's answers come late and go to February.
    ASSERT_TRUE(waitUntil([&] {
        return monthsAsked(kPayroll).contains(u"2026-02"_s) &&
               monthsAsked(kHints).contains(u"2026-02"_s);
    }));
    // A recorded request does not mean that its answer has arrived. Only after this wait does an
    // unchanged screen show that the late answers were kept apart.
    ASSERT_TRUE(settled()) << "February's late answers are in";
    EXPECT_EQ(bar->month(), QDate(2026, 3, 1));
    EXPECT_TRUE(showsMarch()) << rowText(0).toStdString();
}

TEST_F(PayrollScreenTest, RowsShowWhatTheServerSentWithTheAttendanceHints) {
    Json paid = member(2, "أحمد");
    // A net amount together with a payment date makes the row a paid one. The amount is a string
    // and is shown with its two decimals as sent.
    paid["net"] = "850.00";
    paid["paid_at"] = "2026-01-30";
    Json salaried = member(3, "سها");
    salaried["salary"] = 3000;
    // Member 3 has two hints and the later one counts, so the row shows 20 days and not 2. In that
    // hint the days arrive as a string and are still read, while the unreadable "x" for absent
    // days becomes 0.
    serve("2026-01", Json::array({member(1, "منى"), paid, salaried}),
          Json::array({Json{{"member_id", 3}, {"present_days", 2}}, Json{{"member_id", 3},
                                                                         {"present_days", "20"},
                                                                         {"late_minutes", 45},
                                                                         {"absent_days", "x"}}}));
    openScreen();
    // The totals are the server's own figures and not a sum of the rows, whose amounts here are
    // only 850 and 3000.
    EXPECT_EQ(totals(), totalsOf(12500.5, 3000));
    EXPECT_EQ(rowText(0), u"منى، لم يُحدَّد بعد"_s);
    EXPECT_EQ(rowText(1), u"أحمد، الصافي 850.00 · صُرف"_s);
    // The hints travel in a request of their own, so this row can first appear without its
    // attendance part. The rows above have no hint and need no wait.
    EXPECT_TRUE(waitUntil([&] {
        return rowText(2) == u"سها، الأساسي 3000، البصمة: حضور ٢٠ يوم · تأخير ٤٥ د · غياب ٠"_s;
    })) << rowText(2).toStdString();
    // A paid row has no "صرف" and ignores clicks.
    EXPECT_TRUE(list()->payRect(memberIndex(1)).isEmpty());
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                      list()->visualRect(memberIndex(1)).center());
    // No dialog is the expected result, so the wait is kept short: its whole length passes each
    // time the test succeeds.
    EXPECT_EQ(openDialog(view.get(), std::chrono::milliseconds(300)), nullptr);
}

// A screen reader walking down from the window finds each unpaid row's "صرف" and presses it.
TEST_F(PayrollScreenTest, AScreenReaderFindsAndPressesThePayOfAnyRow) {
    serve("2026-01", Json::array({member(1, "منى"), member(3, "سها")}));
    openScreen();
    ASSERT_NE(list(), nullptr);
    // Searches the accessible tree depth first. It is a std::function because the lambda has to
    // call itself by name. The button's name includes the member's, so the search must pass the
    // first row's button and reach that of the second row.
    const std::function<QAccessibleInterface*(QAccessibleInterface*)> pay =
        [&pay](QAccessibleInterface* node) -> QAccessibleInterface* {
        // Qt may return no interface for a child, so a null node counts as a dead end.
        if (!node)
            return nullptr;
        if (node->role() == QAccessible::Button && node->text(QAccessible::Name) == u"صرف سها"_s)
            return node;
        for (int i = 0; i < node->childCount(); ++i)
            if (QAccessibleInterface* found = pay(node->child(i)))
                return found;
        return nullptr;
    };
    // Starting at the window and not at the list also checks that each level in between exposes
    // its children.
    QAccessibleInterface* button = pay(QAccessible::queryAccessibleInterface(view->window()));
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->actionInterface(), nullptr);
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QDialog* dialog = openDialog(view.get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialogTitle(dialog).startsWith(rtl(u"سها"_s))) << dialogTitle(dialog).toStdString();
    // The confirm text tells the two ways into the dialog apart: the pay button gives "صُرف", a
    // click on the row gives "حفظ".
    EXPECT_EQ(findByName<QAbstractButton>(dialog, u"confirmButton"_s)->text(), u"صُرف"_s);
    dialog->reject();
}

TEST_F(PayrollScreenTest, TheDialogStartsFromTheMonthThenTheSalaryAndTheSuggestions) {
    struct Case {
        const char* name;
        Json row;
        Json hint;
        QHash<QString, QString> expected;
    };
    // Makes the full set of four fields, so that a case also pins those which must stay empty.
    // Most cases have no note, hence the default.
    const auto values = [](const char* base, const char* bonus, const char* deduction,
                           const char* note = "") {
        return QHash<QString, QString>{{u"base"_s, QString::fromUtf8(base)},
                                       {u"bonus"_s, QString::fromUtf8(bonus)},
                                       {u"deduction"_s, QString::fromUtf8(deduction)},
                                       {u"note"_s, QString::fromUtf8(note)}};
    };
    // Each field takes the month's stored value first and a fallback after it. In the second case
    // base falls back to the salary 3000 and bonus to the suggested 120, while a suggested "0.00"
    // leaves deduction empty. In the third, the stored "3200.50" beats the salary and the stored 0
    // beats the suggested 120, but deduction has no stored value and takes 40.
    const std::vector<Case> cases = {
        {"nothing yet", Json::object(), nullptr, values("", "", "")},
        {"salary and suggestions", Json{{"salary", 3000}},
         Json{{"suggested_overtime_bonus", 120}, {"suggested_deduction", "0.00"}},
         values("3000", "120", "")},
        {"a stored zero stays",
         Json{{"salary", 3000}, {"base", "3200.50"}, {"bonus", 0}, {"note", "تمام"}},
         Json{{"suggested_overtime_bonus", 120}, {"suggested_deduction", 40}},
         values("3200.50", "0", "40", "تمام")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Row and hint go through the screen's own parsers, so the cases also cover amounts given
        // as strings. The rows carry no member_id, and front() relies on the parser keeping them
        // nonetheless.
        PayrollRow row = PayrollMonth::fromJson(Json{{"data", Json::array({c.row})}}).rows.front();
        std::optional<PayrollHint> hint;
        // A null hint means that the attendance system offered nothing, which differs from a hint
        // whose suggestions are zero.
        if (!c.hint.is_null()) {
            // The case is const, so the id is added to a copy. The hints are keyed by member, and
            // 1 serves only to find this one again.
            Json h = c.hint;
            h["member_id"] = 1;
            hint = payrollHintsOf({h}).value(1);
        }
        EXPECT_EQ(payroll_screen::initialValues(row, hint), c.expected);
    }
}

TEST_F(PayrollScreenTest, WhatIsTypedIsSentAsParsedAndATypoIsRefused) {
    struct Case {
        const char* name;
        QHash<QString, QString> typed;
        std::optional<const char*> body; // absent: refused with message
        QString message;
    };
    // Arabic digits are read as numbers, so "٣٠٠٠" is sent as 3000.0. An empty bonus or deduction
    // is sent as 0.0, but an empty base is refused. A blank note is left out of the body and any
    // other is trimmed. In "5o" the last character is a letter, so it is refused and not read as
    // 5.
    const std::vector<Case> cases = {
        {"arabic digits and a blank note",
         {{u"base"_s, u"٣٠٠٠"_s},
          {u"bonus"_s, u""_s},
          {u"deduction"_s, u"12.5"_s},
          {u"note"_s, u"   "_s}},
         R"({"month":"2026-01","base":3000.0,"bonus":0.0,"deduction":12.5,"paid":false})",
         {}},
        {"a note",
         {{u"base"_s, u"2500"_s},
          {u"bonus"_s, u"100"_s},
          {u"deduction"_s, u""_s},
          {u"note"_s, u" شهر كامل "_s}},
         R"({"month":"2026-01","base":2500.0,"bonus":100.0,"deduction":0.0,"note":"شهر كامل","paid":false})",
         {}},
        {"no base", {{u"base"_s, u""_s}}, std::nullopt, u"اكتب المرتب الأساسي."_s},
        {"a mistyped bonus",
         {{u"base"_s, u"3000"_s}, {u"bonus"_s, u"مية"_s}},
         std::nullopt,
         u"اكتب الحوافز والخصومات بالأرقام."_s},
        {"a mistyped deduction",
         {{u"base"_s, u"3000"_s}, {u"deduction"_s, u"5o"_s}},
         std::nullopt,
         u"اكتب الحوافز والخصومات بالأرقام."_s},
    };
    // The reload after a save brings the same bare member back, so a saved case leaves no stored
    // values for the next dialog.
    serve("2026-01", Json::array({member(1, "منى")}));
    server().on(put, payPath(1), Answer::json(Json{{"data", Json::object()}}));
    openScreen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one screen and one server, so each measures its requests against the
        // counts taken just before it.
        const qsizetype sent = count(put, payPath(1));
        const qsizetype loads = count(get, kPayroll);
        QDialog* dialog = openEdit(0, false);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialogTitle(dialog), rtl(u"منى"_s) + u" · "_s + ltr(u"2026-01"_s));
        EXPECT_EQ(findByName<QAbstractButton>(dialog, u"confirmButton"_s)->text(), u"حفظ"_s);
        ASSERT_TRUE(confirm(dialog, c.typed));
        if (c.body) {
            ASSERT_TRUE(waitUntil([&] { return count(put, payPath(1)) == sent + 1; }));
            // The comparison is by bytes, so the order of the keys and the written form of the
            // numbers matter as well as the values.
            EXPECT_EQ(lastBody(put, payPath(1)), QByteArray(*c.body));
            EXPECT_TRUE(waitUntil([&] { return count(get, kPayroll) == loads + 1; }));
        } else {
            EXPECT_TRUE(waitUntil([&] { return message() == c.message; }));
            // The message alone does not rule out a request that is still on its way, so the count
            // is read only once things are quiet.
            ASSERT_TRUE(settled());
            EXPECT_EQ(count(put, payPath(1)), sent);
        }
        // The next case needs the row free again. isBusy takes the member's id, here 1, whereas
        // openEdit takes the row, here 0.
        ASSERT_TRUE(waitUntil([&] { return !list()->isBusy(1); }));
    }
    // The hints were asked once: a change reloads the payroll alone.
    EXPECT_EQ(count(get, kHints), 1);
}

TEST_F(PayrollScreenTest, PayingMarksThePayAndAFailureKeepsTheMonth) {
    serve("2026-01", Json::array({member(1, "منى")}));
    // Queued answers are used up in order: the first attempt meets the 422 and the second
    // succeeds.
    server().queue(put, payPath(1), Answer::json(Json{{"message", "الشهر مقفول"}}, 422));
    server().queue(put, payPath(1), Answer::json(Json{{"data", Json::object()}}));
    openScreen();
    for (int attempt = 0; attempt < 2; ++attempt) {
        const qsizetype loads = count(get, kPayroll);
        QDialog* dialog = openEdit(0, true);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(findByName<QAbstractButton>(dialog, u"confirmButton"_s)->text(), u"صُرف"_s);
        ASSERT_TRUE(confirm(dialog, {{u"base"_s, u"3000"_s}}));
        ASSERT_TRUE(waitUntil([&] { return count(put, payPath(1)) == attempt + 1; }));
        // Both attempts must send the same body. Only base was typed, so the other amounts go as
        // 0.0, the note is absent, and paid is true because the dialog was opened through the pay
        // button.
        EXPECT_EQ(
            lastBody(put, payPath(1)),
            QByteArray(
                R"({"month":"2026-01","base":3000.0,"bonus":0.0,"deduction":0.0,"paid":true})"));
        if (attempt == 0) {
            EXPECT_TRUE(waitUntil([&] { return message() == u"الشهر مقفول"_s; }));
            ASSERT_TRUE(settled());
            // A refused payment changed nothing on the server, so the month is not fetched again.
            EXPECT_EQ(count(get, kPayroll), loads);
        } else {
            EXPECT_TRUE(waitUntil([&] { return count(get, kPayroll) == loads + 1; }));
        }
        ASSERT_TRUE(waitUntil([&] { return !list()->isBusy(1); }));
    }
}

TEST_F(PayrollScreenTest, AChangeStillSavingInTheMonthLeftHoldsUpNothingInTheMonthShown) {
    serve("2026-01", Json::array({member(1, "منى")}));
    serve("2026-02", Json::array({member(1, "منى")}));
    // The queued slow answer goes to January's save. February's save then finds the queue empty
    // and gets the immediate answer registered below. The delay must cover the change of month and
    // the second dialog.
    server().queue(put, payPath(1),
                   Answer::json(Json{{"data", Json::object()}})
                       .after(scaledTimeout(std::chrono::milliseconds(1500))));
    server().on(put, payPath(1), Answer::json(Json{{"data", Json::object()}}));
    openScreen();
    QDialog* dialog = openEdit(0, false);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(confirm(dialog, {{u"base"_s, u"3000"_s}}));
    ASSERT_TRUE(waitUntil([&] { return count(put, payPath(1)) == 1; }));
    EXPECT_TRUE(list()->isBusy(1));
    ASSERT_TRUE(click(findByName<QAbstractButton>(page(), u"monthBarForward"_s)));
    // Member 1 is in both months, so a busy mark kept by member alone would still be set here.
    // Waiting for a free row in February shows that the mark belongs to the month as well.
    ASSERT_TRUE(waitUntil([&] {
        return monthsAsked(kPayroll).endsWith(u"2026-02"_s) && list() && !list()->isBusy(1) &&
               memberCount() == 1;
    }));
    // February's pay of the same member goes while January's save still runs.
    dialog = openEdit(0, true);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialogTitle(dialog), rtl(u"منى"_s) + u" · "_s + ltr(u"2026-02"_s));
    ASSERT_TRUE(confirm(dialog, {{u"base"_s, u"3100"_s}}));
    ASSERT_TRUE(waitUntil([&] { return count(put, payPath(1)) == 2; }));
    const auto sent = server().requestsTo(put, payPath(1));
    QStringList months;
    // A request without a JSON body adds an empty string, so it shows up in the comparison below
    // and is not skipped.
    for (const RecordedRequest& r : sent)
        months.append(r.json ? QString::fromStdString(r.json->value("month", "")) : QString());
    EXPECT_EQ(months, (QStringList{u"2026-01"_s, u"2026-02"_s}));
    EXPECT_TRUE(waitUntil([&] { return !list()->isBusy(1); }));
}

TEST_F(PayrollScreenTest, APaymentReloadsTheMonthWhereTheOwnerScrolledTo) {
    Json rows = Json::array();
    Json paid = Json::array();
    // Sixty members make the list taller than its 600 pixel window. Each row is copied into rows
    // before member 30 is marked paid, so the two answers differ in that member alone.
    for (int i = 1; i <= 60; ++i) {
        Json row = member(i, "موظف");
        row["name"] = "موظف " + std::to_string(i);
        rows.push_back(row);
        if (i == 30) {
            row["net"] = "3000.00";
            row["paid_at"] = "2026-01-30";
        }
        paid.push_back(row);
    }
    // The first load takes the queued unpaid answer. Later loads get the paid one, as if the
    // server had recorded the payment.
    server().queue(get, kPayroll + u"?month=2026-01"_s,
                   Answer::json(Json{{"total", 1}, {"paid", 0}, {"data", rows}}));
    server().on(get, kPayroll + u"?month=2026-01"_s,
                Answer::json(Json{{"total", 1}, {"paid", 3000}, {"data", paid}}));
    server().on(get, kHints + u"?month=2026-01"_s, Answer::json(Json{{"data", Json::array()}}));
    server().on(put, payPath(30), Answer::json(Json{{"data", Json::object()}}));
    openScreen();
    view->resize(800, 600);
    // The scroll range exists only once the resized list has been laid out. Before that, scrollTo
    // would have nowhere to go.
    ASSERT_TRUE(waitUntil([&] { return list()->verticalScrollBar()->maximum() > 0; }));
    list()->scrollTo(memberIndex(29), QAbstractItemView::PositionAtCenter);
    const int scrolled = list()->verticalScrollBar()->value();
    // Guards the comparison below: at position 0 a list that jumped back to the top would pass as
    // well.
    ASSERT_GT(scrolled, 0);
    QDialog* dialog = openEdit(29, true);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(confirm(dialog, {{u"base"_s, u"3000"_s}}));
    // The changed text of the row shows that the reload has reached the list, so the scroll
    // position read next is the one after it.
    ASSERT_TRUE(waitUntil([&] { return rowText(29) == u"موظف 30، الصافي 3000.00 · صُرف"_s; }));
    EXPECT_EQ(list()->verticalScrollBar()->value(), scrolled);
    EXPECT_EQ(totals(), totalsOf(1, 3000));
    // The totals are the list's first card and scroll away with it.
    EXPECT_LT(list()->visualRect(list()->model()->index(0, 0)).bottom(), 0);
    // No separate totals widget exists either, so nothing stays fixed above the list.
    EXPECT_EQ(named<QWidget>(u"payrollTotals"_s), nullptr);
}

// The retry after a failed load reloads every month held, not only the one shown.
TEST_F(PayrollScreenTest, TheRetryLoadsEveryMonthAgain) {
    serve("2025-12", Json::array({member(1, "منى")}));
    const QString january = kPayroll + u"?month=2026-01"_s;
    server().on(get, january, Answer::json(Json{{"message", "تعذّر"}}, 500));
    server().on(get, kHints + u"?month=2026-01"_s, Answer::json(Json{{"data", Json::array()}}));
    // Another screen still holds December.
    const kit::Subscription december = container().listen(
        payroll_screen::payrollProvider({kFacility, u"2025-12"_s}), view.get(),
        [](const kit::AsyncValue<PayrollMonth>&) {}, true);
    openScreen();
    ASSERT_TRUE(waitUntil([&] { return named<QWidget>(u"errorRetry"_s) != nullptr; }));
    // December's first load must be counted before the retry is clicked, or it could be mistaken
    // for the reload that the last check waits for.
    ASSERT_TRUE(waitUntil([&] { return monthsAsked(kPayroll).contains(u"2025-12"_s); }));
    const qsizetype decembers = monthsAsked(kPayroll).count(u"2025-12"_s);
    // Replaces January's 500, so the retry brings up the list instead of the error again.
    serve("2026-01", Json::array({member(3, "سها")}));
    ASSERT_TRUE(click(named<QAbstractButton>(u"retryButton"_s)));
    ASSERT_TRUE(waitUntil([&] { return list() && list()->model()->rowCount() >= 1; }));
    ASSERT_TRUE(
        waitUntil([&] { return monthsAsked(kPayroll).count(u"2025-12"_s) == decembers + 1; }));
}

TEST_F(PayrollScreenTest, AMonthWithoutRowsSaysSoAndFailedHintsAreNone) {
    server().on(get, kPayroll + u"?month=2026-01"_s,
                Answer::json(Json{{"total", 0}, {"paid", 0}, {"data", Json::array()}}));
    // The hints only add to the rows. Their failure must leave the payroll readable and bring up
    // no error or retry.
    server().on(get, kHints + u"?month=2026-01"_s, Answer::json(Json{{"message", "x"}}, 500));
    openScreen();
    // The one card after the totals is the notice, which sits where the first member would be. It
    // belongs to nobody and so offers no pay button.
    ASSERT_TRUE(waitUntil([&] { return list() && memberCount() == 1; }));
    EXPECT_EQ(totals(), totalsOf(0, 0));
    EXPECT_EQ(rowText(0),
              u"لا يوجد موظفون ولا رواتب مسجَّلة لهذا الشهر. أضف الفريق من شاشة الموظفين أولًا."_s);
    EXPECT_TRUE(list()->payRect(memberIndex(0)).isEmpty());
    EXPECT_EQ(named<QWidget>(u"errorRetry"_s), nullptr);
}

} // namespace
} // namespace zuvo::test
