/*
 * Exercises the desk's visit card: which lines and buttons it shows for an order, and what its
 * buttons send. Tests lay changes over a default order, open it, press a button, answer the dialog
 * or sheet, and compare the requests and the number of order and list loads with values taken
 * before. A successful handover and a notification link reload the order, which rebuilds the card,
 * so widgets are looked up again by name instead of being kept. A refused request, the report and
 * the earlier visits reload nothing.
 */
#include "lab/features/desk/desk_visit_card.h"

#include "core/src/fmt/fmt.h"
#include "core/src/json/record_reader.h"
#include "core/src/theme/colors.h"
#include "kit/widgets/bottom_sheet.h"
#include "tests/lab/features/desk/desk_cards_fixture.h"
#include "tests/support/ui/shown_message.h"
#include "tests/support/widgets/widget_helpers.h"
#include "ui/src/common/ltr.h"

#include <QtWidgets/QPlainTextEdit>

namespace zuvo::lab::test {
namespace {

const QString kVisits = u"/provider/12/lab-desk/patients/507/visits"_s;

// A time as the server writes it and as the card shows it.
struct Stamp {
    std::string wire;
    QString shown;
};

// Builds a moment relative to now, as lateness depends on the current time: -3600 is an hour ago.
// The shown text is made from the wire text read back, not from at, so anything the wire format
// leaves out is missing from both.
Stamp stamp(qint64 secondsFromNow) {
    const QDateTime at = QDateTime::currentDateTime().addSecs(secondsFromNow);
    const std::string wire = wireTime(at);
    return {wire, Fmt::dateTime(lenientDate(Json(wire)).value())};
}

class DeskVisitCardTest : public DeskCardsFixture {
protected:
    void SetUp() override { signIn(); }
    // Lays the given keys over the default order: a key that is there is replaced, even by null,
    // and a new one is added.
    Json visit(Json changes = Json::object()) {
        Json order = deskOrder();
        for (const auto& [key, value] : changes.items())
            order[key] = value;
        return order;
    }
    // Gives the object names of the visit buttons in child order, so a comparison also checks
    // their sequence. Without the button row the list is empty.
    QStringList buttons() const {
        QStringList names;
        if (QWidget* row = find(u"visitButtons"_s))
            for (auto* button : row->findChildren<QAbstractButton*>())
                names.append(button->objectName());
        return names;
    }
    // A missing label gives an invalid colour, which differs from any real one.
    QColor colour(const QString& name) const {
        auto* label = find<QLabel>(name);
        return label ? label->palette().color(QPalette::WindowText) : QColor();
    }
    // Presses handover and answers its dialog: absent leaves it with "رجوع".
    void handOver(std::optional<QString> recipient) {
        ASSERT_TRUE(click(find<QAbstractButton>(u"handoverButton"_s)));
        QDialog* dialog = openDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialogTitle(dialog), u"تسليم المريض"_s);
        if (!recipient) {
            ASSERT_TRUE(click(findByText<QPushButton>(dialog, u"رجوع"_s)));
            return;
        }
        auto* field = dialog->findChild<QPlainTextEdit*>(u"reason"_s);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->placeholderText(), u"المستلم (اتركه فارغًا إن كان المريض نفسه)"_s);
        // Sends each character as the text of a key event, because Arabic letters have no key code
        // of their own.
        for (QChar c : *recipient)
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
        ASSERT_TRUE(click(findByText<QPushButton>(dialog, u"تم التسليم"_s)));
    }
    // Finds the button anew on each poll, since a reload may have deleted the former one together
    // with its card.
    bool idle(const QString& name) {
        return waitUntil([&] {
            auto* b = screen ? findByName<QAbstractButton>(screen, name) : nullptr;
            return b && b->isEnabled();
        });
    }
};

