/*
 * Tests the bottom sheet that uploads result files for an order, and the three helpers that give
 * its default title, its size texts and its media types. A sheet test scripts a fake file picker,
 * clicks through the sheet and checks its rows, the message bar and the requests the test server
 * recorded. open() keeps the running task and a guarded pointer to the sheet; result() waits for
 * that task and uses it up, and TearDown() finishes one that is left over. Reading and sending are
 * asynchronous, so most steps wait for a visible effect.
 */
#include "ui/src/provider_orders/result_upload_sheet.h"

#include "core/src/providers_orders.h"
#include "kit/platform/file_picker.h"
#include "kit/widgets/bottom_sheet.h"
#include "tests/support/core/app_harness.h"
#include "tests/support/core/odd_files.h"
#include "tests/support/core/order_json.h"
#include "tests/support/core/qt_printers.h"
#include "tests/support/core/run_task.h"
#include "tests/support/widgets/widget_helpers.h"
#include "ui/src/common/busy_button.h"
#include "ui/src/common/file_picker_provider.h"
#include "ui/src/common/form_field.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/ltr.h"
#include "ui/src/common/message_bar.h"
#include "ui/src/provider_orders/result_upload_sheet_state.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace zuvo {
namespace {

using namespace zuvo::test;
using File = kit::FakeFilePicker::File;

const QString kPost = u"POST"_s;
const QString kGet = u"GET"_s;
// The 12 and the 7 must match the provider in context() and the id in orderWith(), or the server
// would have no answer for the request.
const QString kResults = u"/provider/12/orders/7/results"_s;
const QString kOrder = u"/provider/12/orders/7"_s;

// Items get the ids 1, 2, 3 in the order of their names; an empty name makes an unnamed item.
Order orderWith(QStringList itemNames, FacilityType type = FacilityType::lab) {
    Order order;
    order.id = 7;
    order.type = type;
    qint64 id = 0;
    for (const QString& name : itemNames)
        order.items.append(OrderItem{.id = ++id, .name = name});
    return order;
}

File file(const QString& name, QByteArray bytes = "content") {
    // No size is set, so the size that a row shows follows from the number of bytes given here.
    return File{.name = name, .bytes = std::move(bytes)};
}

// A laboratory's order screen under the sheet, on the stand-in server.
class ResultUploadSheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(900, 760);
        window.show();
        // The tests read visibility and geometry, which mean little before the window is really on
        // screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // The standing answer to an upload is success; a test that wants a failure queues one in
        // front of it.
        server().on(kPost, kResults, Answer::json(Json{{"message", "ok"}}));
    }

    void TearDown() override {
        // A test that ends with the sheet open leaves its task unfinished. Closing the sheet lets
        // the task complete, and running it to its end here keeps it from outliving the window and
        // the app it uses.
        if (task) {
            if (sheet)
                sheet->done(0);
            runTask(std::move(*task));
        }
    }

    StandInServer& server() { return app.server(); }
    // The repositories come from the app's own container, so their requests reach the same test
    // server that the tests inspect.
    OrdersContext context() {
        return OrdersContext{FacilityType::lab,
                             app.container().read(providerOrderRepositoryProvider(12)),
                             app.container().read(providerRepositoryProvider(12))};
    }

    void open(Order order = orderWith({u"صورة دم كاملة"_s})) {
        // The task begins to run when it is created, which is why the sheet can be looked up on
        // the next line without waiting.
        task.emplace(showResultUploadSheet(&window, app.container(), context(), std::move(order)));
        sheet = window.findChild<kit::BottomSheet*>();
        ASSERT_TRUE(sheet);
        // The opening has to be over before a test measures heights or clicks.
        ASSERT_TRUE(waitUntil([&] { return sheet->isSettled(); }));
    }
    // Waits for the sheet to close and gives what it completed with.
    bool result() {
        const bool sent = runTask(std::move(*task));
        // Moving from the task leaves the optional engaged, so it is cleared by hand; otherwise
        // TearDown() would run an emptied task.
        task.reset();
        return sent;
    }

    QLineEdit* titleInput() { return findByName<FormField>(sheet, u"title"_s)->input(); }
    QPushButton* pickButton() { return findByName<QPushButton>(sheet, u"pickFiles"_s); }
    BusyButton* sendButton() { return findByName<BusyButton>(sheet, u"sendResult"_s); }
    void choose(QList<File> files) {
        // The script has to be there before the click, because the click is what asks the picker
        // for files.
        picker->script(std::move(files));
        click(pickButton());
    }
    // Only visible rows count, so a row that is hidden but still a child of the sheet is not taken
    // for a listed file.
    QList<QWidget*> rows() {
        QList<QWidget*> shown;
        for (QWidget* row : sheet->findChildren<QWidget*>(u"fileRow"_s))
            if (row->isVisible())
                shown.append(row);
        return shown;
    }
    QStringList names() {
        QStringList shown;
        for (QWidget* row : rows())
            shown.append(row->findChild<QLabel*>(u"fileName"_s)->text());
        return shown;
    }
    // A hidden bar gives an empty text even if it still holds its last message, so "no message"
    // can be checked by comparing.
    QString barText() {
        MessageBar* bar = MessageBar::of(&window);
        return bar->isVisible() ? bar->text() : QString();
    }
    // Sends what the sheet holds and waits until the button is back.
    void send() {
        ASSERT_TRUE(click(sendButton()));
        // A successful upload closes the sheet and clears the pointer; that is tested first, since
        // sendButton() would then search in a null widget.
        ASSERT_TRUE(waitUntil([&] { return !sheet || !sendButton()->isBusy(); }));
    }

    // The order of these members matters. The picker must exist before the app that is handed it,
    // and destruction runs backwards: the task goes first, then the window with the sheet, then
    // the app.
    std::shared_ptr<kit::FakeFilePicker> picker = std::make_shared<kit::FakeFilePicker>();
    AppHarness app{
        {filePickerProvider.overrideWithValue(std::shared_ptr<kit::FilePicker>(picker))}};
    QWidget window;
    std::optional<QCoro::Task<bool>> task;
    QPointer<kit::BottomSheet> sheet;
};

