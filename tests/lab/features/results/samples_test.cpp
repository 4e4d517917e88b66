/*
 * Drives the sample cards against scripted server answers and checks both what the screen shows
 * and what it sends. A test builds its JSON rows, opens the screen with them for some staff role,
 * scripts the answer to a POST, clicks, and then waits for the outcome. The opening load is the
 * first GET of samplesPath, so a count of 1 at the end means nothing was reloaded and
 * reloadedTo(2) means one reload. Answers are delayed where a test has to look at the buttons
 * while a request is still running.
 */
#include "tests/lab/features/results/results_fixture.h"

#include "ui/src/common/ltr.h"

#include <QtWidgets/QFrame>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

namespace zuvo::lab {
namespace {

using namespace zuvo::test;
using namespace Qt::StringLiterals;
using std::chrono::milliseconds;

// One row as the server would send it. The id 31 reappears in the request paths of the tests, so
// the two must change together. Without a kind or a reason the key is left out altogether instead
// of being sent as null.
Json sample(const char* status, bool withKind = true, const char* reason = nullptr) {
    Json s = Json::object();
    s["id"] = 31;
    s["code"] = "S-0031";
    if (withKind)
        s["kind"] = "بول";
    s["status"] = status;
    if (reason)
        s["reject_reason"] = reason;
    return s;
}

// What a sample card shows for its status.
struct StepCase {
    const char* name;
    Json sample;
    // Compared as a whole, so kind and reason need the same rtl() wrapping here as on the card.
    QString subtitle;
    QString next;        // the next step's button; empty: none, and no reject button either
    const char* endIcon; // the icon in its place when there is no next step
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StepCase; without it a failing case would be printed as raw bytes.
void PrintTo(const StepCase& c, std::ostream* os) {
    *os << c.name;
}

class SampleStepTest : public ResultsFixture, public ::testing::WithParamInterface<StepCase> {
protected:
    // Looked up anew at each call, so that after a reload the tests see the card now on screen and
    // not one they stored earlier.
    QFrame* card() const { return named<QFrame>(u"sampleCard"_s); }
    template <class W> W* inCard(const char* name) const {
        return card() ? findByName<W>(card(), QString::fromLatin1(name)) : nullptr;
    }
};

TEST_P(SampleStepTest, ShowsTheStatusAndItsNextStepAndSendsIt) {
    const StepCase& c = GetParam();
    Json samples = Json::array();
    samples.push_back(c.sample);
    // Samples are everyone's: a receptionist moves them too.
    open("receptionist", Json::array(), samples);
    ASSERT_NE(card(), nullptr);
    EXPECT_EQ(inCard<QLabel>("sampleCode")->text(), ltr(u"S-0031"_s));
    EXPECT_EQ(inCard<QLabel>("sampleStatus")->text(), c.subtitle);
    auto* label = inCard<QToolButton>("sampleLabelButton");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->toolTip(), u"ملصق"_s);
    auto* step = inCard<QPushButton>("sampleAdvanceButton");
    auto* reject = inCard<QToolButton>("sampleRejectButton");
    // An empty next ends the case here: nothing is scripted or clicked for a sample that has no
    // further step.
    if (c.next.isEmpty()) {
        EXPECT_EQ(step, nullptr);
        EXPECT_EQ(reject, nullptr);
        EXPECT_NE(inCard<QLabel>(c.endIcon), nullptr);
        return;
    }
    ASSERT_NE(step, nullptr);
    ASSERT_NE(reject, nullptr);
    EXPECT_EQ(reject->toolTip(), u"رفض العينة"_s);
    EXPECT_EQ(step->text(), c.next);

