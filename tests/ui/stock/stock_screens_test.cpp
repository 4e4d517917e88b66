/*
 * Drives the supplies and CRM leads screens through their widgets and checks both what they show
 * and which requests they send. A test scripts the server's answers, opens a screen, clicks and
 * types as a user would, then compares request counts and exact JSON bodies. Answers have to be
 * set before the screen opens, because opening already sends the first loads. Reloads are proved
 * by counting GETs: the first load makes one, so a count of two means one reload. Most results
 * arrive asynchronously, so the helpers poll with waitUntil before anything is read from the
 * widgets.
 */
#include "core/src/fmt/day_month_year.h"
#include "core/src/fmt/fmt.h"
#include "core/src/providers_stock.h"
#include "kit/platform/file_picker.h"
#include "kit/widgets/bottom_sheet.h"
#include "tests/support/widgets/widget_helpers.h"
#include "tests/ui/market/market_fixture.h"
#include "ui/src/common/file_picker_provider.h"
#include "ui/src/common/office_rows.h"
#include "ui/src/stock/crm_screen.h"
#include "ui/src/stock/stock_data.h"
#include "ui/src/stock/supplies_screen.h"

#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <vector>

namespace zuvo::test {
namespace {

// The answers are registered under facility 12 while the screens are opened with kFacility, so the
// two have to name the same facility for the requests to meet their answers.
const QString suppliesPath = u"/provider/12/supplies"_s;
const QString leadsPath = u"/provider/12/crm/leads"_s;

// Supply 4 comes first and is low, with a stock of 3 under a level of 5. Supply 7 has no unit and
// a zero level, to show what a row leaves out. The tests click row 0 and then expect requests
// under /4, so the order matters.
const char* supplies = R"({"data":[
    {"id":4,"name":"شرائط سكر","unit":"علبة","min_qty":5,"stock":3,"low":true},
    {"id":7,"name":"قفازات","min_qty":0,"stock":120}]})";

// Opens the supplies screen on scripted data and offers the steps the tests share: clicking a row,
// filling a form, reading its refusal and reaching the supply sheet. The CRM tests use the same
// list, form and refusal helpers.
class StockScreensTest : public PushedPageFixture {
protected:
    using PushedPageFixture::PushedPageFixture;

    // One flag stands for both rights the screen takes, editing and the alert window. The default
    // report is an empty object, which the report tab shows as the all-clear line.
    void openSupplies(bool canEdit = true, const char* report = R"({"data":{}})") {
        server().on(get, suppliesPath, Answer::json(json(supplies)));
        server().on(get, suppliesPath + u"/report"_s, Answer::json(json(report)));
        // Batch 9 is expired and has a number and a date; batch 10 has neither. Between them they
        // cover both ways a batch row can read.
        server().on(get, suppliesPath + u"/4/batches"_s,
                    Answer::json(json(R"({"data":[{"id":9,"batch_no":"A1","qty":2,
                        "expires_on":"2027-05-01","expired":true},{"id":10,"qty":1}]})")));
        open([this, canEdit](const kit::PageContext& page) {
            return new SuppliesScreen(container(), kFacility, canEdit, canEdit, page);
        });
        // The list is missing until the screen has built it, so a test may use it once this
        // returns. The ASSERT macros return without a value, which is why this helper and clickRow
        // are void.
        ASSERT_TRUE(waitUntil([&] { return list(u"suppliesList"_s) != nullptr; }));
    }
    OfficeRowList* list(const QString& name) { return named<OfficeRowList>(name); }
    // The click goes to a point in the viewport and not to a model index, so the row is scrolled
    // to first and its centre has to lie inside the viewport before the mouse event is sent.
    void clickRow(OfficeRowList* rows, int row) {
        rows->scrollTo(rows->model()->index(row, 0));
        ASSERT_TRUE(waitUntil([&] {
            return rows->viewport()->rect().contains(
                rows->visualRect(rows->model()->index(row, 0)).center());
        }));
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {},
                          rows->visualRect(rows->model()->index(row, 0)).center());
    }
    // Types into the form that opened and confirms it.
    QDialog* fill(QDialog* dialog, const std::vector<std::pair<QString, QString>>& typed) {
        // Fields left out of the list keep what they hold, and a new text replaces the old one.
        // Repeated calls on one dialog therefore build on each other, which several tests rely on.
        for (const auto& [key, text] : typed)
            if (!typeText(input(dialog, key), text))
                return nullptr;
        // A non-null result means that the typing and the click worked, not that the form accepted
        // the values. Whether it did shows in refusal() or in the request count.
        return click(findByName<QPushButton>(dialog, u"confirmButton"_s)) ? dialog : nullptr;
    }
    // Gives the text of the form's message line once it is visible, or an empty string when the
    // line is missing or stays hidden until the wait runs out. A line still visible from an
    // earlier refusal ends the wait at once.
    QString refusal(QDialog* dialog) {
        auto* line = findByName<QLabel>(dialog, u"message"_s);
        waitUntil([&] { return line && line->isVisible(); });
        return line && line->isVisible() ? line->text() : QString();
    }
    // Searched from the window and not from the page. It is null while no sheet exists, so callers
    // wait for it or guard against null.
    QWidget* sheet() { return findByName<QWidget>(view.get()->window(), u"supplySheet"_s); }
    // The visible form that the sheet's button opened.
    QDialog* sheetForm(const QString& button) {
        if (!click(findByName<QPushButton>(sheet(), button)))
            return nullptr;
        QDialog* form = nullptr;
        // The forms are told apart from other dialogs by their fields: receive, use and write-off
        // have qty, edit has name. Hidden dialogs are passed over, so a form closed earlier under
        // the same sheet is not taken for the new one.
        waitUntil([&] {
            for (QDialog* d : sheet()->findChildren<QDialog*>())
                if (d->isVisible() && (input(d, u"qty"_s) || input(d, u"name"_s)))
                    form = d;
            return form != nullptr;
        });
        return form;
    }
    // The sheet of the first supply, with its batches shown.
    bool openSheet() {
        // Row 0 is supply 4, whose scripted answer holds two batches; two batch rows therefore
        // mean that the sheet's own request has been answered and painted.
        clickRow(list(u"suppliesList"_s), 0);
        return waitUntil(
            [&] { return sheet() && sheet()->findChildren<QWidget*>(u"batchRow"_s).size() == 2; });
    }
};

