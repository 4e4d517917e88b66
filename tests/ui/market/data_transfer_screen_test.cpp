/*
 * Tests the screen that exports and imports a provider's data sets, with a scripted server and
 * fakes for the file picker and the URL opener. openScreen registers the list of sets, pushes the
 * screen and waits for both cards; a test then clicks, waits for the request or dialog, and
 * compares the bodies sent, the links opened and the messages shown. Replies must be registered
 * and the picker scripted before the click that uses them. Tests that loop over separate cases
 * call restart between rounds, which rebuilds the application but keeps the same fakes.
 */
#include "core/src/fmt/fmt.h"
#include "kit/platform/file_picker.h"
#include "kit/platform/url_opener.h"
#include "kit/widgets/bottom_sheet.h"
#include "tests/support/widgets/widget_helpers.h"
#include "tests/ui/market/market_fixture.h"
#include "ui/src/common/busy_button.h"
#include "ui/src/common/date_range_dialog.h"
#include "ui/src/common/file_picker_provider.h"
#include "ui/src/market/data_transfer_screen.h"

#include "core/src/platform_providers.h"

#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolButton>

#include <vector>

namespace zuvo::test {
namespace {

const QString setsPath = u"/provider/12/data-sets"_s;
const QString importPath = u"/provider/12/data-sets/tests/import"_s;
const QString linkPath = u"/provider/12/data-sets/tests/export-link"_s;

// Two sets that differ in what they allow: "tests" can be imported and has columns, while "sales"
// is dated and leaves out the import flag. Card 0 and card 1 in the tests follow this order.
const char* sets = R"({"data":[
    {"key":"tests","label":"التحاليل","import":true,
     "columns":[{"header":"الاسم","required":true},{"header":"السعر"}]},
    {"key":"sales","label":"المبيعات","dated":true,"columns":[]}]})";

// The doubles exist before the harness that is built with them.
struct TransferDoubles {
    std::shared_ptr<kit::FakeFilePicker> picker = std::make_shared<kit::FakeFilePicker>();
    std::shared_ptr<kit::FakeUrlOpener> opener = std::make_shared<kit::FakeUrlOpener>();
};

// Base classes are constructed in the order listed, so TransferDoubles has to stay first: the
// constructor calls doubles(), which reads picker and opener, before PageFixture is built.
class DataTransferTest : protected TransferDoubles, public PageFixture {
protected:
    DataTransferTest() : PageFixture(doubles()) {}

    std::vector<kit::Override> doubles() {
        // The providers get the interface type, while the fixture keeps the concrete fakes, so
        // that a test can script the picker and read what was opened.
        return {filePickerProvider.overrideWithValue(std::shared_ptr<kit::FilePicker>(picker)),
                urlOpenerProvider.overrideWithValue(std::shared_ptr<kit::UrlOpener>(opener))};
    }
    // A fresh start for the next case of a table, with the same doubles.
    void restart() {
        // Called by hand here, and once more by the framework when the test ends, so TearDown has
        // to work on the application rebuilt below as well.
        TearDown();
        app.emplace(doubles());
    }

    void openScreen() {
        server().on(get, setsPath, Answer::json(json(sets)));
        push([this](const kit::PageContext& page) {
            return new DataTransferScreen(container(), kFacility, page);
        });
        // Waits for both labels because the cards exist only after the server's answer has been
        // handled. If the wait fails, the assertion leaves openScreen but not the test that called
        // it.
        ASSERT_TRUE(waitUntil([&] { return texts(u"setLabel"_s).size() == 2; }));
    }
    // QList::value returns null for an index out of range, so a missing card gives a null pointer
    // rather than an out-of-bounds read.
    QWidget* card(int index) { return page()->findChildren<QWidget*>(u"setCard"_s).value(index); }
    // The export sheet once it has come to rest.
    kit::BottomSheet* exportSheet() {
        kit::BottomSheet* sheet = nullptr;
        waitUntil([&] {
            // Searched from the window, not from the page, and looked up again on each poll
            // because the sheet appears some time after the click.
            sheet = findByName<kit::BottomSheet>(view->window(), u"exportSheet"_s);
            return sheet && sheet->isOpen() && sheet->isSettled();
        });
        return sheet && sheet->isOpen() ? sheet : nullptr;
    }
    BusyButton* importButton() { return findByName<BusyButton>(card(0), u"importButton"_s); }
};