// Only the first three items are looked at, and unnamed ones are dropped after that. So three
// unnamed items followed by a named one give the general title, not the fourth name.
TEST(ResultDefaultTitle, NamesTheFirstThreeItemsOrFallsBack) {
    // The prefix of 6 characters, two names of 100 and a separator of 2 make 208, which is well
    // above the limit of 150.
    const QString longName(100, u'س');
    const struct {
        const char* name;
        Order order;
        QString title;
    } cases[] = {
        {"four items: the fourth left out",
         orderWith({u"سكر صائم"_s, u"صورة دم"_s, u"وظائف كبد"_s, u"دهون"_s}),
         u"نتيجة سكر صائم، صورة دم، وظائف كبد"_s},
        {"one item", orderWith({u"CBC"_s}), u"نتيجة CBC"_s},
        {"no items", orderWith({}), u"نتيجة تحاليل"_s},
        {"radiology without items", orderWith({}, FacilityType::radiology), u"تقرير أشعة"_s},
        {"radiology", orderWith({u"أشعة صدر"_s}, FacilityType::radiology), u"تقرير أشعة صدر"_s},
        {"items without names", orderWith({QString(), u"  "_s, QString()}), u"نتيجة تحاليل"_s},
        {"an unnamed item leaves no gap", orderWith({u"سكر"_s, QString(), u"دهون"_s}),
         u"نتيجة سكر، دهون"_s},
        {"a named fourth does not stand in", orderWith({QString(), QString(), QString(), u"سكر"_s}),
         u"نتيجة تحاليل"_s},
        {"cut to 150", orderWith({longName, longName}),
         (u"نتيجة "_s + longName + u"، "_s + longName).left(150)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(resultDefaultTitle(c.order), c.title);
    }
}

// Kilobytes are rounded up, so 1025 bytes read as 2 and a file never shows as 0 for being small.
// The change to megabytes comes at exactly 1,048,576 bytes; one byte less still reads as 1024
// kilobytes. 1,572,864 / 1,048,576 gives 1.5.
TEST(UploadSizeText, KilobytesRoundUpAndMegabytesKeepOneDecimal) {
    const struct {
        qint64 bytes;
        const char16_t* text;
    } cases[] = {
        {1, u"1 ك.ب"},
        {1024, u"1 ك.ب"},
        {1025, u"2 ك.ب"},
        {1'048'575, u"1024 ك.ب"},
        {1'048'576, u"1.0 م.ب"},
        {1'572'864, u"1.5 م.ب"},
        {20'971'520, u"20.0 م.ب"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(uploadSizeText(c.bytes), QString::fromUtf16(c.text));
    }
}

// A name without an extension falls back to image/jpeg, and "old.pdf.png" is a PNG because only
// the part after the last dot counts.
TEST(UploadMediaType, ComesFromTheLastExtensionInAnyCase) {
    const struct {
        const char* name;
        const char* type;
    } cases[] = {
        {"scan.PNG", "image/png"},      {"photo.jpeg", "image/jpeg"},
        {"photo.jpg", "image/jpeg"},    {"scan", "image/jpeg"},
        {"cbc.pdf", "application/pdf"}, {"cbc.Pdf", "application/pdf"},
        {"old.pdf.png", "image/png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(uploadMediaType(QString::fromLatin1(c.name)), QString::fromLatin1(c.type));
    }
}

TEST_F(ResultUploadSheetTest, OpensWithTheProposedTitleAndNoFiles) {
    open(orderWith({u"سكر صائم"_s, u"صورة دم"_s, u"وظائف كبد"_s, u"دهون"_s}));
    EXPECT_EQ(titleInput()->text(), u"نتيجة سكر صائم، صورة دم، وظائف كبد"_s);
    EXPECT_EQ(titleInput()->maxLength(), 150);
    // The proposed title is 34 characters long: it names the first three items, and the fourth is
    // left out.
    EXPECT_TRUE(findByText<QLabel>(sheet, u"34/150"_s)) << "the counter";
    EXPECT_TRUE(findByText<QLabel>(sheet, u"رفع نتيجة"_s));
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(pickButton()->text(), u"اختيار الملفات (PDF أو صور)"_s);
    EXPECT_TRUE(sheet->findChild<QWidget*>(u"dragHandle"_s));
}

TEST_F(ResultUploadSheetTest, AsksTheDialogForResultFilesAndListsThemWithTheirSizes) {
    open();
    // The first file is one byte short of a mebibyte, the largest size still shown in kilobytes.
    choose({file(u"cbc.pdf"_s, QByteArray(1'048'575, 'x')), file(u"scan.png"_s, "x")});
    ASSERT_EQ(picker->requests.size(), 1);
    // This refers into the picker's list, so it is read before the second click below adds another
    // request.
    const kit::FilePickRequest& request = picker->requests[0];
    EXPECT_EQ(request.title, u"اختر ملفات النتيجة"_s);
    EXPECT_EQ(request.extensions, (QStringList{u"pdf"_s, u"jpg"_s, u"jpeg"_s, u"png"_s}));
    EXPECT_TRUE(request.multiple);

    ASSERT_TRUE(waitUntil([&] { return rows().size() == 2; }));
    EXPECT_EQ(names(), (QStringList{u"cbc.pdf"_s, u"scan.png"_s}));
    EXPECT_EQ(rows()[0]->findChild<QLabel*>(u"fileSize"_s)->text(), u"1024 ك.ب"_s);
    EXPECT_EQ(rows()[1]->findChild<QLabel*>(u"fileSize"_s)->text(), u"1 ك.ب"_s);
    // The button changes its text as soon as there is a file in the list.
    EXPECT_EQ(pickButton()->text(), u"إضافة ملف"_s);
    EXPECT_GT(sheet->panel()->height(), 0);

    // Leaving the dialog without a choice adds nothing and says nothing.
    click(pickButton());
    EXPECT_EQ(picker->requests.size(), 2);
    EXPECT_EQ(names().size(), 2);
    EXPECT_EQ(barText(), QString());
}

TEST_F(ResultUploadSheetTest, TheSheetGrowsWithItsList) {
    open();
    // open() has waited for the sheet to settle, so this is its full height with an empty list.
    const int before = sheet->panel()->height();
    choose({file(u"a.pdf"_s), file(u"b.pdf"_s)});
    ASSERT_TRUE(waitUntil([&] { return rows().size() == 2; }));
    EXPECT_TRUE(waitUntil([&] { return sheet->panel()->height() > before; }));
    // The sheet grows upwards: its lower edge has to stay on the window's last row while its
    // height changes.
    EXPECT_EQ(sheet->panel()->geometry().bottom(), window.rect().bottom());
}

TEST_F(ResultUploadSheetTest, RemovingAFileTakesItsRowAway) {
    open();
    choose({file(u"a.pdf"_s), file(u"b.png"_s)});
    ASSERT_TRUE(waitUntil([&] { return rows().size() == 2; }));
    click(rows()[0]->findChild<QToolButton*>(u"removeFile"_s));
    ASSERT_TRUE(waitUntil([&] { return rows().size() == 1; }));
    EXPECT_EQ(names(), QStringList{u"b.png"_s});
    // No wait follows this click, so the row has to disappear from view within it.
    click(rows()[0]->findChild<QToolButton*>(u"removeFile"_s));
    EXPECT_TRUE(rows().isEmpty());
    // An empty list brings back the first text of the button, with the allowed kinds of file.
    EXPECT_EQ(pickButton()->text(), u"اختيار الملفات (PDF أو صور)"_s);
}

TEST_F(ResultUploadSheetTest, KeepsAtMostFiveFiles) {
    open();
    choose({file(u"1.pdf"_s), file(u"2.pdf"_s), file(u"3.pdf"_s), file(u"4.pdf"_s)});
    ASSERT_TRUE(waitUntil([&] { return rows().size() == 4; }));
    // Four files are listed, so there is room for one: 5.pdf is taken and the other two are
    // dropped.
    choose({file(u"5.pdf"_s), file(u"6.pdf"_s), file(u"7.pdf"_s)});
    ASSERT_TRUE(waitUntil([&] { return rows().size() == 5; }));
    EXPECT_EQ(names().last(), u"5.pdf"_s);
    // Four reads for the first pick and one for the second.
    EXPECT_EQ(picker->reads(), 5) << "files beyond the room are not even read";
    EXPECT_EQ(barText(), QString()) << "and go without a message";

    // With the list full, the click gives a message at once and does not open the dialog.
    click(pickButton());
    EXPECT_EQ(barText(), u"الحد الأقصى 5 ملفات."_s);
    EXPECT_EQ(picker->requests.size(), 2) << "the dialog did not open";
    EXPECT_EQ(rows().size(), 5);
}

TEST_F(ResultUploadSheetTest, RefusesFilesAboveTwentyMebibytesByName) {
    open();
    // 20 * 1024 * 1024 is 20,971,520, which is still accepted; one byte more is refused. The size
    // is stated apart from the one-byte content, so no large buffer is needed. A file whose size
    // is unknown is not refused for it and gets read.
    choose({File{.name = u"exact.pdf"_s, .bytes = "a", .size = 20'971'520},
            File{.name = u"كبير.pdf"_s, .bytes = "b", .size = 20'971'521},
            File{.name = u"unknown.png"_s, .bytes = "c", .unknownSize = true}});
    ASSERT_TRUE(waitUntil([&] { return rows().size() == 2; }));
    EXPECT_EQ(names(), (QStringList{u"exact.pdf"_s, u"unknown.png"_s}));
    // The name is wrapped by ltr() so that it keeps its own direction inside the Arabic sentence.
    EXPECT_EQ(barText(), ltr(u"كبير.pdf"_s) + u" أكبر من 20 ميجا."_s);
    EXPECT_EQ(picker->reads(), 2) << "a refused file is not read";

    // A refused file still takes its place: with one place left, the next is ignored.
    choose({file(u"3.pdf"_s), file(u"4.pdf"_s)});
    ASSERT_TRUE(waitUntil([&] { return rows().size() == 4; }));
    // One place is left and huge.pdf uses it up, so 5.pdf is not added even though huge.pdf is
    // refused. The count stays at 4.
    choose({File{.name = u"huge.pdf"_s, .bytes = "d", .size = 30'000'000}, file(u"5.pdf"_s)});
    EXPECT_TRUE(
        waitUntil([&] { return barText() == ltr(u"huge.pdf"_s) + u" أكبر من 20 ميجا."_s; }));
    EXPECT_EQ(rows().size(), 4);
}

TEST_F(ResultUploadSheetTest, AFileThatIsNoDocumentOnDiskIsRefusedWithoutBeingRead) {
    open();
    // These are real files on disk, so the reads go through the file system; the object has to
    // live as long as the picks use its paths.
    OddFiles files;
    const QString failure = u"تعذّر فتح الملفات. حاول مجددًا."_s;
    const struct {
        const char* name;
        QString path;
        QString message;
        qsizetype rows; // a file too large is left out alone; a failed read spoils the pick
    } cases[] = {
        {"2 GB", files.sparse(u"big.pdf"_s), ltr(u"big.pdf"_s) + u" أكبر من 20 ميجا."_s, 1},
        // Its size reads as 0.
        {"a link to /dev/zero", files.linkToZero(u"x.pdf"_s), failure, 0},
        {"a pipe", files.pipe(u"p.pdf"_s), failure, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The last two cases expect the same text, so a message left from the case before would
        // end the wait too early.
        MessageBar::of(&window)->dismiss();
        // A good file is picked together with the odd one, to show whether it is kept or lost
        // along with it.
        choose({File{.name = {}, .bytes = {}, .path = files.file(u"ok.pdf"_s, "%PDF-1.7")},
                File{.name = {}, .bytes = {}, .path = c.path}});
        ASSERT_TRUE(waitUntil([&] { return barText() == c.message && rows().size() == c.rows; }));
        // The file that was kept is removed again, because the next cases expect an empty list.
        if (c.rows > 0) {
            EXPECT_EQ(names(), QStringList{u"ok.pdf"_s});
            ASSERT_TRUE(click(rows()[0]->findChild<QToolButton*>(u"removeFile"_s)));
            ASSERT_TRUE(waitUntil([&] { return rows().isEmpty(); }));
        }
    }
}

TEST_F(ResultUploadSheetTest, AFailedPickChangesNothing) {
    open();
    choose({file(u"kept.pdf"_s)});
    ASSERT_TRUE(waitUntil([&] { return rows().size() == 1; }));

    const struct {
        const char* name;
        bool dialogFails;
    } cases[] = {{"the dialog fails", true}, {"a file cannot be read", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases end in the same message, so the old one must go before the second wait.
        MessageBar::of(&window)->dismiss();
        // The dialog itself fails in the first case. In the second it works, but the second of two
        // files cannot be read, and the readable first one must not be added either.
        if (c.dialogFails)
            picker->scriptFailure();
        else
            picker->script({file(u"read.pdf"_s),
                            File{.name = u"broken.pdf"_s, .bytes = "x", .unreadable = true}});
        click(pickButton());
        EXPECT_TRUE(waitUntil([&] { return barText() == u"تعذّر فتح الملفات. حاول مجددًا."_s; }));
        EXPECT_EQ(names(), QStringList{u"kept.pdf"_s}) << "what was read before goes too";
    }
}

TEST_F(ResultUploadSheetTest, SendsOneMultipartRequestAndClosesWithTrue) {
    server().on(kGet, kOrder, Answer::json(Json{{"data", orderJson(7, "in_progress")}}));
    const OrdersContext orders = context();
    // Holding this subscription keeps the order in use, so that a refresh leads to a new request
    // the server can count. It has to stay in scope until the checks at the end.
    auto watching =
        app.container().listen(providerOrderProvider(OrderKey{7, orders.orders}), &window, [] {});
    // Waiting for the first load fixes the count at 1, so a count of 2 later can only mean a
    // reload.
    ASSERT_TRUE(waitUntil([&] { return server().requestsTo(kGet, kOrder).size() == 1; }));

    open();
    typeText(titleInput(), u"  نتيجة صورة الدم  "_s);
    // The names carry a Windows folder, a Unix folder and no extension, so the rows and the upload
    // are tested for cutting the path and for the fallback type.
    choose({file(u"C:\\Users\\lab\\Desktop\\صورة الأشعة.PNG"_s, "\x89PNG"),
            file(u"/home/lab/results/تحليل.pdf"_s, "%PDF-1.7"), file(u"scan"_s, "\xFF\xD8")});
    ASSERT_TRUE(waitUntil([&] { return rows().size() == 3; }));
    EXPECT_EQ(names(), (QStringList{u"صورة الأشعة.PNG"_s, u"تحليل.pdf"_s, u"scan"_s}))
        << "a file's own name, never its folders";
    // Clicked directly, not through send(), because result() waits for the upload and the closing.
    ASSERT_TRUE(click(sendButton()));

    EXPECT_TRUE(result());
    const QList<RecordedRequest> sent = server().requestsTo(kPost, kResults);
    ASSERT_EQ(sent.size(), 1);
    const QList<RecordedPart>& parts = sent[0].parts;
    // One part for the title and one for each of the three files.
    ASSERT_EQ(parts.size(), 4);
    EXPECT_EQ(parts[0].name, u"title"_s);
    EXPECT_EQ(parts[0].bytes, u"نتيجة صورة الدم"_s.toUtf8()) << "trimmed";
    const struct {
        QString fileName;
        QByteArray type;
        QByteArray bytes;
    } files[] = {{u"صورة الأشعة.PNG"_s, "image/png", "\x89PNG"},
                 {u"تحليل.pdf"_s, "application/pdf", "%PDF-1.7"},
                 {u"scan"_s, "image/jpeg", "\xFF\xD8"}};
    // The title is part 0, so the file at index i is part i + 1. All of them share the field name
    // "files[]" and keep the order of the list.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(parts[i + 1].name, u"files[]"_s);
        EXPECT_EQ(parts[i + 1].fileName, files[i].fileName);
        EXPECT_EQ(parts[i + 1].contentType, files[i].type);
        EXPECT_EQ(parts[i + 1].bytes, files[i].bytes);
    }
    EXPECT_EQ(barText(), u"تم إرسال النتيجة لملف المريض الطبي."_s);
    EXPECT_TRUE(waitUntil([&] { return server().requestsTo(kGet, kOrder).size() == 2; }))
        << "the order was reloaded";
    // The task can complete before the sheet widget is deleted, so its end is waited for
    // separately.
    EXPECT_TRUE(waitUntil([&] { return sheet.isNull(); }));
}

TEST_F(ResultUploadSheetTest, RefusesAnEmptyTitleThenAnEmptyList) {
    open();
    // The order of the cases matters: a file once added stays in the list, so the two cases
    // without a file come first.
    const struct {
        const char* name;
        QString title;
        bool withFile;
        QString message;
    } cases[] = {
        {"spaces only, no file: the title first", u"   "_s, false, u"اكتب عنوان للنتيجة."_s},
        {"no file", u"نتيجة"_s, false, u"اختر ملف النتيجة أولًا (PDF أو صورة)."_s},
        {"spaces only with a file", u"   "_s, true, u"اكتب عنوان للنتيجة."_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.withFile && rows().isEmpty()) {
            choose({file(u"a.pdf"_s)});
            ASSERT_TRUE(waitUntil([&] { return rows().size() == 1; }));
        }
        typeText(titleInput(), c.title);
        // A failed check leaves the button idle, so this returns without a request having been
        // made.
        send();
        EXPECT_EQ(barText(), c.message);
        EXPECT_TRUE(sheet && sheet->isOpen());
    }
    EXPECT_TRUE(server().requestsTo(kPost, kResults).isEmpty());
}

TEST_F(ResultUploadSheetTest, AFailedUploadKeepsTheSheetForAnotherTry) {
    // A queued answer is used once. The first upload gets this 422 and the second falls back to
    // the success set in SetUp().
    server().queue(kPost, kResults, Answer::json(Json{{"message", "الملف غير مقبول"}}, 422));
    server().on(kGet, kOrder, Answer::json(Json{{"data", orderJson(7)}}));
    const OrdersContext orders = context();
    // The order is watched here as well, so a refresh after the failure would show as a second
    // request for it.
    auto watching =
        app.container().listen(providerOrderProvider(OrderKey{7, orders.orders}), &window, [] {});
    ASSERT_TRUE(waitUntil([&] { return server().requestsTo(kGet, kOrder).size() == 1; }));

    open();
    typeText(titleInput(), u"نتيجة السكر"_s);
    choose({file(u"a.pdf"_s)});
    ASSERT_TRUE(waitUntil([&] { return rows().size() == 1; }));
    send();
    EXPECT_EQ(barText(), u"الملف غير مقبول"_s);
    EXPECT_EQ(MessageBar::of(&window)->background(), errorColor());
    // The sheet must survive the failure with its title and files, so that the user can send again
    // without choosing anything anew.
    ASSERT_TRUE(sheet && sheet->isOpen());
    EXPECT_EQ(titleInput()->text(), u"نتيجة السكر"_s);
    EXPECT_EQ(names(), QStringList{u"a.pdf"_s});
    EXPECT_EQ(server().requestsTo(kGet, kOrder).size(), 1) << "nothing refreshed";

    // Nothing is typed or picked before the second try; it has to succeed with what the sheet
    // kept.
    ASSERT_TRUE(click(sendButton()));
    EXPECT_TRUE(result());
    EXPECT_EQ(server().requestsTo(kPost, kResults).size(), 2);
}

TEST_F(ResultUploadSheetTest, ClosingOtherwiseCompletesWithFalse) {
    open();
    choose({file(u"a.pdf"_s)});
    ASSERT_TRUE(waitUntil([&] { return rows().size() == 1; }));
    // A file is listed but not sent, so closing with Escape drops it: the task gives false and no
    // upload is made.
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_FALSE(result());
    EXPECT_TRUE(server().requestsTo(kPost, kResults).isEmpty());
}

} // namespace
} // namespace zuvo