// A low supply joins its unit, its level and the low note with dots and gets the warning icon. For
// the other supply those three parts are absent, so its line is empty and no stray dots remain.
TEST_F(StockScreensTest, TheStockRowsAndTheAllClearReport) {
    openSupplies();
    OfficeRowList* supplies = list(u"suppliesList"_s);
    ASSERT_EQ(supplies->rows()->rowCount(), 2);
    const QList<OfficeRow> rows{supplies->rows()->record(0), supplies->rows()->record(1)};
    EXPECT_EQ(rows[0].icon, u"warning_amber"_s);
    // Numbers are expected through Fmt::n so that the test follows the app's own digit format
    // instead of fixing one.
    EXPECT_EQ(rows[0].lines.value(0), u"علبة · حد الطلب "_s + Fmt::n(5) + u" · وصل لحد الطلب"_s);
    EXPECT_EQ(rows[0].trailing, Fmt::n(3));
    EXPECT_EQ(rows[1].icon, u"inventory_2"_s);
    EXPECT_EQ(rows[1].lines.value(0), QString()) << "no unit, no level, not low";
    auto* screen = qobject_cast<SuppliesScreen*>(page());
    screen->showTab(1);
    ASSERT_TRUE(waitUntil([&] { return named<QWidget>(u"reportList"_s) != nullptr; }));
    // The test sets no alert window of its own, and the line then says 30 days.
    // TheAlertWindowTakesOneToAYear scripts 14 and expects 14 in the same sentence.
    EXPECT_TRUE(findByText<QLabel>(page(), u"كل شيء سليم: لا نواقص ولا تشغيلات تنتهي خلال "_s +
                                               Fmt::n(30) + u" يوم."_s));
}

// Three report sections with one entry each become six rows of one list, a heading before each
// entry. The gauze has no batch number, so its line says so in words where the cotton shows A1.
TEST_F(StockScreensTest, TheReportPaintsItsSectionsAcrossTheWidth) {
    openSupplies(true, R"({"data":{
        "expired":[{"id":1,"name":"قطن","batch_no":"A1","qty":2,"expires_on":"2026-05-01"}],
        "expiring":[{"id":2,"name":"شاش","qty":3,"expires_on":"2027-01-02"}],
        "low_stock":[{"id":3,"name":"سرنجات","stock":1,"min_qty":5}]}})");
    // Wide enough that a column of limited width would differ clearly from the full width checked
    // below.
    view->resize(1200, 900);
    auto* screen = qobject_cast<SuppliesScreen*>(page());
    screen->showTab(1);
    ASSERT_TRUE(waitUntil([&] { return list(u"reportList"_s) != nullptr; }));
    OfficeRowList* report = list(u"reportList"_s);
    // What one report row has to show. Headings carry a title alone, so their icon and subtitle
    // are expected to be empty.
    struct Line {
        bool heading;
        QString icon;
        QString title;
        QString subtitle;
    };
    const std::vector<Line> expected = {
        {true, {}, u"تشغيلات منتهية الصلاحية"_s, {}},
        {false, u"event_busy"_s, u"قطن"_s,
         u"A1 · "_s + Fmt::n(2) + u" · انتهت "_s + fmtDayMonthYear(QDate(2026, 5, 1).startOfDay())},
        {true, {}, u"تنتهي خلال "_s + Fmt::n(30) + u" يوم"_s, {}},
        {false, u"hourglass_bottom"_s, u"شاش"_s,
         u"بدون رقم · "_s + Fmt::n(3) + u" · تنتهي "_s +
             fmtDayMonthYear(QDate(2027, 1, 2).startOfDay())},
        {true, {}, u"وصلت لحد الطلب"_s, {}},
        {false, u"warning_amber"_s, u"سرنجات"_s,
         u"المتبقي "_s + Fmt::n(1) + u" من حد الطلب "_s + Fmt::n(5)},
    };
    // Fatal on purpose: the loop indexes expected by the list's row count, so a longer list would
    // read past its end.
    ASSERT_EQ(report->rows()->rowCount(), int(expected.size()));
    for (int i = 0; i < report->rows()->rowCount(); ++i) {
        SCOPED_TRACE(i);
        const OfficeRow& row = report->rows()->record(i);
        EXPECT_EQ(row.heading, expected[size_t(i)].heading);
        EXPECT_EQ(row.icon, expected[size_t(i)].icon);
        EXPECT_EQ(row.title, expected[size_t(i)].title);
        EXPECT_EQ(row.lines.value(0), expected[size_t(i)].subtitle);
    }
    // No centred column: the cards take the window's width but the list's margins.
    auto* cards = qobject_cast<RecordDelegate*>(report->itemDelegate());
    ASSERT_NE(cards, nullptr);
    // The 32 is what the list's margins take from the width. The check against 700 makes sure the
    // viewport really was wide, since the equality alone would also hold in a narrow window.
    EXPECT_EQ(cards->cardWidth(), report->viewport()->width() - 32);
    EXPECT_GT(cards->cardWidth(), 700);

    // A reload changes the rows of the same list.
    server().on(get, suppliesPath + u"/report"_s, Answer::json(json(R"({"data":{
        "low_stock":[{"id":3,"name":"سرنجات","stock":0,"min_qty":5}]}})")));
    // The provider is keyed by the repository, so the same repository has to be read here to
    // invalidate the instance that the screen is watching.
    container().invalidate(stock_data::suppliesReportProvider(
        container().read(suppliesRepositoryProvider(kFacility))));
    // One section with one entry is left, so the six rows shrink to two: the heading at 0 and the
    // supply at 1.
    ASSERT_TRUE(waitUntil([&] { return report->rows()->rowCount() == 2; }));
    // The same pointer shows that the list widget was kept and given new rows, not replaced by
    // another list.
    EXPECT_EQ(list(u"reportList"_s), report);
    EXPECT_EQ(report->rows()->record(1).lines.value(0),
              u"المتبقي "_s + Fmt::n(0) + u" من حد الطلب "_s + Fmt::n(5));
}