TEST_F(DataTransferTest, EachSetShowsItsColumnsAndItsButtons) {
    openScreen();
    // The star marks the required column: the first column has "required" in the reply and the
    // second does not.
    EXPECT_EQ(texts(u"setColumns"_s).value(0), u"الاسم *، السعر"_s);
    EXPECT_NE(findByName<QPushButton>(card(0), u"exportButton"_s), nullptr);
    EXPECT_NE(importButton(), nullptr);
    EXPECT_NE(findByName<QPushButton>(card(0), u"templateButton"_s), nullptr);
    EXPECT_NE(findByName<QPushButton>(card(1), u"exportButton"_s), nullptr);
    // Without the import flag a set loses the template button together with the import button;
    // only the export remains.
    EXPECT_EQ(findByName<QPushButton>(card(1), u"importButton"_s), nullptr);
    EXPECT_EQ(findByName<QPushButton>(card(1), u"templateButton"_s), nullptr);
}

TEST_F(DataTransferTest, ALinkOpensOnlyAsAWebLink) {
    struct Case {
        const char* url;
        bool opens;
    };
    for (const Case& c : {Case{"https://files.test/t.xlsx", true},
                          Case{"javascript:alert(1)", false}, Case{"file:///etc/passwd", false}}) {
        SCOPED_TRACE(c.url);
        // restart keeps the same opener, so links opened in an earlier round would still be listed
        // here.
        opener->opened.clear();
        // The reply is pieced together around the case's address, giving an object whose single
        // "url" field holds it.
        server().on(post, linkPath,
                    Answer::json(json((std::string(R"({"url":")") + c.url + "\"}").c_str())));
        openScreen();
        ASSERT_TRUE(click(findByName<QPushButton>(card(0), u"templateButton"_s)));
        ASSERT_TRUE(waitUntil([&] { return count(post, linkPath) == 1; }));
        EXPECT_EQ(lastBody(post, linkPath), QByteArray(R"({"format":"xlsx","template":true})"));
        if (c.opens) {
            ASSERT_TRUE(waitUntil([&] { return opener->opened.size() == 1; }));
            EXPECT_EQ(opener->opened.front(), QUrl(QString::fromUtf8(c.url)));
        } else {
            // Waiting for the message first shows that the reply was handled; an empty list read
            // before that would prove nothing.
            ASSERT_TRUE(waitUntil([&] { return !message().isEmpty(); }));
            EXPECT_TRUE(opener->opened.isEmpty());
        }
        restart();
    }
}

