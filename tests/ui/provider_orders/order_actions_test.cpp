/*
 * Checks which actions the order page offers in each status and what those actions send. A test
 * opens the page on a canned order, registers the answer of the POST it expects, notes the load
 * counts of the order and the lists, then clicks through the button and its dialog. Those counts
 * must be taken after the page has opened and before the click, because they are the baseline that
 * tells a reload caused by the action from the first load. The last two tests call the text
 * functions for the cancel title and the closed note directly, without a page.
 */
#include "ui/src/provider_orders/order_actions.h"

#include "core/src/theme/colors.h"
#include "tests/support/ui/shown_message.h"
#include "tests/support/widgets/widget_helpers.h"
#include "tests/ui/provider_orders/order_screen_fixture.h"
#include "ui/src/common/busy_button.h"

#include <QtCore/QDateTime>

#include <optional>

namespace zuvo {
namespace {

using namespace zuvo::test;
using namespace Qt::StringLiterals;

// Wraps the order in a "data" member, the shape the successful POST answers in these tests have.
Json withData(const Json& order) {
    return Json{{"data", order}};
}

// A null root gives an empty list, and hidden buttons are skipped. The texts keep the sequence of
// findChildren, so comparing with an expected list also fixes the order of the buttons.
QStringList buttonTexts(QWidget* root) {
    QStringList texts;
    if (!root)
        return texts;
    for (QPushButton* button : root->findChildren<QPushButton*>())
        if (button->isVisible())
            texts.append(button->text());
    return texts;
}

// Reads the button's palette, not its painted pixels.
bool drawnInRed(QPushButton* button) {
    return button->palette().color(QPalette::ButtonText) == Colors::error;
}

TEST_F(OrderScreenTest, WhatThePageOffersFollowsTheStatus) {
    // Expected while the status is still pending: once the deadline has passed, this note takes
    // the place of the price and reject buttons.
    const QString expired = u"انتهت المهلة، سيُلغى تلقائيًا"_s;
    const struct {
        const char* name;
        const char* status;
        const char* fulfilment;
        // Seconds from the moment the case opens, negative for a deadline already past. Without a
        // value, respond_by stays as orderJson made it.
        std::optional<int> respondInSeconds;
        QStringList buttons;
        QString note;
        // Whether the page has the cancel button, the results card with its upload button, and the
        // note on why the order closed.
        bool cancel, results, closed;
    } cases[] = {
        {"pending",
         "pending",
         "branch_visit",
         std::nullopt,
         {u"سعّر الطلب"_s, u"رفض"_s},
         {},
         false,
         false,
         false},
        {"pending before its deadline",
         "pending",
         "home_visit",
         3600,
         {u"سعّر الطلب"_s, u"رفض"_s},
         {},
         false,
         false,
         false},
        {"pending a second past its deadline",
         "pending",
         "branch_visit",
         -1,
         {},
         expired,
         false,
         false,
         false},
        {"quoted",
         "quoted",
         "branch_visit",
         std::nullopt,
         {},
         u"أُرسِل العرض للمريض، بانتظار موافقته."_s,
         false,
         false,
         false},
        {"accepted",
         "accepted",
         "home_visit",
         std::nullopt,
         {u"بدأنا التجهيز"_s},
         {},
         true,
         true,
         false},
        {"preparing at home",
         "preparing",
         "home_visit",
         std::nullopt,
         {u"خرج مندوب السحب للمريض"_s},
         {},
         true,
         true,
         false},
        {"preparing at the branch",
         "preparing",
         "branch_visit",
         std::nullopt,
         {u"سُحِبت العينة وهي قيد التحليل"_s},
         {},
         true,
         true,
         false},
        {"dispatched",
         "dispatched",
         "branch_visit",
         std::nullopt,
         {u"تم تسليم النتيجة"_s},
         {},
         true,
         true,
         false},
        {"completed", "completed", "branch_visit", std::nullopt, {}, {}, false, true, false},
        {"rejected", "rejected", "branch_visit", std::nullopt, {}, {}, false, false, true},
        {"expired", "expired", "branch_visit", std::nullopt, {}, {}, false, false, true},
        {"cancelled", "cancelled", "home_visit", std::nullopt, {}, {}, false, false, true},
        {"a status of its own",
         "on_hold",
         "branch_visit",
         std::nullopt,
         {},
         {},
         false,
         false,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json order = orderJson(7, c.status);
        // The fulfilment changes the label of the next step: a preparing order offers sending the
        // collector for home_visit, but reports the sample as taken for branch_visit.
        order["fulfilment"] = c.fulfilment;
        if (c.respondInSeconds)
            order["respond_by"] =
                wireTime(QDateTime::currentDateTime().addSecs(*c.respondInSeconds));
        open(order);
        // With neither buttons nor a note to show, the bar must be absent altogether, not just
        // empty. This holds for a completed order and also for the unknown status "on_hold".
        if (c.buttons.isEmpty() && c.note.isEmpty()) {
            EXPECT_EQ(bar(), nullptr);
        } else {
            ASSERT_NE(bar(), nullptr);
            EXPECT_EQ(buttonTexts(bar()), c.buttons);
            auto* note = findByName<QLabel>(bar(), u"barNote"_s);
            // A missing label reads as an empty string, so a case without a note passes whether
            // the label is absent or blank.
            EXPECT_EQ(note ? note->text() : QString(), c.note);
        }
        EXPECT_EQ(find(u"cancelOrderButton"_s) != nullptr, c.cancel);
        EXPECT_EQ(find(u"resultsCard"_s) != nullptr, c.results);
        // The upload button comes and goes with the results card. A completed order has both
        // although its bar is gone, so results can still be added after completion.
        EXPECT_EQ(find(u"uploadResultButton"_s) != nullptr, c.results);
        EXPECT_EQ(find(u"closedNote"_s) != nullptr, c.closed);
    }
}

TEST_F(OrderScreenTest, PricingOpensTheQuoteEditor) {
    open(orderJson(7));
    // The quote editor is a route of its own above the order, so the location is all that is
    // checked here.
    ASSERT_TRUE(click(find<QPushButton>(u"priceButton"_s)));
    EXPECT_TRUE(waitUntil([&] { return router.location() == u"/orders/7/quote"_s; }));
}

TEST_F(OrderScreenTest, RejectAsksARequiredReasonSendsItTrimmedAndReloadsTheOrderData) {
    open(orderJson(7));
    // The answer must be registered before the dialog is confirmed, since confirming sends the
    // POST.
    server().on(u"POST"_s, orderPath(7, u"reject"_s),
                Answer::json(withData(orderJson(7, "rejected"))));
    const qsizetype orders = orderLoads(), lists = listLoads();

    ASSERT_TRUE(click(find<QPushButton>(u"rejectButton"_s)));
    QDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialogTitle(dialog), u"رفض الطلب"_s);
    EXPECT_EQ(dialog->findChild<QPlainTextEdit*>(u"reason"_s)->placeholderText(),
              u"السبب (يصل إلى المريض)"_s);
    auto* confirm = dialog->findChild<QPushButton*>(u"confirmButton"_s);
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->text(), u"رفض الطلب"_s);