// Takes one add dialog through a blank name, a level written as a word and at last a level that
// reads. Neither refusal may send a POST, and the dialog stays open for the next attempt.
TEST_F(StockScreensTest, AReorderLevelThatDoesNotReadIsRefused) {
    server().on(post, suppliesPath, Answer::json(json(R"({"data":{"id":8}})")));
    openSupplies();
    ASSERT_TRUE(click(named(u"addSupplyButton"_s)));
    QDialog* dialog = openDialog(view.get());
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(fill(dialog, {{u"name"_s, u"  "_s}}));
    EXPECT_EQ(refusal(dialog), u"اكتب اسم المستلزم."_s);
    ASSERT_TRUE(fill(dialog, {{u"name"_s, u"قطن"_s}, {u"min_qty"_s, u"خمسة"_s}}));
    EXPECT_EQ(refusal(dialog), u"اكتب حد الطلب عددًا صحيحًا."_s);
    EXPECT_EQ(count(post, suppliesPath), 0);
    // The name typed in the step before still stands, so the level is enough here. The
    // Arabic-Indic digit ٥ is read as a number and goes out as a plain 5.
    ASSERT_TRUE(fill(dialog, {{u"min_qty"_s, u"٥"_s}}));
    ASSERT_TRUE(waitUntil([&] { return count(post, suppliesPath) == 1; }));
    EXPECT_EQ(lastBody(post, suppliesPath), QByteArray(R"({"name":"قطن","min_qty":5})"));
    // The second GET is the stock reloading after the add. The report was loaded once on opening,
    // although its tab was never shown, and has not been asked for again by this point.
    ASSERT_TRUE(waitUntil([&] { return count(get, suppliesPath) == 2; }));
    EXPECT_EQ(count(get, suppliesPath + u"/report"_s), 1) << "the report waits";
}

// Feeds the receive form bad quantities, dates and costs, then completes it, and checks that the
// one POST carries the values that read.
TEST_F(StockScreensTest, TheSheetReceivesOnlyWhatReads) {
    server().on(post, suppliesPath + u"/4/batches"_s, Answer::json(json("{}")));
    openSupplies();
    clickRow(list(u"suppliesList"_s), 0);
    ASSERT_TRUE(waitUntil([&] { return sheet() != nullptr; }));
    ASSERT_TRUE(
        waitUntil([&] { return sheet()->findChildren<QWidget*>(u"batchRow"_s).size() == 2; }));
    // The expired icon belongs to batch 9, and the text for a missing expiry date to batch 10,
    // which has no expires_on.
    EXPECT_NE(findByName<QLabel>(sheet(), u"batchIcon_event_busy"_s), nullptr);
    EXPECT_TRUE(findByText<QLabel>(sheet(), u"بدون تاريخ انتهاء"_s));
    ASSERT_TRUE(click(findByName<QPushButton>(sheet(), u"receiveButton"_s)));
    QDialog* form = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // A visible dialog with a qty field wins over the one found by name, since the loop runs
        // after the lookup.
        form = findByName<QDialog>(sheet(), u"fieldsDialog"_s);
        for (QDialog* d : sheet()->findChildren<QDialog*>())
            if (d->isVisible() && input(d, u"qty"_s))
                form = d;
        return form != nullptr;
    }));
    // The cases share one form and depend on their order. The fifth types ٣, which is accepted as
    // 3, so the message moves on to the date; the seventh gives a date that reads, so it moves on
    // to the cost. Arabic digits pass in the quantity but are refused in the date, and the cost
    // ١٫٥ is refused too.
    const std::vector<std::pair<std::vector<std::pair<QString, QString>>, QString>> refused = {
        {{{u"qty"_s, u"0"_s}}, u"اكتب كمية صحيحة."_s},
        {{{u"qty"_s, u"-3"_s}}, u"اكتب كمية صحيحة."_s},
        {{{u"qty"_s, u"2.5"_s}}, u"اكتب كمية صحيحة."_s},
        {{{u"qty"_s, u"ثلاثة"_s}}, u"اكتب كمية صحيحة."_s},
        {{{u"qty"_s, u"٣"_s}, {u"expires_on"_s, u"٢٠٢٧-٠٥-٠١"_s}},
         u"اكتب التاريخ بهذه الصيغة: 2027-05-01"_s},
        {{{u"expires_on"_s, u"01/05/2027"_s}}, u"اكتب التاريخ بهذه الصيغة: 2027-05-01"_s},
        {{{u"expires_on"_s, u"2027-05-01"_s}, {u"cost"_s, u"غالي"_s}}, u"اكتب التكلفة رقمًا."_s},
        {{{u"cost"_s, u"١٫٥"_s}}, u"اكتب التكلفة رقمًا."_s},
    };
    for (const auto& [typed, message] : refused) {
        SCOPED_TRACE(typed.front().second.toStdString());
        ASSERT_TRUE(fill(form, typed));
        EXPECT_EQ(refusal(form), message);
    }
    EXPECT_EQ(count(post, suppliesPath + u"/4/batches"_s), 0);
    // Quantity 3 and the date 2027-05-01 remain from the cases above; replacing the refused cost
    // is enough for the form to go through.
    ASSERT_TRUE(fill(form, {{u"cost"_s, u"12.5"_s}, {u"batch_no"_s, u"B7"_s}}));
    ASSERT_TRUE(waitUntil([&] { return count(post, suppliesPath + u"/4/batches"_s) == 1; }));
    // The body is compared byte by byte, so the order of its keys counts as well. The batch number
    // comes first although it was typed last.
    EXPECT_EQ(lastBody(post, suppliesPath + u"/4/batches"_s),
              QByteArray(R"({"batch_no":"B7","qty":3,"expires_on":"2027-05-01","cost":12.5})"));
    // The sheet, the stock and the report reload.
    ASSERT_TRUE(waitUntil([&] { return count(get, suppliesPath + u"/4/batches"_s) == 2; }));
    EXPECT_EQ(count(get, suppliesPath), 2);
}

