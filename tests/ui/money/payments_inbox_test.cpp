/*
 * Tests the inbox of incoming payments: the text on its cards, the filter, the loading of proofs
 * and the three actions confirm, reject and refund. The list paints its buttons, so a case gets
 * their rectangles from partsOf() and press() clicks there on the viewport; proofs and references
 * are real widgets, kept by payment id. An action runs from a press through a question to a POST,
 * then a message and a fresh load of the current filter. pendingLoads() measures those loads: one
 * after opening, two after an action.
 */
#include "core/src/fmt/fmt.h"
#include "tests/ui/money/money_fixture.h"
#include "ui/src/common/ltr.h"
#include "ui/src/money/payments_inbox_screen.h"

#include <QtCore/QSet>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolButton>

#include <chrono>
#include <string>
#include <vector>

namespace zuvo::test {
namespace {

using namespace std::chrono_literals;
using payments_inbox::CardParts;
using payments_inbox::PaymentList;

// A row each for three statuses, in the order the cases index them: 0 pending, 1 confirmed, 2
// rejected. Amounts and payable ids come both as numbers and as text. The server double gives the
// same rows for whatever status is asked, so cards have to go by their own status.
const char* pendingAnswer = R"({"data":[
    {"id":7,"status":"pending","amount":"250","account":"0100 123","kind":"wallet","patient":"منى",
     "payable_type":"order","payable_id":44,"created_at":"2026-03-01T10:00:00Z",
     "reference":"TX-9","proof_id":31},
    {"id":8,"status":"confirmed","amount":100,"kind":"cash","payable_type":"booking",
     "payable_id":"5","refund_due":true},
    {"id":9,"status":"rejected","amount":80,"kind":"gold","payable_id":6,
     "reject_reason":"لم يصل شيء"}]})";

class PaymentsInboxTest : public MoneyFixture {
protected:
    void openScreen(bool canRefund, const char* answer = pendingAnswer) {
        // Stored before the page opens, because the proofs are fetched with this token as their
        // Bearer header.
        app->storeToken(u"tok"_s);
        server().on(get, paymentsPath, Answer::json(json(answer)));
        open([this, canRefund](const kit::PageContext& page) {
            return new PaymentsInboxScreen(container(), kFacility, canRefund, page);
        });
        // An empty answer brings the notice instead of a list, so either one ends the wait.
        ASSERT_TRUE(waitUntil([&] { return list() || named<QWidget>(u"paymentsEmpty"_s); }));
    }
    PaymentsInboxScreen* screen() const { return qobject_cast<PaymentsInboxScreen*>(page()); }
    PaymentList* list() const { return screen() ? screen()->list() : nullptr; }
    // Measured anew on each call from the list as it is now; after a reload or a scroll,
    // rectangles taken earlier may be out of date. There must be a list.
    CardParts parts(int row) const { return list()->partsOf(list()->model()->index(row, 0)); }
    // Presses the painted button at rect.
    void press(const QRect& rect) {
        // A scroll area receives the mouse through its viewport, and the rectangles are in its
        // coordinates.
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rect.center());
    }
    qsizetype pendingLoads() {
        qsizetype n = 0;
        for (const RecordedRequest& r : server().requestsTo(get, paymentsPath))
            n += r.rawQuery == u"status=pending"_s;
        return n;
    }
};

// Missing pieces leave their separators standing: kind gold has no label, and the line ends after
// the dot. payable_type must be exactly "order" to read as an order; "ORDER" and a missing type
// both read as a booking. A missing amount becomes a dash.
TEST_F(PaymentsInboxTest, CardLinesFollowTheirKeys) {
    struct Case {
        const char* row;
        QString headline;
        QString payer;
    };
    const std::vector<Case> cases = {
        {R"({"amount":"250","account":"0100","kind":"wallet","patient":"منى",
             "payable_type":"order","payable_id":44})",
         Fmt::money(250) + u" · "_s + ltr(u"0100"_s),
         rtl(u"منى"_s) + u" · طلب رقم "_s + ltr(u"44"_s)},
        {R"({"amount":10,"kind":"instapay","payable_type":"booking","payable_id":3})",
         Fmt::money(10) + u" · إنستاباي"_s, u" · حجز رقم "_s + ltr(u"3"_s)},
        {R"({"amount":10,"kind":"gold","payable_id":3})", Fmt::money(10) + u" · "_s,
         u" · حجز رقم "_s + ltr(u"3"_s)},
        {R"({"kind":"cash","payable_type":"ORDER"})", u"— · نقدًا"_s, u" · حجز رقم "_s + ltr({})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const IncomingPayment p = IncomingPayment::fromJson(json(c.row));
        EXPECT_EQ(payments_inbox::headlineOf(p), c.headline);
        EXPECT_EQ(payments_inbox::payerLineOf(p), c.payer);
    }
}