TEST_F(DeskVisitCardTest, TheLinesFollowTheVisit) {
    const Stamp hourAgo = stamp(-3600);
    const Stamp inAnHour = stamp(3600);
    const Stamp handed = stamp(-600);
    // An empty ready text expects no text and skips the colour check. An invalid readyColour asks
    // only that the line is not in the error colour.
    struct Case {
        const char* what;
        Json changes;
        QString ready;
        QColor readyColour;
        QString handover;
        QStringList buttons;
    };
    // A visit is late when its ready time has passed and nothing was handed over: an hour ago is
    // marked, but with a handover ten minutes ago the mark goes. The handover also swaps the
    // handover button for the report button. A number as recipient is shown as text, a ready time
    // that is no date is left out, and without a patient there is no button for earlier visits.
    const Case cases[] = {
        {"late",
         Json{{"ready_at", hourAgo.wire}},
         u"موعد النتيجة: "_s + hourAgo.shown + u" (متأخر)"_s,
         Colors::error,
         u"لم تُسلَّم النتيجة بعد"_s,
         {u"handoverButton"_s, u"notifyButton"_s, u"visitsButton"_s}},
        {"not due yet",
         Json{{"ready_at", inAnHour.wire}},
         u"موعد النتيجة: "_s + inAnHour.shown,
         QColor(),
         u"لم تُسلَّم النتيجة بعد"_s,
         {u"handoverButton"_s, u"notifyButton"_s, u"visitsButton"_s}},
        {"handed over late is no longer late",
         Json{{"ready_at", hourAgo.wire}, {"handed_over_at", handed.wire}, {"handed_to", "أخوه"}},
         u"موعد النتيجة: "_s + hourAgo.shown,
         QColor(),
         u"سُلِّمت النتيجة "_s + handed.shown + u" إلى "_s + rtl(u"أخوه"_s),
         {u"notifyButton"_s, u"visitsButton"_s, u"reportButton"_s}},
        {"handed over to the patient",
         Json{{"handed_over_at", handed.wire}},
         QString(),
         QColor(),
         u"سُلِّمت النتيجة "_s + handed.shown,
         {u"notifyButton"_s, u"visitsButton"_s, u"reportButton"_s}},
        {"a recipient sent as a number",
         Json{{"handed_over_at", handed.wire}, {"handed_to", 5}},
         QString(),
         QColor(),
         u"سُلِّمت النتيجة "_s + handed.shown + u" إلى "_s + rtl(u"5"_s),
         {u"notifyButton"_s, u"visitsButton"_s, u"reportButton"_s}},
        {"a ready time that is no date",
         Json{{"ready_at", "بكرة"}},
         QString(),
         QColor(),
         u"لم تُسلَّم النتيجة بعد"_s,
         {u"handoverButton"_s, u"notifyButton"_s, u"visitsButton"_s}},
        {"no patient",
         Json{{"patient", nullptr}},
         QString(),
         QColor(),
         u"لم تُسلَّم النتيجة بعد"_s,
         {u"handoverButton"_s, u"notifyButton"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open(visit(c.changes));
        ASSERT_NE(find(u"deskVisitCard"_s), nullptr);
        EXPECT_EQ(labelText(u"visitReadyAt"_s), c.ready);
        if (!c.ready.isEmpty()) {
            if (c.readyColour.isValid()) {
                EXPECT_EQ(colour(u"visitReadyAt"_s), c.readyColour);
            } else {
                EXPECT_NE(colour(u"visitReadyAt"_s), Colors::error);
            }
        }
        EXPECT_EQ(labelText(u"visitHandover"_s), c.handover);
        EXPECT_EQ(buttons(), c.buttons);
    }
}

TEST_F(DeskVisitCardTest, DeliveryNotificationAndAuthors) {
    const Stamp told = stamp(-120);
    struct Case {
        const char* what;
        Json changes;
        QString delivery;
        QString notified;
        QColor notifiedColour;
        QString authors;
    };
    // A delivery the card does not know, such as fax, reads the same as none at all: collected at
    // the branch. The last editor is named only beside the one who registered the visit;
    // updated_by alone gives no authors line.
    const Case cases[] = {
        {"nothing known", Json::object(), u"التسليم: من الفرع"_s, u"لم يتم إبلاغ المريض"_s,
         Colors::warning, QString()},
        {"an unknown delivery", Json{{"result_delivery", "fax"}}, u"التسليم: من الفرع"_s,
         u"لم يتم إبلاغ المريض"_s, Colors::warning, QString()},
        {"whatsapp, told, both authors",
         Json{{"result_delivery", "whatsapp"},
              {"result_notified_at", told.wire},
              {"registered_by", "Sara"},
              {"updated_by", "منى"}},
         u"التسليم: واتساب"_s, u"أُبلغ المريض "_s + told.shown, Colors::success,
         u"سجّله "_s + rtl(u"Sara"_s) + u" · آخر تعديل "_s + rtl(u"منى"_s)},
        {"e-mail, registered only", Json{{"result_delivery", "email"}, {"registered_by", "Sara"}},
         u"التسليم: بريد إلكتروني"_s, u"لم يتم إبلاغ المريض"_s, Colors::warning,
         u"سجّله "_s + rtl(u"Sara"_s)},
        {"the app, changed only", Json{{"result_delivery", "app"}, {"updated_by", "منى"}},
         u"التسليم: تطبيق زوفو"_s, u"لم يتم إبلاغ المريض"_s, Colors::warning, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open(visit(c.changes));
        EXPECT_EQ(labelText(u"visitDelivery"_s), c.delivery);
        EXPECT_EQ(labelText(u"visitNotified"_s), c.notified);
        EXPECT_EQ(colour(u"visitNotified"_s), c.notifiedColour);
        EXPECT_EQ(labelText(u"visitAuthors"_s), c.authors);
    }
}

TEST_F(DeskVisitCardTest, ACancelledVisitOffersNoHandover) {
    Json order = visit();
    order["status"] = "cancelled";
    auto window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window.get());
    // The card is built without the desk screen around it. window is its parent and so frees it,
    // and the layout, at the end of the test.
    auto* card = new DeskVisitCard(
        container(), Order::fromJson(order), 12, [] {}, window.get());
    layout->addWidget(card);
    window->show();
    EXPECT_EQ(findByName<QAbstractButton>(card, u"handoverButton"_s), nullptr);
    // Cancelling removes the handover, while the patient can still be notified.
    EXPECT_NE(findByName<QAbstractButton>(card, u"notifyButton"_s), nullptr);
    EXPECT_EQ(card->office()->facilityId(), 12);
}

TEST_F(DeskVisitCardTest, TheHandoverSendsTheTrimmedRecipientOrNothingAndReloadsOnSuccess) {
    // The 200 ms delay leaves time to see the button disabled while the request is on its way.
    server().on(u"POST"_s, orderPath(7, u"handover"_s), Answer::json(Json::object()).after(200ms));
    open(visit());
    struct Case {
        QString typed;
        QByteArray body;
    };
    // The recipient is trimmed, and when nothing is left the key is omitted instead of being sent
    // empty: three spaces give {}.
    const Case cases[] = {
        {u""_s, "{}"}, {u"   "_s, "{}"}, {u"  أحمد علي  "_s, R"({"handed_to":"أحمد علي"})"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Taken anew in each pass, because the counts keep growing over the three cases.
        const qsizetype orders = orderLoads();
        const qsizetype lists = listLoads();
        const qsizetype before = sent(u"POST"_s, u"handover"_s).size();
        handOver(c.typed);
        ASSERT_TRUE(waitUntil([&] { return sent(u"POST"_s, u"handover"_s).size() == before + 1; }));
        EXPECT_EQ(sent(u"POST"_s, u"handover"_s).back().body, c.body);
        auto* button = find<QAbstractButton>(u"handoverButton"_s);
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(button->isEnabled());
        // The order and the list both have to load again before idle() is asked; otherwise the old
        // card's button could answer for the new one.
        ASSERT_TRUE(reloadedSince(orders, lists));
        ASSERT_TRUE(idle(u"handoverButton"_s));
        EXPECT_EQ(sent(u"POST"_s, u"handover"_s).size(), before + 1);
    }

    // "رجوع": nothing sent, nothing reloaded.
    const qsizetype orders = orderLoads();
    handOver(std::nullopt);
    ASSERT_TRUE(idle(u"handoverButton"_s));
    EXPECT_EQ(sent(u"POST"_s, u"handover"_s).size(), 3);
    EXPECT_EQ(orderLoads(), orders);
}

TEST_F(DeskVisitCardTest, AFailedHandoverIsShownAndDoesNotReload) {
    server().on(u"POST"_s, orderPath(7, u"handover"_s),
                Answer::json(Json{{"message", "النتيجة لم تعتمد"}}, 422));
    open(visit());
    const qsizetype orders = orderLoads();
    handOver(u""_s);
    ASSERT_TRUE(waitUntil([&] { return shownMessage() == u"النتيجة لم تعتمد"_s; }));
    ASSERT_TRUE(idle(u"handoverButton"_s));
    // Lets a reload that is already queued run, so that an unchanged count means none was started.
    QCoreApplication::processEvents();
    EXPECT_EQ(orderLoads(), orders);
}

TEST_F(DeskVisitCardTest, NotifyingOpensTheLinkAndReloadsWhetherItOpenedOrNot) {
    struct Case {
        const char* what;
        const char* url;
        bool opens;
        QString message;
        int opened;
    };
    // In the declined case the opener is handed the link and reports failure, so opened is 1 and a
    // message appears. A link that is not a web address never gets as far as the opener. The order
    // reloads in all three.
    const Case cases[] = {
        {"opened", "https://wa.me/201001234567?text=x", true, QString(), 1},
        {"declined", "https://wa.me/201001234567?text=x", false, u"تعذّر فتح واتساب."_s, 1},
        {"not a web link", "file:///etc/passwd", true, u"حدثت مشكلة. حاول مرة أخرى."_s, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server().on(u"POST"_s, orderPath(7, u"notify-link"_s),
                    Answer::json(Json{{"url", c.url}}).after(100ms));
        opener->opened.clear();
        opener->succeeds = c.opens;
        open(visit());
        // Clears a message left by the case before, which shownMessage() would report as this
        // one's.
        MessageBar::of(window.get())->dismiss();
        const qsizetype orders = orderLoads();
        const qsizetype lists = listLoads();
        auto* notify = find<QAbstractButton>(u"notifyButton"_s);
        ASSERT_TRUE(click(notify));
        EXPECT_FALSE(notify->isEnabled());
        ASSERT_TRUE(reloadedSince(orders, lists));
        // The request has no body at all, unlike the handover's {}.
        EXPECT_EQ(sent(u"POST"_s, u"notify-link"_s).back().body, QByteArray());
        EXPECT_EQ(opener->opened.size(), c.opened);
        if (c.opened) {
            EXPECT_EQ(opener->opened.front().toString(), QString::fromUtf8(c.url));
        }
        EXPECT_EQ(shownMessage(), c.message);
    }
}

TEST_F(DeskVisitCardTest, AFailedNotificationIsShownAndDoesNotReload) {
    server().on(u"POST"_s, orderPath(7, u"notify-link"_s),
                Answer::json(Json{{"message", "لا يوجد رقم"}}, 422));
    open(visit());
    const qsizetype orders = orderLoads();
    ASSERT_TRUE(click(find<QAbstractButton>(u"notifyButton"_s)));
    ASSERT_TRUE(waitUntil([&] { return shownMessage() == u"لا يوجد رقم"_s; }));
    ASSERT_TRUE(idle(u"notifyButton"_s));
    QCoreApplication::processEvents();
    EXPECT_EQ(orderLoads(), orders);
    // A refused request brings no link, so the opener is never asked.
    EXPECT_TRUE(opener->opened.isEmpty());
}

TEST_F(DeskVisitCardTest, PreviousVisitsOpenInASheetAndChangeNothing) {
    // The second visit lacks a date and a total and has no tests, so its row shows those parts
    // empty instead of being left out.
    server().on(u"GET"_s, kVisits, Answer::json(Json::parse(R"({"data":[
        {"code":"LB-0901","date":"2026-11-02","tests":["CBC","TSH"],"total":250},
        {"code":"LB-0870","tests":[]}]})")));
    open(visit());
    const qsizetype orders = orderLoads();
    ASSERT_TRUE(click(find<QAbstractButton>(u"visitsButton"_s)));
    ASSERT_TRUE(waitUntil([&] { return window->findChild<kit::BottomSheet*>() != nullptr; }));
    auto* sheet = window->findChild<kit::BottomSheet*>();
    QStringList titles, tests, totals;
    for (auto* row : sheet->findChildren<QWidget*>(u"visitRow"_s)) {
        titles.append(findByName<QLabel>(row, u"visitTitle"_s)->text());
        tests.append(findByName<QLabel>(row, u"visitTests"_s)->text());
        totals.append(findByName<QLabel>(row, u"visitTotal"_s)->text());
    }
    EXPECT_EQ(titles, (QStringList{ltr(u"LB-0901"_s) + u" · "_s + ltr(u"2026-11-02"_s),
                                   ltr(u"LB-0870"_s) + u" · "_s + ltr(QString())}));
    EXPECT_EQ(tests, (QStringList{u"CBC، TSH"_s, QString()}));
    EXPECT_EQ(totals, (QStringList{ltr(u"250"_s), ltr(QString())}));
    // The button stays disabled as long as the sheet is open and comes back when done() closes it.
    EXPECT_FALSE(find<QAbstractButton>(u"visitsButton"_s)->isEnabled());
    sheet->done(0);
    ASSERT_TRUE(idle(u"visitsButton"_s));
    EXPECT_EQ(orderLoads(), orders);
}

TEST_F(DeskVisitCardTest, PreviousVisitsAskedForBeforeAReloadStillOpenAndOutliveTheNext) {
    server().on(
        u"GET"_s, kVisits,
        Answer::json(Json::parse(R"({"data":[{"code":"LB-0901","tests":[]}]})")).after(300ms));
    open(visit());
    ASSERT_TRUE(click(find<QAbstractButton>(u"visitsButton"_s)));
    ASSERT_TRUE(waitUntil([&] { return server().requestsTo(u"GET"_s, kVisits).size() == 1; }));
    // Replaces the card while its request is still waiting for the 300 ms answer. The sheet then
    // has to open from a request whose card is gone.
    reloadChanged(visit());
    ASSERT_TRUE(waitUntil([&] { return window->findChild<kit::BottomSheet*>() != nullptr; }));
    // QPointer turns null if the sheet is deleted, so the check after the second reload fails
    // cleanly instead of using freed memory.
    const QPointer<kit::BottomSheet> sheet = window->findChild<kit::BottomSheet*>();
    EXPECT_EQ(sheet->findChildren<QWidget*>(u"visitRow"_s).size(), 1);
    // The rebuilt card's button waits for the sheet, which the next reload leaves open.
    EXPECT_TRUE(waitUntil([&] { return !find<QAbstractButton>(u"visitsButton"_s)->isEnabled(); }));
    reloadChanged(visit());
    ASSERT_TRUE(sheet && sheet->isVisible());
    sheet->done(0);
    ASSERT_TRUE(idle(u"visitsButton"_s));
    // One request in all: neither reload fetched the visits again.
    EXPECT_EQ(server().requestsTo(u"GET"_s, kVisits).size(), 1);
}

TEST_F(DeskVisitCardTest, FailedVisitsAreShown) {
    server().on(u"GET"_s, kVisits, Answer::json(Json{{"message", "المريض غير موجود"}}, 404));
    open(visit());
    ASSERT_TRUE(click(find<QAbstractButton>(u"visitsButton"_s)));
    ASSERT_TRUE(waitUntil([&] { return shownMessage() == u"المريض غير موجود"_s; }));
    EXPECT_EQ(window->findChild<kit::BottomSheet*>(), nullptr);
}

TEST_F(DeskVisitCardTest, TheReportOpensItsPrintLink) {
    server().on(u"POST"_s, orderPath(7, u"report-link"_s),
                Answer::json(Json{{"url", "https://print.example/report/7"}}));
    // The report button exists only after a handover, so the visit gets one a minute ago.
    open(visit(Json{{"handed_over_at", stamp(-60).wire}}));
    const qsizetype orders = orderLoads();
    ASSERT_TRUE(click(find<QAbstractButton>(u"reportButton"_s)));
    ASSERT_TRUE(waitUntil([&] { return opener->opened.size() == 1; }));
    EXPECT_EQ(opener->opened.front().toString(), u"https://print.example/report/7"_s);
    ASSERT_TRUE(idle(u"reportButton"_s));
    // Opening the report changes nothing in the order, so unlike a notification it does not
    // reload.
    EXPECT_EQ(orderLoads(), orders);
}

} // namespace
} // namespace zuvo::lab::test
