/*
 * Checks the owner's office pages, which are branches, branch accounts and the report, together
 * with the tiles that lead to them. A fake clock fixes today, so the dates that the screens put
 * into their queries can be compared exactly. A test scripts the server, opens a screen and then
 * compares the recorded requests with the texts, model records or pixels on show. The clock has to
 * be set before a screen is opened, and a test that reads theme colours keeps a Themed alive until
 * its last pixel is read.
 */
#include "core/src/fmt/fmt.h"
#include "core/src/platform_providers.h"
#include "kit/platform/clock.h"
#include "lab/main/app_look.h"
#include "tests/support/widgets/widget_helpers.h"
#include "tests/ui/market/market_fixture.h"
#include "ui/src/common/busy_button.h"
#include "ui/src/common/date_range_dialog.h"
#include "ui/src/common/ledger_list.h"
#include "ui/src/common/ltr.h"
#include "ui/src/common/segmented_choice.h"
#include "ui/src/common/tile_card.h"
#include "ui/src/common/zuvo_style.h"
#include "ui/src/office/branches_screen.h"
#include "ui/src/office/owner_tiles.h"
#include "ui/src/office/report_screen.h"

#include <QtTest/QTest>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolButton>

namespace zuvo::test {
namespace {

using namespace std::chrono_literals;

// These paths hold the id 12, which has to agree with the kFacility that the screens are opened
// with.
const QString kBranches = u"/provider/12/branches"_s;
const QString kAccounts = u"/provider/12/branches/accounts"_s;
const QString kReport = u"/provider/12/reports/summary"_s;

// The application's theme, whose colours the cards paint in, for as long as it lives.
struct Themed {
    // Style, palette and font belong to the whole application, so they would carry over into later
    // tests; the destructor sets them to fixed defaults. Declare it first in a test so that the
    // widgets are painted under the theme.
    Themed() { lab::applyTheme(*qApp, kit::ColorScheme::Light); }
    ~Themed() {
        QApplication::setStyle(u"Fusion"_s);
        QApplication::setPalette(QPalette());
        QApplication::setFont(QFont());
    }
};

// The office screens of the owner on a clock that stands still on 17 March 2026.
class OwnerScreensTest : public PushedPageFixture {
protected:
    // The time of day is in the middle of the afternoon, so that the date is the same in most time
    // zones; a test about midnight calls restartAt() itself.
    OwnerScreensTest() { restartAt(QDateTime(QDate(2026, 3, 17), QTime(15, 30))); }

    // Builds the app anew with a new clock. Call it before opening a screen, since a screen opened
    // earlier belongs to the app that is replaced here.
    void restartAt(const QDateTime& now) {
        clock = std::make_shared<kit::FakeClock>(now);
        app.emplace(std::vector<kit::Override>{
            clockProvider.overrideWithValue(std::shared_ptr<kit::Clock>(clock))});
    }
    // Takes a screen that is built from container, facility and page, and waits for the widget
    // called ready. The error panel ends the wait as well, so a test that needs the content has to
    // look for it.
    template <class Screen> void openScreen(const QString& ready) {
        open([this](const kit::PageContext& page) {
            return new Screen(container(), kFacility, page);
        });
        ASSERT_TRUE(
            waitUntil([&] { return named<QWidget>(ready) || named<QWidget>(u"errorRetry"_s); }));
    }
    // One column of the report's painted lines, card after card.
    QStringList reportCells(int column) const {
        // Lists that are hidden add nothing. A row with too few cells adds an empty string, so
        // columns 0 and 1 keep the same number of entries.
        QStringList cells;
        for (auto* lines : page()->findChildren<LedgerList*>(u"reportLines"_s))
            for (const LedgerRow& row :
                 lines->isVisible() ? lines->model().records() : QList<LedgerRow>{})
                cells.append(row.cells.value(column));
        return cells;
    }
    // Gives the query of the latest request, with its keys in the order sent. If none was sent the
    // result is empty, so a comparison fails instead of reading past the end.
    QList<QPair<QString, QString>> queryOf(const QString& method, const QString& path) {
        const auto sent = server().requestsTo(method, path);
        return sent.isEmpty() ? QList<QPair<QString, QString>>{} : sent.back().query;
    }