TEST_F(PaymentsInboxTest, ActionsFollowEachPaymentsOwnStatusAndTheRefundRight) {
    for (const bool canRefund : {false, true}) {
        SCOPED_TRACE(canRefund);
        openScreen(canRefund);
        ASSERT_EQ(list()->model()->rowCount(), 3);
        EXPECT_FALSE(parts(0).confirm.isEmpty());
        EXPECT_FALSE(parts(0).reject.isEmpty());
        EXPECT_TRUE(parts(0).refund.isEmpty());
        EXPECT_TRUE(parts(1).confirm.isEmpty());
        // A refund takes both a confirmed payment and the right to refund, while the refund_due
        // mark on the same card shows with or without that right.
        EXPECT_EQ(parts(1).refund.isEmpty(), !canRefund);
        EXPECT_FALSE(parts(1).refundDue.isEmpty());
        EXPECT_TRUE(parts(2).confirm.isEmpty() && parts(2).refund.isEmpty());
        EXPECT_FALSE(parts(2).reason.isEmpty());
        // Right to left: the confirm button starts at the right.
        EXPECT_GT(parts(0).confirm.left(), parts(0).reject.left());
        restart();
    }
}

TEST_F(PaymentsInboxTest, ARejectionsReasonIsShownWhole) {
    QString words;
    for (int i = 0; i < 40; ++i)
        words += u"السبب%1 "_s.arg(i);
    // The short reason gives the height of one line in the font at hand, the yardstick for the
    // long one; both are in the same list.
    const std::string answer =
        R"({"data":[{"id":9,"status":"rejected","amount":80,"payable_id":6,"reject_reason":"قصير"},)"
        R"({"id":10,"status":"rejected","amount":80,"payable_id":7,"reject_reason":")" +
        words.toStdString() + R"("}]})";
    openScreen(false, answer.c_str());
    ASSERT_EQ(list()->model()->rowCount(), 2);
    const int oneLine = parts(0).reason.height();
    ASSERT_GT(oneLine, 0);
    // Forty words take more than three lines, and every line is there.
    EXPECT_GT(parts(1).reason.height(), 3 * oneLine);
}

TEST_F(PaymentsInboxTest, TheFilterStartsPendingAndEveryChipLoadsItsStatus) {
    openScreen(false);
    EXPECT_EQ(screen()->title(), u"المدفوعات الواردة"_s);
    EXPECT_EQ(pendingLoads(), 1);
    auto* confirmed = named<QPushButton>(u"statusChip-confirmed"_s);
    ASSERT_NE(confirmed, nullptr);
    EXPECT_TRUE(named<QPushButton>(u"statusChip-pending"_s)->isChecked());
    EXPECT_EQ(confirmed->text(), u"مؤكدة"_s);
    ASSERT_TRUE(click(confirmed));
    ASSERT_TRUE(waitUntil([&] {
        // The last request is the one that tells, since the pending load from the opening is in
        // the record too.
        const auto sent = server().requestsTo(get, paymentsPath);
        return !sent.isEmpty() && sent.back().rawQuery == u"status=confirmed"_s;
    }));
    EXPECT_TRUE(confirmed->isChecked());
    EXPECT_FALSE(named<QPushButton>(u"statusChip-pending"_s)->isChecked());
    EXPECT_EQ(screen()->filter(), u"confirmed"_s);
}

TEST_F(PaymentsInboxTest, ProofsLoadForCardsInViewWithTheTokenAndReferencesCanBeSelected) {
    openScreen(false);
    // Of the three payments only number 7 has a proof_id, hence a single proof.
    ASSERT_TRUE(waitUntil([&] { return list()->proofs().size() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return !images->requests().empty(); }));
    EXPECT_TRUE(images->requests().front().url.path().endsWith(u"/attachments/31"_s));
    // A QPointer goes null if the list deletes the label, where a plain pointer would dangle.
    const QPointer<QLabel> reference = list()->references().value(7);
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(reference->text(), u"رقم العملية: "_s + ltr(u"TX-9"_s));
    EXPECT_TRUE(reference->textInteractionFlags() & Qt::TextSelectableByMouse);
    // The proof is a widget laid over the place the card leaves for it, so the two rectangles have
    // to agree.
    EXPECT_EQ(list()->proofs().value(7)->geometry(), parts(0).proof);
}