// Opens the write-off form on batch 9, reloads the batches in another order under it, and expects
// the write-off to name batch 9 still.
TEST_F(StockScreensTest, AReloadDuringTheWriteOffKeepsItsBatch) {
    const QString writeOffPath = suppliesPath + u"/4/write-off"_s;
    server().on(post, writeOffPath, Answer::json(json("{}")));
    openSupplies();
    clickRow(list(u"suppliesList"_s), 0);
    ASSERT_TRUE(waitUntil([&] { return sheet() != nullptr; }));
    ASSERT_TRUE(
        waitUntil([&] { return sheet()->findChildren<QWidget*>(u"batchRow"_s).size() == 2; }));
    // The first button belongs to batch 9, because the scripted answer lists that batch first at
    // this point.
    ASSERT_TRUE(click(sheet()->findChildren<QToolButton*>(u"writeOffButton"_s).front()));
    QDialog* form = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QDialog* d : sheet()->findChildren<QDialog*>())
            if (d->isVisible() && input(d, u"qty"_s))
                form = d;
        return form != nullptr;
    }));
    // The reload lists batch 10 first: the rows are built anew under the open form.
    server().on(get, suppliesPath + u"/4/batches"_s,
                Answer::json(json(R"({"data":[{"id":10,"qty":1},
                    {"id":9,"batch_no":"A1","qty":2,"expires_on":"2027-05-01","expired":true}]})")));
    // There are two batch rows before and after the reload, so counting them would succeed at
    // once. The QPointer turns null when the old row is destroyed, which shows that the rows
    // counted afterwards are new ones.
    QPointer<QWidget> before = sheet()->findChildren<QWidget*>(u"batchRow"_s).front();
    // Batches are keyed by repository and supply id together; the 4 is the supply whose sheet is
    // open.
    container().invalidate(
        stock_data::batchesProvider({container().read(suppliesRepositoryProvider(kFacility)), 4}));
    ASSERT_TRUE(waitUntil([&] {
        return before.isNull() && sheet()->findChildren<QWidget*>(u"batchRow"_s).size() == 2;
    }));
    EXPECT_TRUE(form->isVisible());
    ASSERT_TRUE(fill(form, {{u"qty"_s, u"2"_s}}));
    ASSERT_TRUE(waitUntil([&] { return count(post, writeOffPath) == 1; }));
    // Batch 10 now holds the first place, so a form that remembered its row's position would send
    // 10 here.
    EXPECT_EQ(lastBody(post, writeOffPath), QByteArray(R"({"batch_id":9,"qty":2})"))
        << "the batch the form was opened on";
}

// Asks for the delete twice from the same sheet, first going back and then confirming, and expects
// one DELETE in total.
TEST_F(StockScreensTest, ASupplyIsDeletedOnlyOnceConfirmed) {
    server().on(del, suppliesPath + u"/4"_s, Answer::json(json("{}")));
    openSupplies();
    clickRow(list(u"suppliesList"_s), 0);
    ASSERT_TRUE(waitUntil([&] { return sheet() != nullptr; }));
    for (const bool confirm : {false, true}) {
        ASSERT_TRUE(click(findByName<QPushButton>(sheet(), u"deleteSupplyButton"_s)));
        QDialog* question = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            for (QDialog* d : sheet()->findChildren<QDialog*>())
                if (d->isVisible() && findByName<QPushButton>(d, u"confirmButton"_s))
                    question = d;
            return question != nullptr;
        }));
        EXPECT_EQ(dialogTitle(question), u"حذف شرائط سكر؟"_s);
        ASSERT_TRUE(click(
            findByName<QPushButton>(question, confirm ? u"confirmButton"_s : u"backButton"_s)));
        // Gives a request the chance to go out before the count is read; a zero read straight
        // after the click would prove little.
        ASSERT_TRUE(settled());
        if (!confirm) {
            EXPECT_EQ(count(del, suppliesPath + u"/4"_s), 0);
        }
    }
    ASSERT_TRUE(waitUntil([&] { return count(del, suppliesPath + u"/4"_s) == 1; }));
    // The sheet may be gone altogether or still exist hidden; either counts as closed.
    ASSERT_TRUE(waitUntil([&] { return !sheet() || !sheet()->isVisible(); }));
    // The list and the report reload; the deleted supply's batches are not asked for again.
    ASSERT_TRUE(waitUntil([&] {
        return count(get, suppliesPath) == 2 && count(get, suppliesPath + u"/report"_s) == 2;
    }));
    // Forces one more stock load after the delete. If the closed sheet still followed its supply,
    // this reload could make it ask for the batches again; their count stays at the 1 from opening
    // the sheet.
    container().invalidate(
        stock_data::suppliesProvider(container().read(suppliesRepositoryProvider(kFacility))));
    ASSERT_TRUE(waitUntil([&] { return count(get, suppliesPath) == 3; }));
    EXPECT_EQ(count(get, suppliesPath + u"/4/batches"_s), 1);
}