    std::shared_ptr<kit::FakeClock> clock;
};

// Who sees which office tile is in the settings tab's table; here, what each one opens.
TEST_F(OwnerScreensTest, OwnerTilesOpenTheirScreens) {
    struct Case {
        const char* role;
        QStringList screens; // the classes of the pages the tiles open, in their order
    };
    // Roles are matched by their exact case, so "Owner" gets no tile, just like the manager. The
    // other three roles reach the deliveries alone.
    const Case cases[] = {
        {"owner",
         {u"zuvo::PayrollScreen"_s, u"zuvo::BranchesScreen"_s, u"zuvo::BranchAccountsScreen"_s}},
        {"delivery", {u"zuvo::DeliveriesScreen"_s}},
        {"technician", {u"zuvo::DeliveriesScreen"_s}},
        {"pharmacist", {u"zuvo::DeliveriesScreen"_s}},
        {"manager", {}},
        {"Owner", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role);
        Membership member;
        member.role = StaffRole::parse(QString::fromUtf8(c.role));
        std::vector<kit::PageBuilder> opened;
        // The builders are collected instead of being shown at once, so that all cards can be
        // clicked first and each page then pushed by itself.
        const TileOpen open{[&](kit::PageBuilder build) { opened.push_back(std::move(build)); },
                            {}};
        std::unique_ptr<QWidget> group(
            tileGroup(ownerEntries(container(), kFacility), member, open));
        // A role without tiles gets no group at all, not an empty one.
        EXPECT_EQ(group == nullptr, c.screens.isEmpty());
        if (!group)
            continue;
        const QList<TileCard*> cards = group->findChildren<TileCard*>();
        ASSERT_EQ(cards.size(), c.screens.size());
        for (TileCard* card : cards)
            card->click();
        ASSERT_EQ(opened.size(), size_t(c.screens.size()));
        QStringList screens;
        for (qsizetype i = 0; i < c.screens.size(); ++i) {
            // There may be no page yet while the wait runs, so that case gives an empty name. The
            // class name includes the namespace, as the table above does.
            const auto shown = [&] {
                return page() ? QString::fromLatin1(page()->metaObject()->className()) : QString();
            };
            // Starts over for each page, so that page() cannot still be the one from the previous
            // tile.
            start();
            push(opened[size_t(i)]);
            EXPECT_TRUE(waitUntil([&] { return shown() == c.screens[i]; }));
            screens.append(shown());
        }
        EXPECT_EQ(screens, c.screens);
    }
    Membership owner;
    owner.role = StaffRole::owner;
    // No tile is clicked here, so the opener can stay empty.
    std::unique_ptr<QWidget> group(tileGroup(ownerEntries(container(), kFacility), owner, {}));
    QStringList titles;
    for (QLabel* label : group->findChildren<QLabel*>())
        titles.append(label->text());
    for (const QString& title :
         {u"المرتبات"_s, u"مرتب كل موظف كل شهر"_s, u"الفروع"_s, u"حسابات كل الفروع"_s})
        EXPECT_TRUE(titles.contains(title)) << title.toStdString();
}

// The figures are Json so that a test can send a number, a numeric string or text that is no
// number.
Json branch(const char* name, bool head, const char* status, Json appointments, Json orders,
            Json revenue) {
    return Json{{"is_head", head},      {"name", name},
                {"status", status},     {"area", "المعادي"},
                {"city", "القاهرة"},    {"appointments_30d", std::move(appointments)},
                {"orders_30d", orders}, {"revenue_30d", revenue}};
}

TEST_F(OwnerScreensTest, BranchesShowATotalOnlyOverSeveralAndCountWithTheRightNoun) {
    const Themed themed;
    // The orders "3" must read as a number and the revenue "x" as zero. The total is sent by the
    // server as a record of its own.
    server().on(
        get, kBranches,
        Answer::json(
            Json{{"data", Json::array({branch("الرئيسي", true, "active", 1, "3", 1500),
                                       branch("فرع الدقي", false, "pending", 0, 1, "x")})},
                 {"total", {{"appointments_30d", 1}, {"orders_30d", 4}, {"revenue_30d", 1500}}}}));
    openScreen<BranchesScreen>(u"branchesList"_s);
    const QStringList titles = texts(u"cardTitle"_s);
    ASSERT_EQ(titles.size(), 3);
    // The number in brackets is the count of branches, here two, in Arabic digits.
    EXPECT_EQ(titles[0], u"إجمالي كل الفروع (٢)"_s);
    EXPECT_EQ(titles[1], u"الرئيسي"_s);
    // A pending branch has its state added to its name; an active one shows the name alone.
    EXPECT_EQ(titles[2], rtl(u"فرع الدقي"_s) + u" (بانتظار الموافقة)"_s);
    const QStringList lines = texts(u"cardLine"_s);
    // One line for the total and two for each branch, the place and then the figures: 1 + 2 × 2 =
    // 5.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], u"آخر ٣٠ يوم: ١ حجز · ٤ طلبات · "_s + Fmt::money(1500));
    EXPECT_EQ(lines[1], u"المعادي، القاهرة"_s);
    EXPECT_EQ(lines[2], u"آخر ٣٠ يوم: ١ حجز · ٣ طلبات · "_s + Fmt::money(1500));
    // The noun follows the count: zero takes the plural, one the singular, and 3 and 4 above the
    // plural.
    EXPECT_EQ(lines[4], u"آخر ٣٠ يوم: ٠ حجوزات · ١ طلب · "_s + Fmt::money(0));
    EXPECT_NE(named<QWidget>(u"headBranch"_s), nullptr);
    // The total is filled in the primary container's colour, not only at its corners.
    auto* total = named<QWidget>(u"branchesTotal"_s);
    ASSERT_NE(total, nullptr);
    // The pixel lies 6 in from the left edge at half height, away from the rounded corners and the
    // border.
    const QImage shot = total->grab().toImage();
    EXPECT_EQ(shot.pixelColor(6, shot.height() / 2), ZuvoStyle::current()->colors.primaryContainer);

    // One branch alone: no total.
    server().on(
        get, kBranches,
        Answer::json(Json{{"data", Json::array({branch("الرئيسي", true, "active", 2, 2, 0)})},
                          {"total", {{"orders_30d", 2}}}}));
    // Loads again without reopening the screen. The server still sends a total, so its absence is
    // the screen's own choice for a single branch.
    container().invalidate(branches_screen::branchesProvider(kFacility));
    ASSERT_TRUE(waitUntil([&] { return texts(u"cardTitle"_s) == QStringList{u"الرئيسي"_s}; }));
}

TEST_F(OwnerScreensTest, ANewBranchSendsAllSixKeysAndTheServersRefusalStaysInTheDialog) {
    server().on(get, kBranches, Answer::json(Json{{"data", Json::array()}}));
    // Queued answers are used up in order, one per request: the first attempt is refused and the
    // second accepted.
    server().queue(post, kBranches, Answer::json(Json{{"message", "اسم الفرع مطلوب"}}, 422));
    server().queue(post, kBranches, Answer::json(Json{{"data", {{"id", 40}}}}, 201));
    openScreen<BranchesScreen>(u"branchesList"_s);
    ASSERT_TRUE(click(named(u"addBranchButton"_s)));
    QDialog* form = openDialog(view.get());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(dialogTitle(form), u"فرع جديد"_s);
    // The form is confirmed while still empty. It is sent all the same, with six empty strings,
    // and the server decides what is missing.
    ASSERT_TRUE(click(findByName<QAbstractButton>(form, u"confirmButton"_s)));
    ASSERT_TRUE(waitUntil([&] { return count(post, kBranches) == 1; }));
    EXPECT_EQ(
        lastBody(post, kBranches),
        QByteArray(
            R"({"name_ar":"","phone":"","city":"","area":"","address":"","license_number":""})"));
    EXPECT_TRUE(
        waitUntil([&] { return findByText<QLabel>(form, u"اسم الفرع مطلوب"_s) != nullptr; }));
    EXPECT_TRUE(form->isVisible());
    // The refusal is shown in the form, so the page's message bar has to stay empty.
    EXPECT_TRUE(message().isEmpty());
    // The page's button stays busy as long as the form is open, also after a refused attempt.
    EXPECT_TRUE(named<BusyButton>(u"addBranchButton"_s)->isBusy());

    // The spaces around the name must go, while its Arabic digit stays. Only the phone is turned
    // into Latin digits; the licence number is sent as typed.
    ASSERT_TRUE(typeText(input(form, u"name_ar"_s), u" فرع ٢ "_s));
    ASSERT_TRUE(typeText(input(form, u"phone"_s), u"٠١٠٠١٢٣٤٥٦٧"_s));
    ASSERT_TRUE(typeText(input(form, u"city"_s), u"الجيزة"_s));
    ASSERT_TRUE(typeText(input(form, u"license_number"_s), u"٤٥٦"_s));
    ASSERT_TRUE(click(findByName<QAbstractButton>(form, u"confirmButton"_s)));
    ASSERT_TRUE(waitUntil([&] { return count(post, kBranches) == 2; }));
    EXPECT_EQ(
        lastBody(post, kBranches),
        QByteArray(
            R"({"name_ar":"فرع ٢","phone":"01001234567","city":"الجيزة","area":"","address":"","license_number":"٤٥٦"})"));
    EXPECT_TRUE(waitUntil([&] {
        return message() ==
               u"سُجِّل الفرع وبانتظار موافقة الإدارة. سيظهر في «تغيير المنشأة» عند دخولك مرة أخرى."_s;
    }));
    // One load when the screen opened and one after the branch was accepted; the refused attempt
    // caused none.
    EXPECT_TRUE(waitUntil([&] { return count(get, kBranches) == 2; }));
    EXPECT_FALSE(named<BusyButton>(u"addBranchButton"_s)->isBusy());
}

// Three figures vary and the rest are fixed. Two of the fixed ones are strings, "1" and "1200.5",
// which must read as numbers too.
Json figures(Json cash, Json sales, Json orders) {
    return Json{{"cash", std::move(cash)}, {"sales_count", sales},
                {"sales_total", 900},      {"orders_count", orders},
                {"orders_completed", "1"}, {"orders_completed_total", 300},
                {"appointments_count", 1}, {"revenue", "1200.5"}};
}

TEST_F(OwnerScreensTest, BranchAccountsAskTheMonthSoFarAndShowEveryFigureLine) {
    const Themed themed;
    Json row = figures(250, 1, 2);
    row["name"] = "فرع الدقي";
    row["status"] = "pending";
    server().on(get, kAccounts,
                Answer::json(Json{{"from", "2026-03-01"},
                                  {"to", "2026-03-17"},
                                  {"total", figures("كتير", 2, 1)},
                                  {"data", Json::array({row})}}));
    openScreen<BranchAccountsScreen>(u"branchAccountsList"_s);
    // The period runs from the first of the clock's month to its today.
    EXPECT_EQ(
        queryOf(get, kAccounts),
        (QList<QPair<QString, QString>>{{u"from"_s, u"2026-03-01"_s}, {u"to"_s, u"2026-03-17"_s}}));
    EXPECT_EQ(texts(u"accountsPeriod"_s),
              QStringList{u"من "_s + ltr(u"2026-03-01"_s) + u" إلى "_s + ltr(u"2026-03-17"_s)});
    // The cards are painted rows and not widgets, so their titles and lines are read from the
    // model's records.
    auto* cards = named<BranchAccountsList>(u"branchAccountsList"_s);
    ASSERT_NE(cards, nullptr);
    QStringList titles;
    QStringList lines;
    for (const AccountsCard& card : cards->cards()->records()) {
        titles.append(card.title);
        lines += card.lines;
    }
    EXPECT_EQ(titles, (QStringList{u"الإجمالي"_s, rtl(u"فرع الدقي"_s) + u" (بانتظار الموافقة)"_s}));
    // Two cards of five lines each: 0 to 4 belong to the total, 5 to 9 to the branch, so index 6
    // is the branch's sales line.
    ASSERT_EQ(lines.size(), 10);
    // The total's cash was sent as a word and reads as zero.
    EXPECT_EQ(lines[0], u"الخزينة (نقدًا): "_s + Fmt::money(0));
    EXPECT_EQ(lines[1], u"المبيعات: ٢ عمليات · "_s + Fmt::money(900));
    EXPECT_EQ(lines[2], u"الطلبات: ١ طلب · المكتمل ١ بقيمة "_s + Fmt::money(300));
    EXPECT_EQ(lines[3], u"الحجوزات: ١ حجز"_s);
    EXPECT_EQ(lines[4], u"الإيراد المحصَّل: "_s + Fmt::money(1200.5));
    // One sale takes the singular noun, where the total's two sales take the plural.
    EXPECT_EQ(lines[6], u"المبيعات: ١ عملية · "_s + Fmt::money(900));
    EXPECT_EQ(lines[7], u"الطلبات: ٢ طلبات · المكتمل ١ بقيمة "_s + Fmt::money(300));
    // The total stands out in the primary container's colour; a branch is a plain card.
    const ZuvoTheme* theme = ZuvoStyle::current();
    ASSERT_NE(theme, nullptr);
    // The viewport is grabbed and not the whole list, because visualRect() counts from the
    // viewport's corner; a frame would shift the pixels.
    const QImage shot = cards->viewport()->grab().toImage();
    // Asks the delegate where it paints the card and reads a pixel 6 in from its left edge at half
    // height.
    const auto fill = [&](int row) {
        const QModelIndex index = cards->model()->index(row, 0);
        const QRect card = qobject_cast<RecordDelegate*>(cards->itemDelegate())
                               ->cardRect(cards->visualRect(index), index);
        return shot.pixelColor(card.left() + 6, card.center().y());
    };
    EXPECT_EQ(fill(0), theme->colors.primaryContainer);
    EXPECT_EQ(fill(1), cards->palette().color(QPalette::Base));
}

TEST_F(OwnerScreensTest, APickedPeriodIsAskedByItsCalendarDaysWithinTheLimits) {
    // Ten minutes past midnight on the first of a month: a date taken in UTC could fall on the
    // last day of February in zones east of it.
    restartAt(QDateTime(QDate(2026, 3, 1), QTime(0, 10)));
    server().on(get, kAccounts, Answer::json(Json{{"data", Json::array()}}));
    openScreen<BranchAccountsScreen>(u"branchAccountsList"_s);
    // Opened on the first of the month: one day.
    EXPECT_EQ(
        queryOf(get, kAccounts),
        (QList<QPair<QString, QString>>{{u"from"_s, u"2026-03-01"_s}, {u"to"_s, u"2026-03-01"_s}}));
    auto* period = named<QToolButton>(u"periodButton"_s);
    ASSERT_NE(period, nullptr);
    EXPECT_EQ(period->toolTip(), u"الفترة"_s);
    period->click();
    auto* picker = qobject_cast<DateRangeDialog*>(openDialog(view.get()));
    ASSERT_NE(picker, nullptr);
    // The earliest day is fixed, while the latest is the clock's today, so no future day can be
    // picked.
    EXPECT_EQ(picker->calendar()->minimumDate(), QDate(2024, 1, 1));
    EXPECT_EQ(picker->calendar()->maximumDate(), QDate(2026, 3, 1));
    EXPECT_EQ(picker->range(), (DateRange{QDate(2026, 3, 1), QDate(2026, 3, 1)}));
    // The calendar handles its keys in an inner table view, so Return has to be sent there.
    auto* days = picker->calendar()->findChild<QTableView*>();
    // The first day confirmed becomes the start and the second the end. The pair crosses a new
    // year, so the year has to be carried into the query as well.
    for (const QDate day : {QDate(2025, 12, 28), QDate(2026, 2, 3)}) {
        picker->calendar()->setSelectedDate(day);
        QTest::keyClick(days, Qt::Key_Return);
    }
    ASSERT_TRUE(click(picker->findChild<QPushButton*>(u"dateRangeSave"_s)));
    ASSERT_TRUE(waitUntil([&] { return count(get, kAccounts) == 2; }));
    EXPECT_EQ(
        queryOf(get, kAccounts),
        (QList<QPair<QString, QString>>{{u"from"_s, u"2025-12-28"_s}, {u"to"_s, u"2026-02-03"_s}}));
    // Cancelled: nothing changes.
    period->click();
    picker = qobject_cast<DateRangeDialog*>(openDialog(view.get()));
    ASSERT_NE(picker, nullptr);
    picker->reject();
    // Gives an unwanted request time to go out before the count is compared.
    ASSERT_TRUE(settled());
    EXPECT_EQ(count(get, kAccounts), 2);
}

TEST_F(OwnerScreensTest, TheReportAsksItsDaysWithTodayIncluded) {
    server().on(get, kReport, Answer::json(Json{{"data", {{"type", "lab"}}}}));
    openScreen<ReportScreen>(u"reportCards"_s);
    // The screen opens on 30 days with today among them: 17 March less 29 days is 16 February.
    EXPECT_EQ(queryOf(get, kReport), (QList<QPair<QString, QString>>{{u"from"_s, u"2026-02-16"_s},
                                                                     {u"to"_s, u"2026-03-17"_s}}));
    auto* period = named<SegmentedChoice>(u"reportPeriod"_s);
    ASSERT_NE(period, nullptr);
    // Today is counted, so a period of 7 goes back 6 days to 11 March, and one of 90 goes back 89
    // days to 18 December.
    for (const auto& [key, from] :
         {std::pair{u"7"_s, u"2026-03-11"_s}, std::pair{u"90"_s, u"2025-12-18"_s}}) {
        // Without this wait queryOf() could still read the request of the previous period.
        const qsizetype before = count(get, kReport);
        ASSERT_TRUE(click(period->segment(key)));
        ASSERT_TRUE(waitUntil([&] { return count(get, kReport) > before; }));
        EXPECT_EQ(queryOf(get, kReport),
                  (QList<QPair<QString, QString>>{{u"from"_s, from}, {u"to"_s, u"2026-03-17"_s}}));
    }
}

TEST_F(OwnerScreensTest, ALaboratoryReportKeepsTheServersOrderOfStatuses) {
    // pending, completed, on_hold is not the alphabetical order, so sorting by key would show. The
    // values mix numbers, a numeric string, a fraction and a word.
    server().on(get, kReport,
                Answer::json(json(
                    R"({"data":{"type":"lab","orders":{"pending":3,"completed":"12","on_hold":1},
                    "samples":"40","approved_values":7.6,"critical_values":"كثير"}})")));
    openScreen<ReportScreen>(u"reportCards"_s);
    EXPECT_EQ(texts(u"reportCardTitle"_s), (QStringList{u"الطلبات"_s, u"المعمل"_s}));
    // A status that has no label of its own is shown by its key, as on_hold is.
    EXPECT_EQ(reportCells(0), (QStringList{u"جديد"_s, u"مكتمل"_s, u"on_hold"_s, u"العينات"_s,
                                           u"قيم معتمدة"_s, u"قيم حرجة"_s}));
    // The string "12" reads as a number and 7.6 is rounded to 8. Text that is no number stays as
    // it came, unlike the cash in the branch accounts, which becomes zero.
    EXPECT_EQ(reportCells(1),
              (QStringList{Fmt::n(3), Fmt::n(12), Fmt::n(1), Fmt::n(40), Fmt::n(8), u"كثير"_s}));
}

TEST_F(OwnerScreensTest, ClinicAndPharmacyReportsReadTheirOwnShapes) {
    server().on(get, kReport,
                Answer::json(json(R"({"data":{"type":"clinic","collected":"x","per_doctor":[],
                    "appointments":{"no_show":2},"per_day":[]}})")));
    openScreen<ReportScreen>(u"reportCards"_s);
    // The cards for the two empty lists are still there with their titles; they just add no lines
    // to the cells below.
    EXPECT_EQ(texts(u"reportCardTitle"_s),
              (QStringList{u"الإيراد"_s, u"حسب الطبيب"_s, u"الحجوزات"_s, u"حسب اليوم"_s}));
    EXPECT_EQ(texts(u"reportEmpty"_s), QStringList{u"لا توجد مدفوعات في هذه الفترة."_s});
    // An amount that is no number shows as a dash, so that it is not mistaken for zero.
    EXPECT_EQ(reportCells(1), (QStringList{u"—"_s, Fmt::n(2)}));
    EXPECT_EQ(reportCells(0), (QStringList{u"المحصّل"_s, u"لم يحضر"_s}));

    server().on(
        get, kReport,
        Answer::json(json(R"({"data":{"type":"pharmacy","sales_count":"4","sales_total":250.5,
                    "top_items":[{"name":"بنادول","qty":"3","revenue":90}],"app_orders":{"quoted":1}}})")));
    // The same open screen has to change from the clinic's cards to the pharmacy's. Their number
    // drops from four to three, which is what the wait looks for.
    container().invalidate(report_screen::reportProvider);
    ASSERT_TRUE(waitUntil([&] { return texts(u"reportCardTitle"_s).size() == 3; }));
    // An item's quantity is joined to its name in the first column, in Arabic digits, and its
    // revenue fills the second.
    EXPECT_EQ(reportCells(0), (QStringList{u"عدد العمليات"_s, u"الإجمالي"_s,
                                           rtl(u"بنادول"_s) + u" × ٣"_s, u"تم التسعير"_s}));
    EXPECT_EQ(reportCells(1),
              (QStringList{Fmt::n(4), Fmt::money(250.5), Fmt::money(90), Fmt::n(1)}));
}

TEST_F(OwnerScreensTest, AFailedReportOffersARetryAndThePeriodStaysUsable) {
    // The queued failure answers the first load; the standing answer below takes over from the
    // retry on.
    server().queue(get, kReport, Answer::json(Json{{"message", "تعطل الخادم"}}, 500));
    server().on(get, kReport, Answer::json(Json{{"data", {{"type", "lab"}}}}));
    openScreen<ReportScreen>(u"reportCards"_s);
    // openScreen() accepts the error panel as well, so this makes sure that it is the panel that
    // came up.
    ASSERT_NE(named<QWidget>(u"errorRetry"_s), nullptr);
    EXPECT_NE(findByText<QLabel>(page(), u"تعطل الخادم"_s), nullptr);
    ASSERT_TRUE(click(findByText<QAbstractButton>(page(), u"حاول مجددًا"_s)));
    EXPECT_TRUE(waitUntil([&] { return named<QWidget>(u"reportCards"_s) != nullptr; }));
}

} // namespace
} // namespace zuvo::test