    const QString path = u"/provider/12/samples/31/advance"_s;
    // The 100 ms delay keeps the request open while the checks below look at the disabled buttons.
    server().on(u"POST"_s, path,
                Answer::json(json(R"({"data": {"id": 31}})")).after(milliseconds(100)));
    ASSERT_TRUE(click(step));
    // While it runs, no second step and no rejection can start.
    EXPECT_FALSE(step->isEnabled());
    EXPECT_FALSE(reject->isEnabled());
    EXPECT_FALSE(label->isEnabled());
    // A disabled button ignores this click; if it got through, the POST count below would be 2.
    QTest::mouseClick(step, Qt::LeftButton);
    ASSERT_TRUE(reloadedTo(2));
    EXPECT_EQ(count(u"POST"_s, path), 1);
    // The request names no target status: the path says which sample moves, and nothing in the
    // body says where to.
    EXPECT_TRUE(server().requestsTo(u"POST"_s, path).front().body.isEmpty());
    // The row comes back with its old status, so the same step must be offered again, enabled.
    EXPECT_TRUE(waitUntil([&] { return inCard<QPushButton>("sampleAdvanceButton")->isEnabled(); }));
}

// The edge cases are in the later rows. A missing kind falls back to a general word for a sample,
// a rejection without a reason keeps its colon with nothing after it, and a status the card does
// not know is shown as it came, with the done icon and no next step. The names become part of the
// test names, so they must be unique and use letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Statuses, SampleStepTest,
    ::testing::Values(StepCase{"collected", sample("collected"), rtl(u"بول"_s) + u" · سُحِبت"_s,
                               u"وصلت"_s, ""},
                      StepCase{"received", sample("received"),
                               rtl(u"بول"_s) + u" · وصلت إلى المعمل"_s, u"بدأ التحليل"_s, ""},
                      StepCase{"processing_without_kind", sample("processing", false),
                               u"عينة · قيد التحليل"_s, u"خلص التحليل"_s, ""},
                      StepCase{"done", sample("done"), rtl(u"بول"_s) + u" · اكتملت"_s, QString(),
                               "sampleDoneIcon"},
                      StepCase{"rejected_with_reason", sample("rejected", true, "عينة متحللة"),
                               rtl(u"بول"_s) + u" · مرفوضة: "_s + rtl(u"عينة متحللة"_s), QString(),
                               "sampleRejectedIcon"},
                      StepCase{"rejected_without_reason", sample("rejected"),
                               rtl(u"بول"_s) + u" · مرفوضة: "_s, QString(), "sampleRejectedIcon"},
                      StepCase{"unknown_status", sample("archived"),
                               rtl(u"بول"_s) + u" · archived"_s, QString(), "sampleDoneIcon"}),
    [](const auto& info) { return std::string(info.param.name); });

class SamplesTest : public ResultsFixture {};

TEST_F(SamplesTest, NoSamplesShowOnlyTheNewSampleButton) {
    open("technician", Json::array());
    EXPECT_EQ(named<QFrame>(u"sampleCard"_s), nullptr);
    EXPECT_EQ(named<QPushButton>(u"newSampleButton"_s)->text(), u"عينة جديدة (باركود)"_s);
}

TEST_F(SamplesTest, ADoubleClickMakesOneBloodSample) {
    open("cashier", Json::array());
    server().on(u"POST"_s, samplesPath,
                Answer::json(json(R"({"data": {"id": 40}})")).after(milliseconds(100)));
    auto* create = named<QPushButton>(u"newSampleButton"_s);
    ASSERT_TRUE(click(create));
    QTest::mouseClick(create, Qt::LeftButton);
    ASSERT_TRUE(reloadedTo(2));
    EXPECT_EQ(count(u"POST"_s, samplesPath), 1);
    // Compared as text, so an additional key or a space in the body would fail too.
    EXPECT_EQ(body(u"POST"_s, samplesPath), R"({"kind":"دم"})");
    EXPECT_TRUE(named<QPushButton>(u"newSampleButton"_s)->isEnabled());
}

// The step is done once the server answers, but the card shows it only after the reload: until
// then the old card must not offer the same step again.
TEST_F(SamplesTest, TheStepStaysDisabledUntilTheReloadShowsItsOutcome) {
    Json before = Json::array();
    before.push_back(sample("collected"));
    open("technician", Json::array(), before);
    Json after = Json::array();
    after.push_back(sample("received"));
    // Queued after open(), so it serves the reload and not the first load. Its 300 ms leave a gap
    // in which the step has succeeded but the card still shows the old status.
    server().queue(u"GET"_s, samplesPath, rowsAnswer(after).after(milliseconds(300)));
    const QString path = u"/provider/12/samples/31/advance"_s;
    server().on(u"POST"_s, path, Answer::json(json(R"({"data": {"id": 31}})")));
    auto* step = named<QPushButton>(u"sampleAdvanceButton"_s);
    ASSERT_TRUE(click(step));
    // The second GET has been sent but not yet answered: this is the gap in which the old button
    // must stay disabled.
    ASSERT_TRUE(waitUntil([&] { return count(u"GET"_s, samplesPath) == 2; }));
    EXPECT_FALSE(step->isEnabled());
    QTest::mouseClick(step, Qt::LeftButton);
    ASSERT_TRUE(reloadedTo(2));
    EXPECT_EQ(count(u"POST"_s, path), 1);
    ASSERT_TRUE(waitUntil([&] {
        auto* next = named<QPushButton>(u"sampleAdvanceButton"_s);
        return next && next->text() == u"بدأ التحليل"_s && next->isEnabled();
    }));
}

// A refusal shows the server's own text and enables the button again, so that the step can be
// retried.
TEST_F(SamplesTest, AFailedStepIsShownAndReloadsNothing) {
    Json samples = Json::array();
    samples.push_back(sample("collected"));
    open("technician", Json::array(), samples);
    server().on(u"POST"_s, u"/provider/12/samples/31/advance"_s,
                refusal(nullptr, "العينة لم تُستلم"));
    click(named<QPushButton>(u"sampleAdvanceButton"_s));
    ASSERT_TRUE(waitUntil([&] { return message() == u"العينة لم تُستلم"_s; }));
    ASSERT_TRUE(
        waitUntil([&] { return named<QPushButton>(u"sampleAdvanceButton"_s)->isEnabled(); }));
    EXPECT_EQ(count(u"GET"_s, samplesPath), 1);
}

TEST_F(SamplesTest, RejectionSendsTheReasonAsTypedAndReloadsOnlyOnSuccess) {
    Json samples = Json::array();
    samples.push_back(sample("received"));
    open("receptionist", Json::array(), samples);
    const QString path = u"/provider/12/samples/31/reject"_s;
    // This pointer serves all three rounds, because neither cancelling nor a refusal reloads the
    // list and the third click comes before the reload.
    auto* reject = named<QToolButton>(u"sampleRejectButton"_s);

    // Cancelled: nothing is sent.
    ASSERT_TRUE(click(reject));
    EXPECT_FALSE(reject->isEnabled());
    EXPECT_EQ(answerReason(QString()), u"رفض العينة"_s);
    ASSERT_TRUE(waitUntil([&] { return reject->isEnabled(); }));
    EXPECT_EQ(count(u"POST"_s, path), 0);

    // Queued for one request; the next rejection gets the answer set with on() further down.
    server().queue(u"POST"_s, path, refusal(nullptr, "لا يمكن رفضها"));
    click(reject);
    answerReason(u"كمية غير كافية"_s);
    ASSERT_TRUE(waitUntil([&] { return message() == u"لا يمكن رفضها"_s; }));
    ASSERT_TRUE(waitUntil([&] { return reject->isEnabled(); }));
    EXPECT_EQ(count(u"GET"_s, samplesPath), 1);

    server().on(u"POST"_s, path, Answer::json(json("{}")));
    click(reject);
    QString hint;
    // The spaces at both ends are deliberate: the body checked below must still carry them.
    answerReason(u" عينة متجلطة "_s, &hint);
    EXPECT_EQ(hint, u"السبب (يصل إلى المريض)"_s);
    ASSERT_TRUE(reloadedTo(2));
    EXPECT_EQ(body(u"POST"_s, path), R"({"reason":" عينة متجلطة "})");
}

// The print link is fetched with a POST and handed to the opener. It changes nothing about the
// sample, so the list is not loaded again.
TEST_F(SamplesTest, TheLabelOpensItsPrintPage) {
    Json samples = Json::array();
    samples.push_back(sample("done"));
    open("technician", Json::array(), samples);
    const QString path = u"/provider/12/samples/31/label-link"_s;
    server().on(u"POST"_s, path, Answer::json(json(R"({"url": "https://lab.example/l/31"})")));
    click(named<QToolButton>(u"sampleLabelButton"_s));
    ASSERT_TRUE(waitUntil([&] { return opener->opened.size() == 1; }));
    EXPECT_EQ(opener->opened.front(), QUrl(u"https://lab.example/l/31"_s));
    EXPECT_TRUE(waitUntil([&] { return named<QToolButton>(u"sampleLabelButton"_s)->isEnabled(); }));
    EXPECT_EQ(count(u"GET"_s, samplesPath), 1);
}

} // namespace
} // namespace zuvo::lab