// The edit starts from the supply, refuses a level that does not read and sends all four keys;
// use sends its quantity and note; every form, saved or not, reloads the sheet.
TEST_F(StockScreensTest, TheSupplyEditAndUseForms) {
    server().on(patch, suppliesPath + u"/4"_s, Answer::json(json("{}")));
    server().on(post, suppliesPath + u"/4/use"_s, Answer::json(json("{}")));
    openSupplies();
    ASSERT_TRUE(openSheet());
    EXPECT_NE(findByName<kit::BottomSheet>(view->window(), u"supplyBottomSheet"_s), nullptr);
    QDialog* form = sheetForm(u"editSupplyButton"_s);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(dialogTitle(form), u"تعديل شرائط سكر"_s);
    EXPECT_EQ(input(form, u"name"_s)->text(), u"شرائط سكر"_s);
    EXPECT_EQ(input(form, u"unit"_s)->text(), u"علبة"_s);
    EXPECT_EQ(input(form, u"min_qty"_s)->text(), u"5"_s);
    // The scripted supply has no note, and the field starts empty.
    EXPECT_EQ(input(form, u"note"_s)->text(), QString());
    // A word, a fraction and a number with a thousands separator are each refused whole. For
    // example, 1,000 is taken neither as 1 nor as 1000.
    for (const QString& level : {u"خمسة"_s, u"2.5"_s, u"1,000"_s}) {
        SCOPED_TRACE(level.toStdString());
        ASSERT_TRUE(fill(form, {{u"min_qty"_s, level}}));
        EXPECT_EQ(refusal(form), u"اكتب حد الطلب عددًا صحيحًا."_s);
    }
    // The level ٧ reads, so the blank name is the one thing left to refuse.
    ASSERT_TRUE(fill(form, {{u"name"_s, u" "_s}, {u"min_qty"_s, u"٧"_s}}));
    EXPECT_EQ(refusal(form), u"اكتب اسم المستلزم."_s);
    EXPECT_EQ(count(patch, suppliesPath + u"/4"_s), 0);
    // Empty differs from unreadable: a blank level is sent as 0, and an emptied unit is sent as an
    // empty string, not left out of the body.
    ASSERT_TRUE(fill(form, {{u"name"_s, u"شرائط"_s}, {u"unit"_s, u""_s}, {u"min_qty"_s, u" "_s}}));
    ASSERT_TRUE(waitUntil([&] { return count(patch, suppliesPath + u"/4"_s) == 1; }));
    EXPECT_EQ(lastBody(patch, suppliesPath + u"/4"_s),
              QByteArray(R"({"name":"شرائط","unit":"","min_qty":0,"note":""})"));
    // One load came from opening the sheet and one follows the saved edit. The counts of 3 and 4
    // further down continue from here.
    ASSERT_TRUE(waitUntil([&] { return count(get, suppliesPath + u"/4/batches"_s) == 2; }));

    form = sheetForm(u"consumeButton"_s);
    ASSERT_NE(form, nullptr);
    // The title keeps the old name after the edit because the scripted stock answer still gives
    // it.
    EXPECT_EQ(dialogTitle(form), u"صرف من المخزون — شرائط سكر"_s);
    ASSERT_TRUE(fill(form, {{u"qty"_s, u"0"_s}}));
    EXPECT_EQ(refusal(form), u"اكتب كمية صحيحة."_s);
    ASSERT_TRUE(fill(form, {{u"qty"_s, u"٢"_s}, {u"note"_s, u"للطوارئ"_s}}));
    ASSERT_TRUE(waitUntil([&] { return count(post, suppliesPath + u"/4/use"_s) == 1; }));
    EXPECT_EQ(lastBody(post, suppliesPath + u"/4/use"_s),
              QByteArray(R"({"qty":2,"note":"للطوارئ"})"));
    ASSERT_TRUE(waitUntil([&] { return count(get, suppliesPath + u"/4/batches"_s) == 3; }));

    // Left without saving: the sheet reloads all the same.
    form = sheetForm(u"consumeButton"_s);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(click(findByName<QPushButton>(form, u"backButton"_s)));
    ASSERT_TRUE(waitUntil([&] { return count(get, suppliesPath + u"/4/batches"_s) == 4; }));
    EXPECT_EQ(count(post, suppliesPath + u"/4/use"_s), 1);
}

// Picks a source, then a status, then the same status again, and follows the query string through
// each step. It also checks how a lead without source or status is shown.
TEST_F(StockScreensTest, TheLeadFiltersGoStatusThenSource) {
    server().on(get, leadsPath,
                Answer::json(json(R"({"data":[{"id":1,"name":"منى","phone":"010"}]})")));
    // The booked figure is the sum over the sources, 2 + 1 = 3, and a count written as 1.0 is
    // added like a whole number.
    server().on(get, u"/provider/12/crm/stats"_s,
                Answer::json(json(R"({"data":{"total":7,"booked_by_source":{"a":2,"b":1.0}}})")));
    open([this](const kit::PageContext& page) {
        return new CrmScreen(container(), kFacility, false, page);
    });
    ASSERT_TRUE(waitUntil([&] { return list(u"leadsList"_s) != nullptr; }));
    // The totals come from a request of their own, so the list being there does not mean that they
    // are.
    ASSERT_TRUE(waitUntil([&] { return !texts(u"leadTotals"_s).isEmpty(); }));
    EXPECT_EQ(texts(u"leadTotals"_s),
              QStringList{u"الإجمالي "_s + Fmt::n(7) + u" · حجز "_s + Fmt::n(3)});
    const OfficeRow row = list(u"leadsList"_s)->rows()->record(0);
    // U+2066 and U+2069 isolate the phone number as left-to-right text, so that the Arabic around
    // it does not reorder it. Without a source the lead reads as "أخرى", and without a status as
    // "جديد".
    EXPECT_EQ(row.lines.value(0), u"\u2066010\u2069 · أخرى"_s);
    EXPECT_EQ(row.trailing, u"جديد"_s);
    // The source is clicked before the status, yet the combined query puts the status first: the
    // order is fixed and does not follow the clicks.
    ASSERT_TRUE(click(named(u"source_google"_s)));
    ASSERT_TRUE(click(named(u"status_booked"_s)));
    ASSERT_TRUE(click(named(u"status_booked"_s)));
    // At least three, because clearing the status goes back to a query already sent. The loop
    // below accepts a fourth request but does not demand one.
    ASSERT_TRUE(waitUntil([&] { return server().requestsTo(get, leadsPath).size() >= 3; }));
    ASSERT_TRUE(settled());
    const auto sent = server().requestsTo(get, leadsPath);
    // With no filter there is no query at all, which is not the same as an empty one.
    EXPECT_EQ(sent[0].rawQuery, std::nullopt);
    EXPECT_EQ(sent[1].rawQuery, u"source=google"_s);
    EXPECT_EQ(sent[2].rawQuery, u"status=booked&source=google"_s);
    // The chosen chip again clears its filter alone.
    for (qsizetype i = 3; i < sent.size(); ++i)
        EXPECT_EQ(sent[i].rawQuery, u"source=google"_s);
    auto* screen = qobject_cast<CrmScreen*>(page());
    EXPECT_EQ(screen->statusFilter(), QString());
    EXPECT_EQ(screen->sourceFilter(), u"google"_s);
}

