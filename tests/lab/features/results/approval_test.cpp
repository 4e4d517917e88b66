/*
 * Runs one test body over a table of server answers to approving a draft result. Each case presses
 * the approve button, answers the reason dialog if one is expected, then checks the message, the
 * bodies sent and whether the values and samples were fetched again. A case that leaves the page
 * takes its own branch and checks that the late refusal causes no further request.
 */
#include "tests/lab/features/results/results_fixture.h"

#include "core/src/providers.h"
#include "tests/support/core/run_task.h"

namespace zuvo::lab {
namespace {

using namespace zuvo::test;
using namespace Qt::StringLiterals;
using std::chrono::milliseconds;

// The row already has a critical_note, yet the first approval is expected to go out with an empty
// body; a note is sent only after the server asks for one.
const char* const kDraft = R"({"id": 5, "test": "K", "value": 7.1, "flag": "critical",
                               "status": "draft", "critical_note": "هاتف"})";

// One answer of the server to the approval, and what the page does with it.
struct ApprovalCase {
    // Also becomes the gtest name of the case, so it must be unique and made of letters, digits
    // and underscores.
    const char* name;
    Answer first;
    std::optional<Answer> retry; // the answer to the approval sent again with a reason
    bool leave = false;          // the page is left while the approval is on its way
    QString dialog;              // the reason dialog's title; empty: none opens
    QString hint;                // its field's label
    QString reason;              // typed; empty: the dialog is cancelled
    std::string retryBody;       // the body of the second approval; empty: none is sent
    QString message;             // on the message bar afterwards; empty: none
    bool reloads = false;
};

// gtest finds this by its name and argument type, and then prints the case's name in a failure
// instead of its raw bytes.
void PrintTo(const ApprovalCase& c, std::ostream* os) {
    *os << c.name;
}

class ApprovalTest : public ResultsFixture, public ::testing::WithParamInterface<ApprovalCase> {};

TEST_P(ApprovalTest, AnswersEachRefusalAndReloadsByItsRule) {
    const ApprovalCase& c = GetParam();
    Json rows = Json::array();
    rows.push_back(json(kDraft));
    open("owner", rows);
    // Queued for the first approval alone; the retry set below answers the one sent again with a
    // reason.
    server().queue(u"POST"_s, approvePath, c.first);
    if (c.retry)
        server().on(u"POST"_s, approvePath, *c.retry);
    auto* approve = named<BusyButton>(u"approveButton"_s);
    ASSERT_NE(approve, nullptr);
    ASSERT_TRUE(click(approve));
    // Pressed again while it runs: nothing more.
    QTest::mouseClick(approve, Qt::LeftButton);

    if (c.leave) {
        // The page may go only after the approval has reached the server, otherwise nothing would
        // be on its way.
        ASSERT_TRUE(waitUntil([&] { return count(u"POST"_s, approvePath) == 1; }));
        // The page is gone from here on, so this branch returns before the checks below that use
        // its button.
        screen.reset();
        // An answer sent after the refusal arrives after it too.
        server().on(u"GET"_s, u"/ping"_s, Answer::json(json("{}")).after(milliseconds(400)));
        // The refusal is held for 150 ms and this answer for 400 ms, so once it is in, the refusal
        // has arrived with no page left to handle it. The counts below then show that it led to no
        // retry and no reload.
        runTask(container().read(apiClientProvider)->get(u"/ping"_s));
        EXPECT_EQ(count(u"POST"_s, approvePath), 1);
        EXPECT_EQ(count(u"GET"_s, valuesPath), 1);
        EXPECT_EQ(count(u"GET"_s, samplesPath), 1);
        return;
    }

    if (!c.dialog.isEmpty()) {
        QString hint;
        // Types the reason, or cancels when it is empty, and hands back the title and the field's
        // label for comparison.
        EXPECT_EQ(answerReason(c.reason, &hint), c.dialog);
        EXPECT_EQ(hint, c.hint);
    }
    if (c.reloads) {
        ASSERT_TRUE(reloadedTo(2));
    }
    // Idle means the whole approval is over, with any dialog and retry, so the checks below see
    // its final state.
    ASSERT_TRUE(waitUntil([&] { return !approve->isBusy(); }));
    if (!c.message.isEmpty()) {
        EXPECT_TRUE(waitUntil([&] { return message() == c.message; }));
    } else {
        EXPECT_EQ(message(), QString());
    }
    const auto sent = server().requestsTo(u"POST"_s, approvePath);
    // The second press made above would show here as one request too many.
    ASSERT_EQ(sent.size(), c.retryBody.empty() ? 1 : 2);
    EXPECT_TRUE(sent.front().body.isEmpty());
    if (!c.retryBody.empty()) {
        EXPECT_EQ(sent.back().body.toStdString(), c.retryBody);
    }
    // One GET is the first load of the page and two mean a reload. Values and samples must be
    // fetched again together or not at all.
    EXPECT_EQ(count(u"GET"_s, valuesPath), c.reloads ? 2 : 1);
    EXPECT_EQ(count(u"GET"_s, samplesPath), c.reloads ? 2 : 1);
}