    // Four characters as typed but two once trimmed, so the length has to be measured after
    // trimming for this reason to be refused.
    typeReason(dialog, u" اب "_s);
    ASSERT_TRUE(click(confirm));
    auto* error = dialog->findChild<QLabel*>(u"message"_s);
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->isVisible()) << "a reason of fewer than three letters is refused";
    EXPECT_EQ(error->text(), u"اكتب السبب (٣ حروف على الأقل)."_s);
    EXPECT_TRUE(dialog->isVisible());

    // The text is added to what the field already holds: the refused attempt must leave the typed
    // reason in place.
    typeReason(dialog, u"التحليل غير متاح  "_s);
    ASSERT_TRUE(click(confirm));
    ASSERT_TRUE(waitUntil([&] { return posts(7, u"reject"_s).size() == 1; }));
    // Both typed pieces are joined, and only the outer spaces are gone: " اب " followed by the
    // second text keeps the single space between them.
    EXPECT_EQ(posts(7, u"reject"_s).first().json, (Json{{"reason", "اب التحليل غير متاح"}}));
    EXPECT_TRUE(waitUntil([&] { return shownMessage() == u"تم رفض الطلب وإبلاغ المريض."_s; }));
    EXPECT_TRUE(reloadedSince(orders, lists));
}