TEST_F(PaymentsInboxTest, AConfirmIsSentOnceAndEveryStatusReloads) {
    openScreen(true);
    server().on(post, paymentsPath + u"/7/confirm"_s, Answer::json(json("{}")).after(300ms));
    // Kept for the whole case, so that later presses land on the same spot even when the button
    // there is busy or the question is open.
    const CardParts first = parts(0);
    press(first.confirm);
    QDialog* question = openDialog(view.get());
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(dialogTitle(question), u"استلمت "_s + Fmt::money(250) + u"؟"_s);
    EXPECT_NE(findByText(
                  question,
                  u"تأكد من وصول المبلغ إلى حسابك فعلًا قبل التأكيد. صورة التحويل وحدها لا تكفي."_s),
              nullptr);
    EXPECT_NE(findByText(question, u"أيوه، وصل"_s), nullptr);
    // A second press during the question opens nothing more.
    press(first.confirm);
    press(first.reject);
    ASSERT_TRUE(answer(true));
    ASSERT_TRUE(waitUntil([&] { return count(post, paymentsPath + u"/7/confirm"_s) == 1; }));
    press(first.confirm); // busy while it runs
    // Here the absence is the point: 100 ms is given for a question to turn up.
    EXPECT_EQ(openDialog(view.get(), 100ms), nullptr);
    EXPECT_TRUE(server().requestsTo(post, paymentsPath + u"/7/confirm"_s).front().body.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return message() == u"تأكد الاستلام وأُبلغ المريض."_s; }));
    ASSERT_TRUE(waitUntil([&] { return pendingLoads() == 2; }));
    EXPECT_EQ(count(post, paymentsPath + u"/7/confirm"_s), 1);
    EXPECT_EQ(count(post, paymentsPath + u"/7/reject"_s), 0);
}

TEST_F(PaymentsInboxTest, EachActionAsksItsQuestionAndIsSentOnceHoweverOftenPressed) {
    struct Case {
        const char* verb;
        int row;
        QString title, text, label, success;
    };
    // The rows are those of pendingAnswer: confirm and reject act on payment 7, refund on the
    // confirmed payment 8.
    const std::vector<Case> cases = {
        {"confirm", 0, u"استلمت "_s + Fmt::money(250) + u"؟"_s,
         u"تأكد من وصول المبلغ إلى حسابك فعلًا قبل التأكيد. صورة التحويل وحدها لا تكفي."_s,
         u"أيوه، وصل"_s, u"تأكد الاستلام وأُبلغ المريض."_s},
        {"reject", 0, u"المبلغ لم يصل"_s, u"السبب (يصل إلى المريض)"_s, u"رفض"_s,
         u"رُفضت الدفعة وأُبلغ المريض."_s},
        {"refund", 1, u"رجّعت المبلغ للمريض؟"_s,
         u"سجّلها بعد إرجاع المبلغ فعلًا. التطبيق لا يحوِّل الأموال."_s, u"اترّد"_s,
         u"سُجِّل الاسترداد."_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.verb);
        openScreen(true);
        const IncomingPayment payment = list()->payments()->record(c.row);
        const QString path =
            paymentsPath + u"/%1/"_s.arg(*payment.id) + QString::fromLatin1(c.verb);
        server().on(post, path, Answer::json(json("{}")).after(300ms));
        const auto button = [&] {
            const CardParts at = parts(c.row);
            // The verb is a char pointer; making the other side a std::string compares the text
            // and not the addresses.
            return c.verb == std::string("confirm")  ? at.confirm
                   : c.verb == std::string("reject") ? at.reject
                                                     : at.refund;
        };
        const QRect pressed = button();
        ASSERT_FALSE(pressed.isEmpty());
        press(pressed);
        QDialog* question = openDialog(view.get());
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(dialogTitle(question), c.title);
        // The rejection asks for a reason in a text field, with the text as its placeholder; the
        // two others show theirs in the question itself.
        if (auto* reason = question->findChild<QPlainTextEdit*>())
            EXPECT_EQ(reason->placeholderText(), c.text);
        else
            EXPECT_NE(findByText(question, c.text), nullptr);
        // Pressed again during the question, and during the request.
        press(pressed);
        press(pressed);
        auto* yes = findByText<QPushButton>(question, c.label);
        ASSERT_NE(yes, nullptr);
        ASSERT_TRUE(click(yes));
        ASSERT_TRUE(waitUntil([&] { return count(post, path) == 1; }));
        press(pressed);
        EXPECT_EQ(openDialog(view.get(), 100ms), nullptr);
        ASSERT_TRUE(waitUntil([&] { return message() == c.success; }));
        EXPECT_EQ(count(post, path), 1);
        // Counts of requests start from zero again, and the next case opens an inbox that no
        // action has touched.
        restart();
    }
}

