/*
 * Follows a file from the pressed button through the picker and the upload to the message on the
 * screen. A fake picker is put into the app's container by an override, and the harness's server
 * answers and records the requests, so a test scripts both ends, starts the flow and checks what
 * was picked, sent and shown. Some tests press the button; others call sendPickedFile directly, to
 * vary the limit or to read its result, which is true once the file was sent.
 */
#include "ui/src/common/file_send_step.h"

#include "core/src/api/api_client.h"
#include "core/src/api/api_exception.h"
#include "core/src/json/record_reader.h"
#include "core/src/providers.h"
#include "kit/platform/file_picker.h"
#include "tests/support/core/app_harness.h"
#include "tests/support/ui/shown_message.h"
#include "tests/ui/common/common_helpers.h"
#include "ui/src/common/busy_button.h"
#include "ui/src/common/file_picker_provider.h"

#include <gtest/gtest.h>

#include <QtWidgets/QVBoxLayout>

#include <chrono>
#include <memory>
#include <vector>

namespace zuvo {
namespace {

using namespace zuvo::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

const QString kPath = u"/provider/7/data-sets/tests/import"_s;
const QString kTooLarge = u"الملف أكبر من 10 ميجا. قسّمه إلى ملفات أصغر."_s;
// 10 x 1024 x 1024, the 10 megabytes that kTooLarge speaks of.
constexpr qint64 kLimit = 10'485'760;

class FileSendStepTest : public ::testing::Test {
protected:
    FileSendStepTest()
        : picker(std::make_shared<kit::FakeFilePicker>()),
          app({filePickerProvider.overrideWithValue(std::shared_ptr<kit::FilePicker>(picker))}) {
        QApplication::setLayoutDirection(Qt::RightToLeft);
        window = std::make_unique<QWidget>();
        window->resize(600, 400);
        auto* column = new QVBoxLayout(window.get());
        button = fileSendButton(u"استيراد"_s, u"importButton"_s, app.container(), request(), send(),
                                window.get());
        column->addWidget(button);
        window->show();
        // The usual answer. A test that needs another registers it for the same path, which takes
        // the place of this one.
        app.server().on(u"POST"_s, kPath,
                        Answer::json({{"data", {{"created", 3}, {"updated", 2}}}}));
    }

    static FileSendRequest request(std::optional<qint64> maxBytes = kLimit) {
        return {.title = u"اختر ملف التحاليل"_s,
                .extensions = {u"xlsx"_s, u"csv"_s, u"ods"_s, u"txt"_s},
                .mime = u"application/octet-stream"_s,
                .maxBytes = maxBytes,
                .tooLargeText = kTooLarge};
    }

    // The lambda shares ownership of the client, and sendImport takes client and file by value,
    // because a reference parameter could dangle once the coroutine is suspended.
    FileSender send() {
        return [api = app.container().read(apiClientProvider)](UploadFile file) {
            return sendImport(api, std::move(file));
        };
    }

    // Sends the file as the data import does, and reports its two counts.
    static QCoro::Task<QString> sendImport(std::shared_ptr<ApiClient> api, UploadFile file) {
        FormData form;
        form.addField(u"dry_run"_s, u"1"_s);
        form.addFile(u"file"_s, std::move(file));
        const Json answer = co_await api->post(kPath, std::move(form));
        // With created 3 and updated 2 the text becomes "حُفظ 3 جديد و2 تحديث.", which the step
        // then shows on the screen.
        const Json data = requireObject(answer, "data");
        co_return u"حُفظ "_s + textOf(data, "created") + u" جديد و"_s + textOf(data, "updated") +
            u" تحديث."_s;
    }

    QString shown() const { return shownMessage(window.get()); }
    QList<RecordedRequest> sent() { return app.server().requestsTo(u"POST"_s, kPath); }

    // The order of these members matters: app is initialised with an override that holds picker,
    // and the window, whose button was given app's container, has to be destroyed before app.
    std::shared_ptr<kit::FakeFilePicker> picker;
    AppHarness app;
    std::unique_ptr<QWidget> window;
    BusyButton* button = nullptr;
};

TEST_F(FileSendStepTest, SendsThePickedFileAsAPartAndReportsTheCounts) {
    // The picker hands over a name with folders, of which the sent part keeps just the last piece.
    // In the bytes, the space after \x04 ends the hex escape.
    picker->script({{.name = u"/home/lab/tests.xlsx"_s, .bytes = "PK\x03\x04 sheet"}});
    // The delay of 150 ms keeps the first send open while the second press is made.
    app.server().on(u"POST"_s, kPath,
                    Answer::json({{"data", {{"created", 3}, {"updated", 2}}}}).after(150ms));
    ASSERT_TRUE(click(button));
    EXPECT_TRUE(button->isBusy()) << "busy from the pick until the report";
    button->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !button->isBusy(); }));

    ASSERT_EQ(picker->requests.size(), 1) << "a second press while busy picks nothing";
    EXPECT_EQ(picker->requests.front().title, u"اختر ملف التحاليل"_s);
    EXPECT_EQ(picker->requests.front().extensions,
              (QStringList{u"xlsx"_s, u"csv"_s, u"ods"_s, u"txt"_s}));
    EXPECT_FALSE(picker->requests.front().multiple);
    const QList<RecordedRequest> requests = sent();
    ASSERT_EQ(requests.size(), 1);
    const QList<RecordedPart>& parts = requests.front().parts;
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0].name, u"dry_run"_s);
    EXPECT_EQ(parts[1].name, u"file"_s);
    EXPECT_EQ(parts[1].fileName, u"tests.xlsx"_s) << "the file's name, never its folders";
    EXPECT_EQ(parts[1].contentType, "application/octet-stream");
    EXPECT_EQ(parts[1].bytes, QByteArray("PK\x03\x04 sheet"));
    EXPECT_EQ(shown(), u"حُفظ 3 جديد و2 تحديث."_s);
}