// The refusal's message serves as the label of the reason field for quality control. For a
// critical value the page uses its own label, kCriticalHint, not the server's message.
const QString kQcMessage = u"ضابط تحليل K خارج السيطرة اليوم"_s;
const QString kCriticalTitle = u"إبلاغ القيمة الحرجة"_s;
const QString kCriticalHint = u"من أُبلغ وكيف (مثال: اتصال بالطبيب المعالج)"_s;

// Fields a case leaves out mean no dialog, no message, no second approval and no reload. The
// refusal's code picks the key of the reason: critical_note for critical_call_required,
// override_reason for qc_out_of_control. Cancelling still reloads, with one POST and no message.
// In critical_call_retry_fails the first POST is refused, the reason goes in a second, that one
// fails with 500, its message is shown and the lists reload all the same. Refusals that open no
// dialog show their message and reload nothing.
INSTANTIATE_TEST_SUITE_P(
    Refusals, ApprovalTest,
    ::testing::Values(
        ApprovalCase{.name = "success", .first = rowsAnswer(Json::array()), .reloads = true},
        ApprovalCase{
            .name = "page_left",
            .first = refusal("critical_call_required", "بلّغ أولًا").after(milliseconds(150)),
            .leave = true},
        ApprovalCase{.name = "critical_call_with_reason",
                     .first = refusal("critical_call_required", "بلّغ أولًا"),
                     .retry = rowsAnswer(Json::array()),
                     .dialog = kCriticalTitle,
                     .hint = kCriticalHint,
                     .reason = u"د. سامي بالهاتف"_s,
                     .retryBody = R"({"critical_note":"د. سامي بالهاتف"})",
                     .reloads = true},
        ApprovalCase{.name = "critical_call_cancelled",
                     .first = refusal("critical_call_required", "بلّغ أولًا"),
                     .dialog = kCriticalTitle,
                     .hint = kCriticalHint,
                     .reloads = true},
        ApprovalCase{.name = "critical_call_retry_fails",
                     .first = refusal("critical_call_required", "بلّغ أولًا"),
                     .retry = refusal(nullptr, "تعذّر الاعتماد", 500),
                     .dialog = kCriticalTitle,
                     .hint = kCriticalHint,
                     .reason = u"الطبيب"_s,
                     .retryBody = R"({"critical_note":"الطبيب"})",
                     .message = u"تعذّر الاعتماد"_s,
                     .reloads = true},
        ApprovalCase{.name = "qc_out_of_control_with_reason",
                     .first = refusal("qc_out_of_control", "ضابط تحليل K خارج السيطرة اليوم"),
                     .retry = rowsAnswer(Json::array()),
                     .dialog = u"ضبط الجودة خارج السيطرة"_s,
                     .hint = kQcMessage,
                     .reason = u"أُعيد الضابط وسليم"_s,
                     .retryBody = R"({"override_reason":"أُعيد الضابط وسليم"})",
                     .reloads = true},
        ApprovalCase{.name = "qc_out_of_control_cancelled",
                     .first = refusal("qc_out_of_control", "ضابط تحليل K خارج السيطرة اليوم"),
                     .dialog = u"ضبط الجودة خارج السيطرة"_s,
                     .hint = kQcMessage,
                     .reloads = true},
        ApprovalCase{.name = "other_code",
                     .first = refusal("order_locked", "الطلب مقفل"),
                     .message = u"الطلب مقفل"_s},
        ApprovalCase{.name = "refusal_without_code",
                     .first = refusal(nullptr, "غير مسموح", 403),
                     .message = u"غير مسموح"_s},
        // An answer of the wrong shape is no refusal of the server's.
        ApprovalCase{.name = "not_an_api_failure",
                     .first = Answer::json(json(R"({"data": 5})")),
                     .message = u"حدثت مشكلة. حاول مرة أخرى."_s,
                     .reloads = true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace zuvo::lab