TEST_F(PaymentsInboxTest, OfTwoThousandPaymentsOnlyTheProofsInViewAreFetched) {
    std::string rows;
    for (int id = 1; id <= 2000; ++id) {
        // Payments 1 to 100 get a proof numbered 5000 above their own id, so payment 1 has
        // attachment 5001 and payment 101 has none. An attachment id can thus be turned back into
        // its payment.
        rows += (id > 1 ? "," : "") + std::string(R"({"id":)") + std::to_string(id) +
                R"(,"status":"pending","amount":10,"kind":"cash","payable_id":1)" +
                (id <= 100 ? R"(,"proof_id":)" + std::to_string(5000 + id) : std::string()) + "}";
    }
    const std::string answer = R"({"data":[)" + rows + "]}";
    openScreen(false, answer.c_str());
    // The first rows show before the whole list; the proofs are judged on the whole one.
    ASSERT_TRUE(waitUntil([&] { return list()->model()->rowCount() == 2000; }));
    const QString base = server().baseUrl() + u"/attachments/"_s;
    // The proofs that a request went out for, by attachment id, each checked whole.
    const auto fetched = [&] {
        QSet<int> ids;
        for (const kit::FakeImageLoader::Request& r : images->requests()) {
            const QString url = r.url.toString();
            EXPECT_TRUE(url.startsWith(base)) << url.toStdString();
            EXPECT_EQ(r.headers, (kit::RequestHeaders{{"Authorization", "Bearer tok"}}));
            ids.insert(url.mid(base.size()).toInt());
        }
        return ids;
    };
    ASSERT_TRUE(waitUntil([&] { return !images->requests().empty(); }));
    // As many fetched as there are proof widgets: nothing has been scrolled yet, so no request can
    // be left from a card gone by.
    ASSERT_TRUE(waitUntil([&] { return fetched().size() == list()->proofs().size(); }));
    const QSet<int> first = fetched();
    // The limits of 20 and 40 are loose: they leave room for the font and window, and still lie
    // far below the 100 proofs on offer.
    EXPECT_LT(first.size(), 20);
    EXPECT_TRUE(first.contains(5001));

    // A page further down, the next ones load.
    QScrollBar* bar = list()->verticalScrollBar();
    bar->setValue(bar->value() + list()->viewport()->height());
    ASSERT_TRUE(waitUntil([&] { return fetched().size() > first.size(); }));
    const QSet<int> both = fetched();
    EXPECT_LT(both.size(), 40);
    for (const int id : both)
        EXPECT_TRUE(id > 5000 && id <= 5100) << id;

    // Far down, the proofs scrolled away have their downloads stopped; those in view do not.
    bar->setValue(bar->value() + 3 * list()->viewport()->height());
    // Looks at the first request for the attachment; one that was never asked for counts as not
    // stopped.
    const auto stopped = [&](int attachment) {
        for (const kit::FakeImageLoader::Request& r : images->requests())
            if (r.url.toString() == base + QString::number(attachment))
                return r.stop.stop_requested();
        return false;
    };
    ASSERT_TRUE(waitUntil([&] { return stopped(5001); }));
    // Without this wait the loop below could run over an empty map and check nothing.
    ASSERT_TRUE(waitUntil([&] { return !list()->proofs().isEmpty(); }));
    for (const qint64 shown : list()->proofs().keys())
        EXPECT_FALSE(stopped(int(5000 + shown))) << shown;
}