TEST_F(FileSendStepTest, RefusesOrStopsWithoutSending) {
    struct Case {
        const char* name;
        std::function<void(kit::FakeFilePicker&)> script;
        QString shown;
        // Expected number of file reads; -1 leaves the number unchecked.
        int reads;
    };
    // Eight bytes are enough for the big file: its refusal rests on the size the picker reports,
    // 10,485,761, one above the limit.
    const QByteArray small("a,b\n1,2\n");
    // The case without a choice expects no message, so it stands first, before another case has
    // put one on the screen.
    const std::vector<Case> cases = {
        {"left without choosing", [](auto&) {}, QString(), 0},
        {"above the limit: refused before reading",
         [&](auto& p) { p.script({{.name = u"big.csv"_s, .bytes = small, .size = kLimit + 1}}); },
         kTooLarge, 0},
        {"the dialog cannot open", [](auto& p) { p.scriptFailure(); },
         u"تعذّر فتح الملفات، حاول مرة أخرى."_s, 0},
        {"the file cannot be read",
         [&](auto& p) { p.script({{.name = u"gone.csv"_s, .bytes = small, .unreadable = true}}); },
         ApiException::genericMessage(), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.script(*picker);
        // reads() keeps counting through the loop, so the difference gives this case's share.
        const int readsBefore = picker->reads();
        ASSERT_TRUE(click(button));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !button->isBusy(); }));
        EXPECT_EQ(shown(), c.shown);
        if (c.reads >= 0) {
            EXPECT_EQ(picker->reads() - readsBefore, c.reads);
        }
        EXPECT_TRUE(sent().isEmpty());
    }
}

TEST_F(FileSendStepTest, TheLimitItselfAndAnUnknownSizePass) {
    struct Case {
        const char* name;
        kit::FakeFilePicker::File file;
        std::optional<qint64> limit;
    };
    // The limit is inclusive: 10,485,760 passes here, while one byte more is refused in the test
    // above. An unknown size is let through, and without a limit 52,428,800 bytes pass, so the
    // picker's cap lies no lower than that.
    const std::vector<Case> cases = {
        {"exactly the limit", {.name = u"a.csv"_s, .bytes = "x", .size = kLimit}, kLimit},
        {"a size the platform cannot tell",
         {.name = u"b.csv"_s, .bytes = "x", .unknownSize = true},
         kLimit},
        {"no limit of its own, under the picker's cap",
         {.name = u"c.csv"_s, .bytes = "x", .size = 5 * kLimit},
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.server().clearRequests();
        picker->script({c.file});
        // Called without the button, whose request was fixed with kLimit when the fixture was
        // built.
        const Outcome<bool> outcome = collect(
            sendPickedFile(app.container(), window.get(), request(c.limit), send()), window.get());
        ASSERT_TRUE(finishes(outcome));
        EXPECT_TRUE(outcome.get());
        const QList<RecordedRequest> requests = sent();
        ASSERT_EQ(requests.size(), 1);
        EXPECT_EQ(requests.front().parts.back().fileName, c.file.name);
    }
    // Without a limit of its own a file is still never read past the picker's cap.
    app.server().clearRequests();
    picker->script({{.name = u"d.csv"_s, .bytes = "x", .size = kit::kDefaultPickLimit + 1}});
    const Outcome<bool> outcome = collect(
        sendPickedFile(app.container(), window.get(), request(std::nullopt), send()), window.get());
    ASSERT_TRUE(finishes(outcome));
    EXPECT_FALSE(outcome.get());
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(FileSendStepTest, ARefusalShowsTheServersMessageAndTheButtonComesBack) {
    app.server().on(u"POST"_s, kPath, Answer::json({{"message", "الملف فارغ"}}, 422));
    // An empty file is not refused on this side: one request goes out and the server's 422
    // decides.
    picker->script({{.name = u"empty.csv"_s, .bytes = ""}});
    ASSERT_TRUE(click(button));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !button->isBusy(); }));
    EXPECT_EQ(shown(), u"الملف فارغ"_s);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(sent().size(), 1);
}

TEST_F(FileSendStepTest, NothingIsShownOnceTheScreenIsGone) {
    app.server().on(u"POST"_s, kPath,
                    Answer::json({{"data", {{"created", 1}, {"updated", 0}}}}).after(100ms));
    picker->script({{.name = u"a.csv"_s, .bytes = "x"}});
    // The result needs a context that outlives the window, as the window is destroyed before the
    // answer comes.
    QObject keeper;
    const Outcome<bool> outcome =
        collect(sendPickedFile(app.container(), button, request(), send()), &keeper);
    // The window may go only once the request has reached the server. The answer is held back for
    // 100 ms, so the flow is then still waiting for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent().size() == 1; }));
    window.reset();
    ASSERT_TRUE(finishes(outcome));
    EXPECT_TRUE(outcome.get()) << "the file was sent; only the report is not shown";
}

} // namespace
} // namespace zuvo