// A name made of spaces counts as missing. The second attempt also shows how the accepted values
// are sent.
TEST_F(StockScreensTest, ALeadNeedsANameAndAPhone) {
    server().on(get, leadsPath, Answer::json(json(R"({"data":[]})")));
    server().on(get, u"/provider/12/crm/stats"_s, Answer::json(json(R"({"data":{}})")));
    server().on(post, leadsPath, Answer::json(json(R"({"data":{"id":3}})")));
    open([this](const kit::PageContext& page) {
        return new CrmScreen(container(), kFacility, true, page);
    });
    ASSERT_TRUE(click(named(u"addLeadButton"_s)));
    QDialog* dialog = openDialog(view.get());
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(typeText(input(dialog, u"name"_s), u"   "_s));
    ASSERT_TRUE(typeText(input(dialog, u"phone"_s), u"010"_s));
    // This dialog saves with saveButton, so fill(), which clicks confirmButton, cannot serve here.
    ASSERT_TRUE(click(findByName<QPushButton>(dialog, u"saveButton"_s)));
    EXPECT_EQ(refusal(dialog), u"اكتب الاسم ورقم الهاتف."_s);
    EXPECT_EQ(count(post, leadsPath), 0);
    ASSERT_TRUE(typeText(input(dialog, u"name"_s), u" منى "_s));
    ASSERT_TRUE(typeText(input(dialog, u"phone"_s), u" ٠١٠ "_s));
    ASSERT_TRUE(click(findByName<QPushButton>(dialog, u"saveButton"_s)));
    ASSERT_TRUE(waitUntil([&] { return count(post, leadsPath) == 1; }));
    // Both values are trimmed, but the phone keeps its Arabic digits, unlike the supply numbers,
    // which are converted. No source was chosen, and facebook is sent.
    EXPECT_EQ(lastBody(post, leadsPath),
              QByteArray(R"({"name":"منى","phone":"٠١٠","source":"facebook"})"));
    ASSERT_TRUE(waitUntil([&] { return count(get, leadsPath) == 2; }));
}

// The window the profile gives shows in the all-clear line; a new one is refused outside 1 to 365
// and, once saved, the profile and the report reload and the message names it.
TEST_F(StockScreensTest, TheAlertWindowTakesOneToAYear) {
    const QString profilePath = u"/provider/12"_s;
    // The GET answers 14 even after the save, so the 30 in the message below cannot come from the
    // reloaded profile.
    server().on(get, profilePath,
                Answer::json(json(R"({"data":{"id":12,"supply_alert_days":14}})")));
    server().on(patch, profilePath,
                Answer::json(json(R"({"data":{"id":12,"supply_alert_days":30}})")));
    openSupplies();
    auto* screen = qobject_cast<SuppliesScreen*>(page());
    // The profile arrives separately from the stock; waiting for it here means that the tab is
    // shown with the window already known.
    ASSERT_TRUE(waitUntil([&] { return screen->alertWindow() == 14; }));
    screen->showTab(1);
    ASSERT_TRUE(waitUntil([&] {
        return findByText<QLabel>(page(), u"كل شيء سليم: لا نواقص ولا تشغيلات تنتهي خلال "_s +
                                              Fmt::n(14) + u" يوم."_s) != nullptr;
    }));
    ASSERT_TRUE(click(named<QToolButton>(u"alertWindowButton"_s)));
    QDialog* form = openDialog(view.get());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(dialogTitle(form), u"التحذير قبل انتهاء الصلاحية بكام يوم؟"_s);
    EXPECT_EQ(input(form, u"days"_s)->text(), u"14"_s);
    // 0 and 366 lie just outside the range on either side. A blank is refused here, whereas a
    // blank reorder level is taken as 0.
    for (const QString& days : {u"0"_s, u"366"_s, u"شهر"_s, u" "_s}) {
        SCOPED_TRACE(days.toStdString());
        ASSERT_TRUE(fill(form, {{u"days"_s, days}}));
        EXPECT_EQ(refusal(form), u"اكتب عددًا من ١ إلى ٣٦٥ يومًا."_s);
    }
    EXPECT_EQ(count(patch, profilePath), 0);
    // Taken before the save and compared by difference, so the test does not depend on how often
    // the report has loaded up to now.
    const int reports = count(get, suppliesPath + u"/report"_s);
    ASSERT_TRUE(fill(form, {{u"days"_s, u"٣٠"_s}}));
    ASSERT_TRUE(waitUntil([&] { return count(patch, profilePath) == 1; }));
    EXPECT_EQ(lastBody(patch, profilePath), QByteArray(R"({"supply_alert_days":30})"));
    ASSERT_TRUE(waitUntil([&] {
        return message() ==
               u"التنبيه اليومي هيعرض التشغيلات اللي تنتهي خلال "_s + Fmt::n(30) + u" يوم."_s;
    }));
    ASSERT_TRUE(waitUntil([&] {
        return count(get, profilePath) == 2 &&
               count(get, suppliesPath + u"/report"_s) == reports + 1;
    }));
}

// Without the edit and alert rights the stock only shows: no add, no alert window, and the sheet
// has no buttons.
TEST_F(StockScreensTest, WithoutTheRightsTheStockOnlyShows) {
    openSupplies(false);
    EXPECT_EQ(named(u"addSupplyButton"_s), nullptr);
    EXPECT_EQ(named(u"alertWindowButton"_s), nullptr);
    // The sheet still opens and lists its batches; what goes missing is the actions.
    ASSERT_TRUE(openSheet());
    for (const QString& button :
         {u"receiveButton"_s, u"consumeButton"_s, u"editSupplyButton"_s, u"deleteSupplyButton"_s})
        EXPECT_EQ(findByName<QPushButton>(sheet(), button), nullptr) << button.toStdString();
    EXPECT_TRUE(sheet()->findChildren<QToolButton*>(u"writeOffButton"_s).isEmpty());
}