TEST_F(OrderScreenTest, ARefusedRejectIsShownAndTheOrderDataReloadAllTheSame) {
    open(orderJson(7));
    server().on(u"POST"_s, orderPath(7, u"reject"_s),
                Answer::json(Json{{"message", "انتهت مهلة الرد على الطلب"}}, 422));
    // Taken after the page has loaded, so only loads that follow the refusal count as reloads.
    const qsizetype orders = orderLoads(), lists = listLoads();
    ASSERT_TRUE(click(find<QPushButton>(u"rejectButton"_s)));
    QDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    typeReason(dialog, u"العينة غير متاحة"_s);
    ASSERT_TRUE(click(dialog->findChild<QPushButton*>(u"confirmButton"_s)));
    // The server's own message from the 422 answer is shown word for word.
    EXPECT_TRUE(waitUntil([&] { return shownMessage() == u"انتهت مهلة الرد على الطلب"_s; }));
    EXPECT_TRUE(reloadedSince(orders, lists));
}

TEST_F(OrderScreenTest, LeavingADialogSendsAndReloadsNothing) {
    const struct {
        const char* name;
        const char* status;
        const char* button;
    } cases[] = {
        {"reject", "pending", "rejectButton"},
        {"advance of a dispatched order", "dispatched", "advanceButton"},
        {"cancel", "accepted", "cancelOrderButton"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(orderJson(7, c.status));
        const qsizetype orders = orderLoads(), lists = listLoads();
        // Counts requests of every kind, so a POST of any action would show up, not only the one
        // under test.
        const qsizetype before = server().requests().size();
        ASSERT_TRUE(click(find<QPushButton>(QString::fromLatin1(c.button))));
        QDialog* dialog = openDialog();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(click(dialog->findChild<QPushButton*>(u"backButton"_s)));
        ASSERT_TRUE(noDialogOpen());
        // Not every status has this button, hence the null check. Where it exists, it must be free
        // again once the dialog has been left.
        if (auto* advance = findByName<BusyButton>(bar(), u"advanceButton"_s)) {
            EXPECT_TRUE(waitUntil([&] { return !advance->isBusy(); }));
        }
        // The page's own refresh reloads the order alone: any reload the dialog had caused
        // would reach the server before it.
        ASSERT_TRUE(click(find<QAbstractButton>(u"refreshButton"_s)));
        ASSERT_TRUE(waitUntil([&] { return orderLoads() == orders + 1; }));
        EXPECT_EQ(listLoads(), lists);
        // The one additional request is the refresh clicked just above.
        EXPECT_EQ(server().requests().size(), before + 1) << "nothing was sent";
    }
}

TEST_F(OrderScreenTest, AdvanceAsksOnlyBeforeCompletionAndForcesOnlyWithoutResults) {
    // One result is enough to switch the confirmation from the warning to the plain summary.
    const Json result =
        Json::array({Json{{"id", 1}, {"title", "صورة دم كاملة"}, {"record_date", "2026-12-16"}}});
    const struct {
        const char* name;
        const char* status;
        bool withResults;
        QString message; // empty: nothing is asked
        QString confirmLabel;
        bool danger;
        // The JSON the POST must carry; without a value the request must have no body.
        std::optional<Json> body;
    } cases[] = {
        {"accepted", "accepted", false, {}, {}, false, std::nullopt},
        {"preparing", "preparing", false, {}, {}, false, std::nullopt},
        {"dispatched without results", "dispatched", false,
         u"لم ترفع نتيجة للمريض بعد. هل تكمل على أي حال؟ (سيُسجَّل الطلب مكتملًا بإجمالي ٣٥٠ "
         u"ج.م)"_s,
         u"أكمل بدون نتيجة"_s, true, Json{{"force", true}}},
        {"dispatched with results", "dispatched", true,
         u"سيُسجَّل الطلب مكتملًا بإجمالي ٣٥٠ ج.م (دُفع ١٠٠ ج.م · ٥٠ ج.م بانتظار التأكيد)."_s,
         u"تأكيد"_s, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json order = orderJson(7, c.status);
        // These amounts feed the dialog text. The warning without results names only the total of
        // 350, while the summary with results also names the 100 paid and the 50 awaiting
        // confirmation.
        order["total"] = 350;
        order["paid_amount"] = 100;
        order["pending_amount"] = 50;
        if (c.withResults)
            order["results"] = result;
        // The cases share one fixture and post to the same path. Without clearing, the second case
        // would find two POSTs and the wait for exactly one would fail.
        server().clearRequests();
        server().on(u"POST"_s, orderPath(7, u"advance"_s), Answer::json(withData(order)));
        open(order);
        const qsizetype orders = orderLoads(), lists = listLoads();
        auto* advance = findByName<BusyButton>(bar(), u"advanceButton"_s);
        ASSERT_NE(advance, nullptr);
        ASSERT_TRUE(click(advance));
        // Only a dispatched order asks first; for the other two the click alone has to send the
        // request.
        if (!c.message.isEmpty()) {
            QDialog* dialog = openDialog();
            ASSERT_NE(dialog, nullptr);
            EXPECT_TRUE(advance->isBusy()) << "busy through the confirmation";
            // Nothing may be sent before the confirmation, since the step completes the order.
            EXPECT_TRUE(posts(7, u"advance"_s).isEmpty());
            EXPECT_EQ(dialogTitle(dialog), u"هل سُلِّمت النتيجة للمريض؟"_s);
            EXPECT_EQ(dialog->findChild<QLabel*>(u"message"_s)->text(), c.message);
            auto* confirm = dialog->findChild<QPushButton*>(u"confirmButton"_s);
            EXPECT_EQ(confirm->text(), c.confirmLabel);
            // Red is reserved for completing without a result; the ordinary confirmation keeps the
            // normal colour.
            EXPECT_EQ(drawnInRed(confirm), c.danger);
            ASSERT_TRUE(click(confirm));
        }
        ASSERT_TRUE(waitUntil([&] { return posts(7, u"advance"_s).size() == 1; }));
        const RecordedRequest sent = posts(7, u"advance"_s).first();
        EXPECT_EQ(sent.json, c.body);
        // An absent JSON value could also come from a body that failed to parse, so the raw body
        // is checked for being empty as well.
        if (!c.body) {
            EXPECT_TRUE(sent.body.isEmpty());
        }
        EXPECT_TRUE(reloadedSince(orders, lists));
        // The button may still be busy when the reloads are seen, so its release is waited for
        // instead of checked at once.
        EXPECT_TRUE(waitUntil([&] { return !advance->isBusy(); }));
        EXPECT_EQ(shownMessage(), QString()) << "a step that went through says nothing";
    }
}

TEST_F(OrderScreenTest, ARefusedAdvanceIsShownAndTheOrderDataReloadAllTheSame) {
    // An accepted order advances without a dialog, so the click leads straight to the refused
    // request.
    open(orderJson(7, "accepted"));
    server().on(u"POST"_s, orderPath(7, u"advance"_s),
                Answer::json(Json{{"message", "لا يمكن تغيير حالة الطلب"}}, 422));
    const qsizetype orders = orderLoads(), lists = listLoads();
    ASSERT_TRUE(click(find<QPushButton>(u"advanceButton"_s)));
    EXPECT_TRUE(waitUntil([&] { return shownMessage() == u"لا يمكن تغيير حالة الطلب"_s; }));
    EXPECT_TRUE(reloadedSince(orders, lists));
}

TEST_F(OrderScreenTest, CancelSendsTheReasonExactlyAsTypedAndReloadsTheOrderData) {
    Json order = orderJson(7, "preparing");
    // The paid amount has to appear in the dialog title as the sum to be refunded.
    order["paid_amount"] = 150;
    open(order);
    const QString path = kOrders + u"/7/cancel"_s;
    server().on(u"POST"_s, path, Answer::json(withData(orderJson(7, "cancelled"))));
    const qsizetype orders = orderLoads(), lists = listLoads();

    ASSERT_TRUE(click(find<QPushButton>(u"cancelOrderButton"_s)));
    QDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialogTitle(dialog),
              u"إلغاء الطلب: ما دُفع عند الشباك (١٥٠ ج.م) يُردّ للمريض ويُخصم من الخزنة"_s);
    EXPECT_EQ(dialog->findChild<QPlainTextEdit*>(u"reason"_s)->placeholderText(),
              u"السبب (يصل إلى المريض)"_s);
    // Spaces at both ends are typed on purpose: unlike a rejection, a cancellation must send the
    // reason untrimmed.
    typeReason(dialog, u"  المريض سافر "_s);
    ASSERT_TRUE(click(findByText<QPushButton>(dialog, u"تأكيد"_s)));
    ASSERT_TRUE(waitUntil([&] { return server().requestsTo(u"POST"_s, path).size() == 1; }));
    EXPECT_EQ(server().requestsTo(u"POST"_s, path).first().json,
              (Json{{"reason", "  المريض سافر "}}));
    EXPECT_TRUE(reloadedSince(orders, lists));
    // A successful cancel shows no message, whereas a successful reject does.
    EXPECT_EQ(shownMessage(), QString());
}

TEST_F(OrderScreenTest, AFailedCancelIsShownAndReloadsNothing) {
    open(orderJson(7, "accepted"));
    server().on(u"POST"_s, kOrders + u"/7/cancel"_s,
                Answer::json(Json{{"message", "لا يمكن إلغاء الطلب الآن"}}, 422));
    // Unlike a refused reject or advance, a refused cancel must leave both counts as they are.
    const qsizetype orders = orderLoads(), lists = listLoads();
    ASSERT_TRUE(click(find<QPushButton>(u"cancelOrderButton"_s)));
    QDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    typeReason(dialog, u"طلب المريض"_s);
    ASSERT_TRUE(click(findByText<QPushButton>(dialog, u"تأكيد"_s)));
    ASSERT_TRUE(waitUntil([&] { return shownMessage() == u"لا يمكن إلغاء الطلب الآن"_s; }));
    // The page's own refresh serves as a marker: a reload caused by the failure would push the
    // order count past orders + 1 or raise the list count. It is clicked after the message has
    // appeared, when the failure has been handled.
    ASSERT_TRUE(click(find<QAbstractButton>(u"refreshButton"_s)));
    ASSERT_TRUE(waitUntil([&] { return orderLoads() == orders + 1; }));
    EXPECT_EQ(listLoads(), lists);
}

TEST(CancelTitle, NamesTheRefundOfWhatWasPaid) {
    Order order;
    order.paidAmount = 150;
    EXPECT_EQ(order_screen::cancelTitle(order),
              u"إلغاء الطلب: ما دُفع عند الشباك (١٥٠ ج.م) يُردّ للمريض ويُخصم من الخزنة"_s);
    // With nothing paid, the refund clause and its colon must go, not show a refund of zero.
    order.paidAmount = 0;
    EXPECT_EQ(order_screen::cancelTitle(order), u"إلغاء الطلب"_s);
}

TEST(ClosedNote, SaysWhyTheOrderClosed) {
    const struct {
        const char* status;
        // Without a value the order names nobody as the canceller, and a cancelled order is then
        // described as cancelled by the patient.
        std::optional<QString> cancelledBy;
        // An empty reason must give the same text as no reason. An expired order, and one
        // cancelled by the system or the patient, ignores the reason even when there is one.
        std::optional<QString> reason;
        QString text;
    } cases[] = {
        {"rejected", std::nullopt, u"التحليل غير متاح"_s, u"سبب الرفض: التحليل غير متاح"_s},
        {"rejected", std::nullopt, u""_s, u"اتّرفض الطلب."_s},
        {"rejected", std::nullopt, std::nullopt, u"اتّرفض الطلب."_s},
        {"expired", u"system"_s, u"x"_s,
         u"انتهى الطلب دون اكتماله (لم يردّ أحد، أو لم يوافق المريض على العرض في وقته)."_s},
        {"cancelled", u"provider"_s, u"المريض سافر"_s, u"ألغت المنشأة الطلب. السبب: المريض سافر"_s},
        {"cancelled", u"provider"_s, u""_s, u"ألغت المنشأة الطلب."_s},
        {"cancelled", u"system"_s, u"مهلة"_s, u"أُلغي الطلب تلقائيًا."_s},
        {"cancelled", u"patient"_s, std::nullopt, u"المريض ألغى الطلب."_s},
        {"cancelled", std::nullopt, u"سبب"_s, u"المريض ألغى الطلب."_s},
    };
    for (const auto& c : cases) {
        // The same status occurs several times, so the trace also names who cancelled to tell the
        // cases apart.
        SCOPED_TRACE(std::string(c.status) + " by " +
                     c.cancelledBy.value_or(u"nobody"_s).toStdString());
        Order order;
        order.status = OrderStatus::parse(QString::fromLatin1(c.status));
        // Parsed only when given, so the cases without a canceller keep the field unset instead of
        // passing through a parsed empty string.
        if (c.cancelledBy)
            order.cancelledBy = CancelledBy::parse(*c.cancelledBy);
        order.rejectionReason = c.reason;
        EXPECT_EQ(order_screen::closedNoteText(order), c.text);
    }
}

} // namespace
} // namespace zuvo