TEST_F(PaymentsInboxTest, TheReasonGoesAsTypedAndNothingTypedSendsAnEmptyObject) {
    struct Case {
        QString typed;
        QByteArray body;
    };
    // Only an empty field leaves the reason out. Two spaces are sent as they are, unlike the blank
    // fields of an account, which become null.
    const std::vector<Case> cases = {{u""_s, "{}"},
                                     {u"  "_s, R"({"reason":"  "})"},
                                     {u" لم يصل "_s, R"({"reason":" لم يصل "})"}};
    openScreen(false);
    server().on(post, paymentsPath + u"/7/reject"_s, Answer::json(json("{}")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // All cases share one harness, so the count is taken from where the last one left it.
        const qsizetype before = count(post, paymentsPath + u"/7/reject"_s);
        // The last rejection may still be running or its reload under way; a press on a busy card
        // would open no dialog.
        ASSERT_TRUE(
            waitUntil([&] { return list() && !list()->isBusy(list()->payments()->record(0)); }));
        press(parts(0).reject);
        QDialog* dialog = openDialog(view.get());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialogTitle(dialog), u"المبلغ لم يصل"_s);
        auto* field = dialog->findChild<QPlainTextEdit*>();
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->placeholderText(), u"السبب (يصل إلى المريض)"_s);
        field->setPlainText(c.typed);
        ASSERT_TRUE(click(findByText<QPushButton>(dialog, u"رفض"_s)));
        ASSERT_TRUE(
            waitUntil([&] { return count(post, paymentsPath + u"/7/reject"_s) == before + 1; }));
        EXPECT_EQ(lastBody(post, paymentsPath + u"/7/reject"_s), c.body);
    }
}

// The dialog holds on to the payment and not to its row: payment 7 moves from row 0 to row 1 while
// the reason is being written, and the rejection still has to go to 7.
TEST_F(PaymentsInboxTest, AReloadDuringTheReasonDialogKeepsItsPayment) {
    openScreen(false);
    server().on(post, paymentsPath + u"/7/reject"_s, Answer::json(json("{}")).after(300ms));
    press(parts(0).reject);
    QDialog* dialog = openDialog(view.get());
    ASSERT_NE(dialog, nullptr);
    // The reload puts another payment first and changes payment 7, so its card moves.
    server().on(get, paymentsPath, Answer::json(json(R"({"data":[
        {"id":12,"status":"pending","amount":40,"kind":"cash","payable_id":3},
        {"id":7,"status":"pending","amount":"275","kind":"wallet","payable_type":"order",
         "payable_id":44}]})")));
    ASSERT_TRUE(click(named<QToolButton>(u"refreshButton"_s)));
    ASSERT_TRUE(waitUntil([&] {
        return list() && list()->payments()->rowCount() == 2 &&
               list()->payments()->record(1).id == 7;
    }));
    EXPECT_TRUE(dialog->isVisible());
    dialog->findChild<QPlainTextEdit*>()->setPlainText(u"لم يصل"_s);
    ASSERT_TRUE(click(findByText<QPushButton>(dialog, u"رفض"_s)));
    ASSERT_TRUE(waitUntil([&] { return count(post, paymentsPath + u"/7/reject"_s) == 1; }));
    // The busy mark follows the payment to its new row, and payment 12, now where the press was
    // made, stays free.
    EXPECT_TRUE(list()->isBusy(list()->payments()->record(1))) << "the moved card waits for it";
    EXPECT_FALSE(list()->isBusy(list()->payments()->record(0)));
    EXPECT_EQ(count(post, paymentsPath + u"/12/reject"_s), 0);
    ASSERT_TRUE(waitUntil([&] { return message() == u"رُفضت الدفعة وأُبلغ المريض."_s; }));
}

TEST_F(PaymentsInboxTest, AFailedRefundIsShownAndTheListReloadsAllTheSame) {
    openScreen(true);
    server().on(post, paymentsPath + u"/8/refund"_s,
                Answer::json(json(R"({"message":"تم الاسترداد من قبل"})"), 422));
    press(parts(1).refund);
    QDialog* question = openDialog(view.get());
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(dialogTitle(question), u"رجّعت المبلغ للمريض؟"_s);
    ASSERT_TRUE(answer(true));
    ASSERT_TRUE(waitUntil([&] { return message() == u"تم الاسترداد من قبل"_s; }));
    // Two loads in spite of the 422, unlike a refused save of a payment account, which reloads
    // nothing.
    ASSERT_TRUE(waitUntil([&] { return pendingLoads() == 2; }));

    // Left with "رجوع": nothing is sent and nothing reloads.
    press(parts(1).refund);
    ASSERT_TRUE(answer(false));
    EXPECT_EQ(count(post, paymentsPath + u"/8/refund"_s), 1);
    EXPECT_EQ(pendingLoads(), 2);
}

TEST_F(PaymentsInboxTest, AnEmptyStatusShowsItsText) {
    openScreen(false, R"({"data":[]})");
    EXPECT_EQ(texts(u"paymentsEmpty"_s), QStringList{u"لا توجد مدفوعات هنا."_s});
}

} // namespace
} // namespace zuvo::test