// The doubles exist before the harness that is built with them.
struct LeadDoubles {
    // Shared between the test and the app: what a test scripts on this picker is what the screen's
    // import gets.
    std::shared_ptr<kit::FakeFilePicker> picker = std::make_shared<kit::FakeFilePicker>();
};

// The leads screen with one lead; canDelete as the role gives it.
class LeadSheetTest : protected LeadDoubles, public StockScreensTest {
protected:
    LeadSheetTest() : StockScreensTest(doubles()) {}
    std::vector<kit::Override> doubles() {
        // Replaces the app's file picker with the scripted one, so that an import opens no system
        // dialog. Each new app needs this override passed to it again.
        return {filePickerProvider.overrideWithValue(std::shared_ptr<kit::FilePicker>(picker))};
    }
    void openLeads(bool canDelete) {
        server().on(get, leadsPath, Answer::json(json(R"({"data":[{"id":1,"name":"منى",
            "phone":"010","status":"contacted","notes":"تتصل بعد الظهر"}]})")));
        server().on(get, u"/provider/12/crm/stats"_s, Answer::json(json(R"({"data":{}})")));
        open([this, canDelete](const kit::PageContext& page) {
            return new CrmScreen(container(), kFacility, canDelete, page);
        });
        ASSERT_TRUE(waitUntil([&] { return list(u"leadsList"_s) != nullptr; }));
        // The list can exist before its rows do, and leadSheet() clicks row 0, so the row is
        // waited for as well.
        ASSERT_TRUE(waitUntil([&] { return list(u"leadsList"_s)->rows()->rowCount() == 1; }));
    }
    // The choice sheet once it has come to rest.
    kit::BottomSheet* choiceSheet() {
        kit::BottomSheet* sheet = nullptr;
        waitUntil([&] {
            // Cleared on each poll, so a sheet that was ready a moment ago but has closed since is
            // not returned. Sheets share the name choiceSheet, which is why being open and at rest
            // decides.
            sheet = nullptr;
            for (auto* s : view->window()->findChildren<kit::BottomSheet*>(u"choiceSheet"_s))
                if (s->isOpen() && s->isSettled())
                    sheet = s;
            return sheet != nullptr;
        });
        return sheet;
    }
    // Opens the actions of the first lead; null when no sheet comes to rest in time.
    kit::BottomSheet* leadSheet() {
        clickRow(list(u"leadsList"_s), 0);
        return choiceSheet();
    }
    // Leaves out the load made on opening, so it is meaningful after one openLeads() on the
    // current app.
    int leadReloads() { return count(get, leadsPath) - 1; }
};

// Opens the lead's sheet with and without the delete right. The heading is the same both times,
// while the delete action is listed last or not at all.
TEST_F(LeadSheetTest, TheSheetShowsTheLeadAndItsActions) {
    for (const bool canDelete : {true, false}) {
        SCOPED_TRACE(canDelete);
        openLeads(canDelete);
        kit::BottomSheet* sheet = leadSheet();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(texts(sheet, u"choiceHeadingTitle"_s), QStringList{u"منى"_s});
        EXPECT_EQ(texts(sheet, u"choiceHeadingSubtitle"_s), QStringList{u"\u2066010\u2069"_s});
        EXPECT_EQ(texts(sheet, u"choiceHeadingEnd"_s), QStringList{u"تم التواصل"_s});
        EXPECT_EQ(texts(sheet, u"choiceHeadingNote"_s), QStringList{u"تتصل بعد الظهر"_s});
        QStringList actions;
        for (QLabel* label : sheet->findChildren<QLabel*>(u"choiceTitle"_s))
            actions.append(label->text());
        QStringList expected{u"تسجيل تواصل الآن"_s, u"تغيير الحالة"_s};
        if (canDelete)
            expected.append(u"حذف العميل"_s);
        EXPECT_EQ(actions, expected);
        // The second pass needs a new app to start from. GoogleTest calls TearDown again after the
        // test body, so an app has to be in place when the loop ends too.
        TearDown();
        app.emplace();
    }
}

// Runs contact, status change and delete one after another on one lead. The sheet closes with each
// action and is opened anew, and the reload count rises from 1 to 3 along the way.
TEST_F(LeadSheetTest, EachActionSendsOnceAndReloads) {
    const QString leadPath = leadsPath + u"/1"_s;
    server().on(post, leadPath + u"/contact"_s, Answer::json(json("{}")));
    server().on(patch, leadPath, Answer::json(json("{}")));
    server().on(del, leadPath, Answer::json(json("{}")));
    openLeads(true);

    // A contact, with its note.
    kit::BottomSheet* sheet = leadSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(click(findByName<QAbstractButton>(sheet, u"logContactAction"_s)));
    QDialog* form = openDialog(view.get());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(dialogTitle(form), u"تسجيل تواصل مع منى"_s);
    ASSERT_TRUE(fill(form, {{u"note"_s, u"ستحجز غدًا"_s}}));
    ASSERT_TRUE(waitUntil([&] { return count(post, leadPath + u"/contact"_s) == 1; }));
    EXPECT_EQ(lastBody(post, leadPath + u"/contact"_s), QByteArray(R"({"note":"ستحجز غدًا"})"));
    ASSERT_TRUE(waitUntil([&] { return leadReloads() == 1; }));

    // The status, sent though it is the current one.
    sheet = leadSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(click(findByName<QAbstractButton>(sheet, u"changeStatusAction"_s)));
    // The status choices open under the same name as the lead's sheet. Waiting for the first to
    // close keeps choiceSheet() from returning it in place of the second.
    ASSERT_TRUE(waitUntil([&] { return !sheet->isOpen(); }));
    kit::BottomSheet* statuses = choiceSheet();
    ASSERT_NE(statuses, nullptr);
    EXPECT_EQ(texts(statuses, u"choiceHeadingTitle"_s), QStringList{u"تغيير الحالة"_s});
    EXPECT_EQ(statuses->findChildren<QLabel*>(u"choiceTitle"_s).size(), 5);
    ASSERT_TRUE(click(findByName<QAbstractButton>(statuses, u"status_contacted"_s)));
    ASSERT_TRUE(waitUntil([&] { return count(patch, leadPath) == 1; }));
    EXPECT_EQ(lastBody(patch, leadPath), QByteArray(R"({"status":"contacted"})"));
    ASSERT_TRUE(waitUntil([&] { return leadReloads() == 2; }));

    // The delete asks first: "رجوع" sends nothing.
    for (const bool confirm : {false, true}) {
        sheet = leadSheet();
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(click(findByName<QAbstractButton>(sheet, u"deleteLeadAction"_s)));
        QDialog* question = openDialog(view.get());
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(dialogTitle(question), u"حذف منى؟"_s);
        EXPECT_TRUE(findByText<QLabel>(question, u"سيُحذف العميل من قائمة المتابعة نهائيًا."_s));
        ASSERT_TRUE(click(
            findByName<QPushButton>(question, confirm ? u"confirmButton"_s : u"backButton"_s)));
        ASSERT_TRUE(waitUntil([&] { return !question->isVisible(); }));
        // The sheet's action ends once the question's answer has come back to it.
        ASSERT_TRUE(settled());
    }
    ASSERT_TRUE(waitUntil([&] { return count(del, leadPath) == 1; }));
    // Contact, status and the confirmed delete make three reloads; going back from the question
    // adds none.
    ASSERT_TRUE(waitUntil([&] { return leadReloads() == 3; }));
    EXPECT_EQ(count(del, leadPath), 1);
}