// The link is the user's download: it opens though its card went away during the request.
TEST_F(DataTransferTest, ALinkOpensAfterItsCardWentAway) {
    // The delay leaves time to close the screen after the request has gone out and before its
    // answer arrives.
    server().on(post, linkPath,
                Answer::json(json(R"({"url":"https://files.test/t.xlsx"})"))
                    .after(std::chrono::milliseconds(300)));
    openScreen();
    QPointer<QWidget> gone = card(0);
    ASSERT_TRUE(click(findByName<QPushButton>(card(0), u"templateButton"_s)));
    ASSERT_TRUE(waitUntil([&] { return count(post, linkPath) == 1; }));
    router->pop();
    // The QPointer turns null when the card is destroyed, so the wait below starts only once the
    // widget that began the request no longer exists.
    ASSERT_TRUE(waitUntil([&] { return gone.isNull(); }));
    ASSERT_TRUE(waitUntil([&] { return opener->opened.size() == 1; }));
    EXPECT_EQ(opener->opened.front(), QUrl(u"https://files.test/t.xlsx"_s));
}

TEST_F(DataTransferTest, AnExportWithoutDatesSendsItsFormat) {
    server().on(post, linkPath, Answer::json(json(R"({"url":"https://files.test/t.csv"})")));
    openScreen();
    ASSERT_TRUE(click(findByName<QPushButton>(card(0), u"exportButton"_s)));
    kit::BottomSheet* sheet = exportSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(texts(sheet, u"exportTitle"_s), QStringList{u"تصدير التحاليل"_s});
    EXPECT_EQ(findByName<QWidget>(sheet, u"rangeRow"_s), nullptr) << "not a dated set";
    EXPECT_EQ(findByName<QPushButton>(sheet, u"backButton"_s), nullptr);
    auto* download = findByName<QPushButton>(sheet, u"downloadButton"_s);
    ASSERT_NE(download, nullptr);
    EXPECT_EQ(download->text(), u"تحميل"_s);
    EXPECT_FALSE(download->icon().isNull());
    // Picks a format other than the one sent by default: the dated export below touches no format
    // button and sends xlsx.
    ASSERT_TRUE(click(findByName<QPushButton>(sheet, u"format_csv"_s)));
    ASSERT_TRUE(click(download));
    ASSERT_TRUE(waitUntil([&] { return opener->opened.size() == 1; }));
    EXPECT_EQ(lastBody(post, linkPath), QByteArray(R"({"format":"csv"})"));
}

// A dated set's row opens the picker wherever it is tapped; its end shows a calendar until a
// period is chosen, then the button that removes it.
TEST_F(DataTransferTest, ADatedExportSendsItsPeriod) {
    const QString salesLink = u"/provider/12/data-sets/sales/export-link"_s;
    server().on(post, salesLink, Answer::json(json(R"({"url":"https://files.test/s.xlsx"})")));
    openScreen();
    // Two rounds on the same screen: the first chooses a period and removes it again, the second
    // keeps it. The screen isn't restarted, so the second sheet must open with no period left over
    // from the first.
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        ASSERT_TRUE(click(findByName<QPushButton>(card(1), u"exportButton"_s)));
        QPointer<kit::BottomSheet> sheet = exportSheet();
        ASSERT_NE(sheet, nullptr);
        auto* row = findByName<QAbstractButton>(sheet, u"rangeRow"_s);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(texts(sheet, u"rangeText"_s), QStringList{u"كل الفترات"_s});
        EXPECT_TRUE(findByName<QLabel>(sheet, u"rangeCalendar"_s)->isVisible());
        EXPECT_FALSE(findByName<QToolButton>(sheet, u"clearRangeButton"_s)->isVisible());
        // A tap at the row's far end, away from its text.
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(4, row->height() / 2));
        auto* picker = qobject_cast<DateRangeDialog*>(openDialog(view.get()));
        ASSERT_NE(picker, nullptr);
        // Both days are counted back from today, so they are in the past whenever the test runs.
        // If today is the 20th, the period runs from the 10th to the 17th.
        const QDate first = QDate::currentDate().addDays(-10);
        const QDate last = QDate::currentDate().addDays(-3);
        auto* days = picker->calendar()->findChild<QTableView*>();
        for (const QDate day : {first, last}) {
            picker->calendar()->setSelectedDate(day);
            // setSelectedDate only moves the selection. Return, pressed in the calendar's inner
            // table, activates the day as a user would, once for the first day and once for the
            // last.
            QTest::keyClick(days, Qt::Key_Return);
        }
        ASSERT_TRUE(click(picker->findChild<QPushButton*>(u"dateRangeSave"_s)));
        ASSERT_TRUE(waitUntil([&] {
            return texts(sheet, u"rangeText"_s) ==
                   QStringList{Fmt::day(first.startOfDay()) + u" إلى "_s +
                               Fmt::day(last.startOfDay())};
        }));
        EXPECT_FALSE(findByName<QLabel>(sheet, u"rangeCalendar"_s)->isVisible());
        auto* clear = findByName<QToolButton>(sheet, u"clearRangeButton"_s);
        ASSERT_TRUE(clear->isVisible());
        if (!keep) {
            ASSERT_TRUE(click(clear));
            EXPECT_EQ(texts(sheet, u"rangeText"_s), QStringList{u"كل الفترات"_s});
        }
        ASSERT_TRUE(click(findByName<QPushButton>(sheet, u"downloadButton"_s)));
        // The count runs on across the rounds because nothing resets the server between them,
        // hence 1 and then 2.
        ASSERT_TRUE(waitUntil([&] { return count(post, salesLink) == (keep ? 2 : 1); }));
        // The fragment starts with a comma so that it fits after the format. Without a period it
        // is replaced by nothing, so the body must have no "from" or "to" at all, not empty ones.
        const QByteArray period = R"(,"from":")" + first.toString(Qt::ISODate).toUtf8() +
                                  R"(","to":")" + last.toString(Qt::ISODate).toUtf8() + "\"";
        EXPECT_EQ(lastBody(post, salesLink),
                  QByteArray(R"({"format":"xlsx")") + (keep ? period : QByteArray()) + "}");
        // The sheet must be gone before the next round, or exportSheet could find the old one
        // instead of the new.
        ASSERT_TRUE(waitUntil([&] { return sheet.isNull(); }));
    }
}

// Left without "تحميل" (Escape, as a tap outside or a drag down), the sheet exports nothing.
TEST_F(DataTransferTest, AnExportSheetLeftExportsNothing) {
    openScreen();
    ASSERT_TRUE(click(findByName<QPushButton>(card(0), u"exportButton"_s)));
    QPointer<kit::BottomSheet> sheet = exportSheet();
    ASSERT_NE(sheet, nullptr);
    QTest::keyClick(sheet, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return sheet.isNull(); }));
    // Read only after the sheet has been destroyed, when leaving it has run its course.
    EXPECT_EQ(count(post, linkPath), 0);
    EXPECT_TRUE(findByName<QPushButton>(card(0), u"exportButton"_s)->isEnabled());
}

TEST_F(DataTransferTest, TheImportChecksFirstThenSendsTheSameBytes) {
    // Queued replies are used in order: this one answers the check and the next one answers the
    // save. They differ on purpose in "updated", 2 against 1, so the texts below show which reply
    // each came from.
    server().queue(post, importPath,
                   Answer::json(json(R"({"data":{"rows":4,"created":3,"updated":2,"skipped":1,
                       "errors":[{"line":4,"message":"السعر ناقص"}]}})")));
    server().queue(
        post, importPath,
        Answer::json(json(R"({"data":{"rows":4,"created":3,"updated":1,"skipped":1}})")));
    picker->script({{u"tests.xlsx"_s, QByteArray("PK-bytes")}});
    openScreen();
    ASSERT_TRUE(click(importButton()));
    QDialog* review = nullptr;
    // A short 50 ms look for the dialog is repeated inside the wait, and the result is kept in
    // review for the checks that follow.
    ASSERT_TRUE(waitUntil(
        [&] { return (review = openDialog(view.get(), std::chrono::milliseconds(50))); }));
    EXPECT_TRUE(importButton()->isBusy()) << "one import at a time";
    EXPECT_EQ(review->width(), 460);
    EXPECT_EQ(texts(review, u"reviewCounts"_s),
              QStringList{u"4 سطر: 3 جديد، 2 تحديث، 1 لن يُحفظ."_s});
    EXPECT_EQ(texts(review, u"reviewError"_s), QStringList{u"السطر 4: السعر ناقص"_s});
    auto* save = findByName<QPushButton>(review, u"saveImportButton"_s);
    ASSERT_NE(save, nullptr);
    // The button counts the rows that would be saved: 3 created plus 2 updated makes 5, with the
    // skipped row left out.
    EXPECT_EQ(save->text(), u"احفظ 5 سطر"_s);
    ASSERT_TRUE(click(save));
    ASSERT_TRUE(waitUntil([&] { return !message().isEmpty(); }));
    // Taken from the second reply, which updated one row, and not from the two that the check had
    // foreseen.
    EXPECT_EQ(message(), u"حُفظ 3 جديد و1 تحديث."_s);
    const auto sent = server().requestsTo(post, importPath);
    ASSERT_EQ(sent.size(), 2);
    // The first part of the form tells the two requests apart: "1" for the check that saves
    // nothing yet and "0" for the save. The file itself is the second part.
    EXPECT_EQ(sent[0].parts.value(0).bytes, QByteArray("1"));
    EXPECT_EQ(sent[1].parts.value(0).bytes, QByteArray("0"));
    EXPECT_EQ(sent[0].parts.value(1).bytes, QByteArray("PK-bytes"));
    EXPECT_EQ(sent[1].parts.value(1).bytes, sent[0].parts.value(1).bytes);
    EXPECT_EQ(picker->requests.front().title, u"اختر ملف التحاليل"_s);
    // The button is released only when the whole import is over, after having stayed busy
    // throughout the review.
    ASSERT_TRUE(waitUntil([&] { return !importButton()->isBusy(); }));
}

TEST_F(DataTransferTest, AReviewWithNothingToSaveOffersOnlyBack) {
    QString errors;
    // Builds 120 error objects, with a comma before each but the first so that the array stays
    // valid JSON.
    for (int line = 1; line <= 120; ++line)
        errors += (line > 1 ? u","_s : QString()) + u"{\"line\":%1,\"message\":\"x\"}"_s.arg(line);
    server().on(
        post, importPath,
        Answer::json(json(
            (u"{\"data\":{\"rows\":120,\"created\":0,\"updated\":0,\"skipped\":120,\"errors\":["_s +
             errors + u"]}}"_s)
                .toUtf8()
                .constData())));
    picker->script({{u"t.csv"_s, QByteArray("a")}});
    openScreen();
    ASSERT_TRUE(click(importButton()));
    QDialog* review = openDialog(view.get());
    ASSERT_NE(review, nullptr);
    // With 0 created and 0 updated there is nothing to save, so the button is left out rather than
    // disabled.
    EXPECT_EQ(findByName<QPushButton>(review, u"saveImportButton"_s), nullptr);
    // The review lists at most 50 of the 120 errors, which bounds the number of labels it has to
    // build.
    EXPECT_EQ(review->findChildren<QLabel*>(u"reviewError"_s).size(), 50);
    ASSERT_TRUE(click(findByName<QPushButton>(review, u"backButton"_s)));
    ASSERT_TRUE(waitUntil([&] { return !importButton()->isBusy(); }));
    EXPECT_EQ(count(post, importPath), 1) << "going back sends nothing more";
}

// The limit is inclusive: a file of exactly kMaxImportBytes is sent for checking, while one byte
// more is refused with a message and without a request.
TEST_F(DataTransferTest, TheSizeLimitIncludesTenMegabytes) {
    for (const qint64 size :
         {data_transfer_screen::kMaxImportBytes, data_transfer_screen::kMaxImportBytes + 1}) {
        SCOPED_TRACE(size);
        // Only "rows" is given, so the review must also open when the other counts and the errors
        // are absent from the reply.
        server().on(post, importPath, Answer::json(json(R"({"data":{"rows":0}})")));
        picker->script({{u"big.csv"_s, QByteArray(size, 'a')}});
        openScreen();
        ASSERT_TRUE(click(importButton()));
        if (size == data_transfer_screen::kMaxImportBytes) {
            // The longer limit leaves time for the full-size file to be uploaded.
            ASSERT_TRUE(
                waitUntil([&] { return count(post, importPath) == 1; }, std::chrono::seconds(20)));
            QDialog* review = openDialog(view.get());
            ASSERT_NE(review, nullptr);
            ASSERT_TRUE(click(findByName<QPushButton>(review, u"backButton"_s)));
        } else {
            ASSERT_TRUE(waitUntil([&] { return !message().isEmpty(); }));
            EXPECT_EQ(message(), u"الملف أكبر من 10 ميجا. قسّمه إلى ملفات أصغر."_s);
            EXPECT_EQ(count(post, importPath), 0);
        }
        ASSERT_TRUE(waitUntil([&] { return !importButton()->isBusy(); }));
        // Gives the next round a request count of zero; otherwise the upload of the accepted file
        // would still be counted when the oversized one is checked.
        restart();
    }
}

} // namespace
} // namespace zuvo::test