// A reload while the delete question is open leaves the question; what is confirmed is still sent,
// once, for the lead the question was asked about.
TEST_F(LeadSheetTest, AReloadDuringTheDeleteQuestionKeepsItsLead) {
    const QString leadPath = leadsPath + u"/1"_s;
    server().on(del, leadPath, Answer::json(json("{}")));
    openLeads(true);
    kit::BottomSheet* sheet = leadSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(click(findByName<QAbstractButton>(sheet, u"deleteLeadAction"_s)));
    QDialog* question = openDialog(view.get());
    ASSERT_NE(question, nullptr);
    // The baseline for the refresh below, which has to add exactly one GET.
    const int gets = count(get, leadsPath);
    qobject_cast<CrmScreen*>(page())->refresh();
    ASSERT_TRUE(waitUntil([&] { return count(get, leadsPath) == gets + 1; }));
    // Lets the reloaded leads reach the screen while the question is open; the visibility check
    // after it depends on that having happened.
    ASSERT_TRUE(settled());
    EXPECT_TRUE(question->isVisible());
    ASSERT_TRUE(click(findByName<QPushButton>(question, u"confirmButton"_s)));
    ASSERT_TRUE(waitUntil([&] { return count(del, leadPath) == 1; }));
    // A second DELETE would have time to show before the count is read again.
    ASSERT_TRUE(settled());
    EXPECT_EQ(count(del, leadPath), 1);
}

// The first row leaves the source to the file; the result names what was added and skipped.
TEST_F(LeadSheetTest, AnImportLeavesTheSourceToTheFileAndTellsItsResult) {
    // One import: the row to pick in the source sheet, the source expected in the request, the
    // server's answer and the result dialog's texts. An empty source means that the request must
    // carry no source part.
    struct Case {
        const char* name;
        QString row;
        std::optional<QString> source;
        const char* answer;
        QString title;
        QString text;
    };
    // Without a skipped list the dialog says that the whole file was added. With two skipped
    // entries it counts them, Fmt::n(2), and lists each on a line of its own after a bullet.
    const std::vector<Case> cases = {
        {"source in the file", u"sourceInFile"_s, std::nullopt, R"({"data":{"imported":3}})",
         u"أُضيف "_s + Fmt::n(3) + u" عميل"_s, u"كل الصفوف في الملف أُضيفت."_s},
        {"a chosen source", u"importSource_google"_s, u"google"_s,
         R"({"data":{"imported":1,"skipped":["سطر 2","سطر 5"]}})",
         u"أُضيف "_s + Fmt::n(1) + u" عميل"_s, Fmt::n(2) + u" صف لم يُضف:\n• سطر 2\n• سطر 5"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Scripted before the import is clicked. The result texts follow the server's scripted
        // answer, not this file's content.
        picker->script({{u"leads.csv"_s, QByteArray("name,phone\n010\n")}});
        server().on(post, leadsPath + u"/import"_s, Answer::json(json(c.answer)));
        openLeads(true);
        ASSERT_TRUE(click(named(u"importLeadsButton"_s)));
        kit::BottomSheet* sources = choiceSheet();
        ASSERT_NE(sources, nullptr);
        EXPECT_EQ(texts(sources, u"choiceHeadingTitle"_s),
                  QStringList{u"استيراد عملاء من ملف — من أي منصة؟"_s});
        ASSERT_TRUE(click(findByName<QAbstractButton>(sources, c.row)));
        QDialog* result = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            result = findByName<QDialog>(view->window(), u"importResult"_s);
            return result && result->isVisible();
        }));
        ASSERT_TRUE(waitUntil([&] { return leadReloads() == 1; }));
        EXPECT_EQ(dialogTitle(result), c.title);
        EXPECT_EQ(texts(result, u"importSkipped"_s), QStringList{c.text});
        // Each case runs in a new app, so the first recorded import is the one this case made.
        const RecordedRequest sent = server().requestsTo(post, leadsPath + u"/import"_s).front();
        QStringList parts;
        for (const RecordedPart& part : sent.parts)
            parts.append(part.name);
        const QStringList expected =
            c.source ? QStringList{u"source"_s, u"file"_s} : QStringList{u"file"_s};
        // The order of the parts is checked too: the source goes before the file, and the byte
        // check below reads it from the front.
        EXPECT_EQ(parts, expected);
        if (c.source) {
            EXPECT_EQ(sent.parts.front().bytes, c.source->toUtf8());
        }
        ASSERT_TRUE(click(findByName<QPushButton>(result, u"okButton"_s)));
        TearDown();
        // The override is passed again, because the next case scripts the same picker and the new
        // app has to use it.
        app.emplace(doubles());
    }
}

} // namespace
} // namespace zuvo::test
