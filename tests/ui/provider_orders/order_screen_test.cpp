#include "ui/src/provider_orders/order_screen.h"

#include "core/src/fmt/fmt.h"
#include "tests/support/ui/shown_message.h"
#include "tests/support/widgets/widget_helpers.h"
#include "tests/ui/provider_orders/order_screen_fixture.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/ltr.h"
#include "ui/src/provider_orders/auth_file_tile.h"
#include "ui/src/provider_orders/auth_image.h"
#include "ui/src/provider_orders/eprescription_card.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QToolButton>

#include <functional>

namespace zuvo {
namespace {

using namespace zuvo::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// One line of an order as the server would send it. Without a price, both unit_price and
// line_total are left out, not sent as null, which makes an item that is requested but not yet
// quoted. With a price the line total is worked out from it: a price of 40 and a quantity of 2
// give 80.
Json item(qint64 id, const char* name, std::optional<double> price, qint64 quantity = 1) {
    Json i{{"id", id}, {"name", name}, {"quantity", quantity}};
    if (price) {
        i["unit_price"] = *price;
        i["line_total"] = *price * double(quantity);
    }
    return i;
}

class OrderPageTest : public OrderScreenTest {
protected:
    QStringList sectionTitles() const { return labelTexts(u"sectionTitle"_s); }
    // Counts visible widgets alone, so a card that is hidden reads as 0 just like one that was not
    // built. isVisible also needs the ancestors shown, so this means something only while the page
    // stands in its shown window.
    int count(const QString& objectName) const {
        int n = 0;
        for (QWidget* w : screen->findChildren<QWidget*>(objectName))
            n += w->isVisible() ? 1 : 0;
        return n;
    }
};

// An accepted home visit with a prescription, a contract, an address and notes brings up seven
// headed sections at once, so a single comparison settles both their presence and their order.
TEST_F(OrderPageTest, ShowsTheOrderCardsInTheirOrder) {
    Json order = orderJson(7, "accepted");
    order["fulfilment"] = "home_visit";
    // Two items of 150 and the fee of 50 make up the 350. Only 100 of it is paid, so the page
    // states that amount instead of calling the order paid.
    order["total"] = 350;
    order["paid_amount"] = 100;
    order["delivery_fee"] = 50;
    order["items"] = Json::array({item(1, "صورة دم كاملة", 150), item(2, "سكر صائم", 150)});
    order["prescription"] = Json{{"doctor", "د. سامي"}, {"clinic", "الباطنة"}};
    order["contract"] = Json{{"name", "شركة النيل"}, {"status", "accepted"}};
    order["address"] = Json{{"street", "شارع النصر"}, {"city", "المنصورة"}};
    order["notes"] = "صائم";
    // The two callables switch on the optional parts: passing a results tool, even one that does
    // nothing, brings up its card, and the second builds the extra card for the desk.
    open(
        order, [](qint64) {},
        [](const Order&) {
            // Handed over without a parent. The check further down that its parent is the cards'
            // column shows that the page takes it in.
            auto* panel = new QLabel(u"لوحة المكتب"_s);
            panel->setObjectName(u"deskPanel"_s);
            return panel;
        });

    EXPECT_EQ(screen->title(), u"تفاصيل الطلب"_s);
    EXPECT_TRUE(find<QToolButton>(u"homeButton"_s)) << "opened alone, it leads home";
    EXPECT_EQ(sectionTitles(),
              (QStringList{u"المريض"_s, u"طلب تحاليل إلكتروني"_s, u"الطلب"_s, u"عرض السعر"_s,
                           u"التعاقد"_s, u"السحب"_s, u"النتيجة"_s}));
    EXPECT_EQ(labelText(u"orderCode"_s), u"طلب "_s + ltr(u"LB-1007"_s));
    EXPECT_TRUE(find<EPrescriptionCard>(u"ePrescriptionCard"_s));

    // The desk's panel stands right after the request card.
    QWidget* column = find(u"requestCard"_s)->parentWidget();
    QWidget* request = find(u"requestCard"_s);
    QWidget* panel = find(u"deskPanel"_s);
    ASSERT_NE(panel, nullptr);
    // indexOf gives -1 for a widget the layout does not hold, so the shared parent is settled
    // first and the two positions are then compared within one layout.
    ASSERT_EQ(panel->parentWidget(), column);
    EXPECT_EQ(column->layout()->indexOf(panel), column->layout()->indexOf(request) + 1);

    EXPECT_EQ(labelText(u"prepaymentText"_s), u"الدفع المقدّم"_s);
    EXPECT_EQ(labelText(u"prepaymentDetail"_s), u"دُفع ١٠٠ ج.م"_s);
    // The field on the wire is delivery_fee, but for a laboratory's home visit the page words it
    // as the fee for taking the sample at home.
    EXPECT_EQ(labelTexts(u"feeLineLabel"_s), QStringList{u"رسوم السحب المنزلي"_s});
    EXPECT_EQ(labelTexts(u"totalLineValue"_s), QStringList{u"٣٥٠ ج.م"_s});
    // The expected text comes from the model's own fullAddress, so this checks that the page uses
    // it, not how the parts of an address are joined.
    EXPECT_EQ(labelText(u"addressText"_s), Order::fromJson(order).fullAddress());
    EXPECT_TRUE(find(u"resultsToolCard"_s));
}

// Each case changes a fresh pending laboratory order, opens the page for it and runs its own
// checks. The checks read the page through the fixture, so they are valid only after open() has
// returned.
TEST_F(OrderPageTest, EdgeCasesOfTheCards) {
    // Already a second old when the table is built, so the deadline has passed by the time the
    // page opens and the wording does not hang on timing.
    const auto past = QDateTime::currentDateTime().addSecs(-1);
    const struct {
        const char* name;
        std::function<void(Json&)> change;
        std::function<void()> check;
    } cases[] = {
        {"a pending order past its reply deadline",
         [&](Json& o) { o["respond_by"] = wireTime(past); },
         [&] {
             EXPECT_EQ(labelText(u"replyCountdown"_s), u"انتهت المهلة، سيُلغى تلقائيًا"_s);
             EXPECT_EQ(labelText(u"barNote"_s), u"انتهت المهلة، سيُلغى تلقائيًا"_s);
         }},
        {"every item priced: no requested lines, the quote",
         [](Json& o) {
             // item() sets a price, so nothing is left to ask for. The notice for an empty request
             // must stay away as well: the order does have items, they have merely moved to the
             // quote.
             o["status"] = "quoted";
             o["items"] = Json::array({item(1, "صورة دم كاملة", 120)});
         },
         [&] {
             EXPECT_EQ(labelTexts(u"requestLine"_s), QStringList());
             EXPECT_EQ(count(u"emptyRequest"_s), 0);
             EXPECT_EQ(count(u"quoteCard"_s), 1);
         }},
        {"priced and unpriced items: only the unpriced are requested",
         [](Json& o) {
             // The order stays pending, yet one priced item is enough for the quote card to stand
             // beside the requested line. The unpriced item has a quantity of 2, so a count after
             // its name would show up in the comparison.
             o["items"] = Json::array(
                 {item(1, "صورة دم كاملة", 120), item(2, "وظائف كبد", std::nullopt, 2)});
         },
         [&] {
             EXPECT_EQ(labelTexts(u"requestLine"_s), QStringList{u"وظائف كبد"_s})
                 << "the laboratory shows no quantity";
             EXPECT_EQ(labelText(u"itemsTitle"_s), u"الفحوصات المطلوبة"_s);
             EXPECT_EQ(count(u"quoteCard"_s), 1);
         }},
        {"no photos, no items, no requested lines",
         [](Json& o) { o["request_items"] = Json::array(); },
         [&] {
             // With request_items emptied there is nothing left to list, and the card says so and
             // points to the notes instead of standing blank.
             EXPECT_EQ(labelText(u"emptyRequest"_s),
                       u"الطلب بلا أصناف مكتوبة ولا صور. راجع الملاحظات."_s);
             EXPECT_EQ(count(u"quoteCard"_s), 0);
         }},
        {"photos of the request and the patient's notes",
         [](Json& o) {
             // Of the three attachments the PDF is no image, so two photos are expected, 31 and
             // 33, with 31 first.
             o["attachments"] = Json::array({Json{{"id", 31}, {"mime", "image/jpeg"}},
                                             Json{{"id", 32}, {"mime", "application/pdf"}},
                                             Json{{"id", 33}, {"mime", "image/png"}}});
             o["notes"] = "صائم من الليل";
         },
         [&] {
             EXPECT_EQ(labelText(u"photosTitle"_s), u"طلب الطبيب (اضغط للتكبير)"_s);
             const auto photos = find(u"requestPhotos"_s)->findChildren<AuthImage*>();
             // Guards the indexing below. Inside a lambda a failed ASSERT leaves only the lambda,
             // so the loop still goes on to the next case.
             ASSERT_EQ(photos.size(), 2);
             EXPECT_EQ(photos.at(0)->url().path(), u"/api/attachments/31"_s);
             EXPECT_EQ(photos.at(0)->sizeHint(), QSize(120, 120));
             EXPECT_EQ(labelText(u"patientNotes"_s),
                       u"ملاحظات المريض: "_s + rtl(u"صائم من الليل"_s));
         }},
        {"a home visit without an address",
         [](Json& o) {
             o["fulfilment"] = "home_visit";
             // An empty object, not a missing key: the page must treat it as no address and show
             // neither the detail line nor the address row.
             o["address"] = Json::object();
         },
         [&] {
             EXPECT_EQ(labelText(u"fulfilmentText"_s), u"سحب منزلي"_s);
             EXPECT_EQ(count(u"fulfilmentDetail"_s), 0);
             EXPECT_EQ(count(u"address"_s), 0);
         }},
        {"a home visit with an address and a landmark",
         [](Json& o) {
             o["fulfilment"] = "home_visit";
             o["address"] = Json{{"street", "شارع النصر"}, {"landmark", "بجوار المسجد"}};
             o["scheduled_for"] = "2026-12-17T09:00:00Z";
         },
         [&] {
             EXPECT_EQ(count(u"address"_s), 1);
             EXPECT_EQ(labelText(u"addressDetail"_s), u"علامة مميزة: "_s + rtl(u"بجوار المسجد"_s));
             EXPECT_EQ(labelText(u"scheduleText"_s), u"الميعاد المطلوب"_s);
             // Formatted by Fmt::dateTime from the same instant, so the check is that the
             // appointment is shown, not how a date is worded.
             EXPECT_EQ(
                 labelText(u"scheduleDetail"_s),
                 Fmt::dateTime(QDateTime::fromString(u"2026-12-17T09:00:00Z"_s, Qt::ISODate)));
         }},
        {"a branch visit",
         [](Json& o) {
             // Only the address is set, as the order is a branch visit to begin with. The address
             // is there in the data and must still not be shown.
             o["address"] = Json{{"street", "شارع النصر"}};
         },
         [&] {
             EXPECT_EQ(labelText(u"fulfilmentText"_s), u"زيارة المعمل"_s);
             EXPECT_EQ(labelText(u"fulfilmentDetail"_s), u"سيأتي المريض إلى المعمل"_s);
             EXPECT_EQ(count(u"address"_s), 0) << "the patient comes: no address";
         }},
        {"fully paid",
         [](Json& o) {
             // Paid equals total, 200 of 200, so the payment line goes and the prepayment reads as
             // paid. A part payment, such as 100 of 350, shows its amount instead.
             o["total"] = 200;
             o["paid_amount"] = 200;
         },
         [&] {
             EXPECT_EQ(count(u"payment"_s), 0);
             EXPECT_EQ(labelText(u"prepaymentDetail"_s), u"مدفوع"_s);
         }},
        {"no total", [](Json&) {},
         [&] {
             // Without a total there is no sum to set a prepayment against, so the page only says
             // how and when to pay: in cash, at the collection or the visit.
             EXPECT_EQ(labelText(u"paymentText"_s), u"الدفع"_s);
             EXPECT_EQ(labelText(u"paymentDetail"_s), u"نقدًا وقت السحب أو الزيارة"_s);
             EXPECT_EQ(count(u"prepaymentCard"_s), 0);
         }},
        {"completed without results",
         [](Json& o) {
             o["status"] = "completed";
             o["fulfilment"] = "home_visit";
         },
         [&] {
             // The wording differs from that of an order still in hand, which says that no result
             // has been sent yet. A completed order can still be given a result but can no longer
             // be cancelled.
             EXPECT_EQ(labelText(u"noResults"_s), u"اكتمل الطلب دون إرسال نتيجة للمريض."_s);
             EXPECT_EQ(find<QPushButton>(u"uploadResultButton"_s)->text(), u"رفع نتيجة"_s);
             EXPECT_EQ(count(u"cancelOrderButton"_s), 0);
         }},
        {"in hand without results", [](Json& o) { o["status"] = "dispatched"; },
         [&] { EXPECT_EQ(labelText(u"noResults"_s), u"لم تُرسَل نتيجة للمريض بعد."_s); }},
        {"no patient", [](Json& o) { o.erase("patient"); },
         [&] {
             // The patient's key is erased altogether: a general word takes the place of the name,
             // and the summary and phone lines disappear.
             EXPECT_EQ(labelText(u"patientName"_s), u"مريض"_s);
             EXPECT_EQ(count(u"patientSummary"_s), 0);
             EXPECT_EQ(count(u"patientPhone"_s), 0);
         }},
        {"a radiology request",
         [](Json& o) {
             // The fixture's context stays that of a laboratory, so it is the order's own type
             // that turns the heading into one for radiology.
             o["type"] = "radiology";
             o["prescription"] = Json{{"doctor", "د. سامي"}};
         },
         [&] { EXPECT_TRUE(sectionTitles().contains(u"طلب أشعة إلكتروني"_s)); }},
    };
    // The cases share the id 7. That works because open() drops the former window and waits until
    // the order's provider is gone before it serves the next order, so no case reads the data of
    // the one before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json order = orderJson(7);
        c.change(order);
        open(order);
        c.check();
    }
}

// The five lines cover a plain item, one with a quantity above 1, a substitute, one that is
// unavailable and one the patient removed. The last two stay listed with the reason after the
// name, but count for nothing.
TEST_F(OrderPageTest, TheQuoteListsEachLineWithWhatHappenedToIt) {
    Json order = orderJson(7, "accepted");
    Json substitute = item(3, "سكر تراكمي", 90);
    substitute["is_substitute"] = true;
    Json unavailable = item(4, "فيتامين د", 400);
    unavailable["available"] = false;
    Json removed = item(5, "وظائف كلى", 200);
    removed["removed_by_patient"] = true;
    order["items"] = Json::array({item(1, "صورة دم كاملة", 60), item(2, "سكر صائم", 40, 2),
                                  substitute, unavailable, removed});
    // The sum of the lines that will be done: 60 + 2 × 40 + 90 = 230. The unavailable 400 and the
    // removed 200 are not part of it.
    order["total"] = 230;
    order["provider_note"] = "النتيجة بعد ٢٤ ساعة";
    open(order);

    EXPECT_EQ(
        labelTexts(u"quoteRowText"_s),
        (QStringList{rtl(u"صورة دم كاملة"_s), rtl(u"سكر صائم"_s) + u" × 2"_s,
                     rtl(u"سكر تراكمي"_s) + u" (بديل)"_s, rtl(u"فيتامين د"_s) + u" (غير متاح)"_s,
                     rtl(u"وظائف كلى"_s) + u" (شاله المريض)"_s}))
        << "the item's name is isolated from the words after it";
    // Three amounts for five rows. The second is the line's total, 2 × 40 = 80, not the price of
    // one.
    EXPECT_EQ(labelTexts(u"quoteRowAmount"_s), (QStringList{u"٦٠ ج.م"_s, u"٨٠ ج.م"_s, u"٩٠ ج.م"_s}))
        << "lines not done show no amount";
    // Taken as widgets because the font is asked for, in the order of the rows. Row 2 is the
    // substitute, which will be done and so is not struck out; rows 3 and 4 are the unavailable
    // and the removed one.
    const auto rows = screen->findChildren<QLabel*>(u"quoteRowText"_s);
    EXPECT_FALSE(rows.at(2)->font().strikeOut());
    EXPECT_TRUE(rows.at(3)->font().strikeOut());
    EXPECT_TRUE(rows.at(4)->font().strikeOut());
    EXPECT_EQ(count(u"feeLine"_s), 0) << "a branch visit has no fee";
    EXPECT_EQ(labelTexts(u"totalLineLabel"_s), QStringList{u"الإجمالي (نقدًا)"_s});
    EXPECT_EQ(labelText(u"providerNote"_s), u"ملاحظتك: "_s + rtl(u"النتيجة بعد ٢٤ ساعة"_s));
}

TEST_F(OrderPageTest, TheContractCardNamesTheCompanyAndTheShares) {
    Json order = orderJson(7, "accepted");
    order["contract"] = Json{{"name", "شركة النيل"},
                             {"status", "pending"},
                             {"member_no", "A-77"},
                             {"grade", "VIP"},
                             {"note", "يلزم ختم الشركة"}};
    // Both shares are fields of their own and no total is set here, so the page can only show them
    // as they came and not work one out from the other.
    order["company_share"] = 300;
    order["patient_pays"] = 50;
    // The kind is what brings these files to the contract card. Here the PDF gets a tile too,
    // whereas among the photos of a request it is left out.
    order["attachments"] =
        Json::array({Json{{"id", 41}, {"kind", "insurance"}, {"mime", "image/jpeg"}},
                     Json{{"id", 42}, {"kind", "insurance"}, {"mime", "application/pdf"}}});
    open(order);
    EXPECT_EQ(labelText(u"contractText"_s), rtl(u"شركة النيل"_s) + u" · بانتظار مراجعة التعاقد"_s);
    // One label holds three lines: the membership with its grade, the split between contract and
    // patient, and the contract's note. The member number and the grade are each isolated, so that
    // Latin text does not disturb the Arabic around it.
    EXPECT_EQ(labelText(u"contractDetail"_s),
              u"رقم العضوية "_s + ltr(u"A-77"_s) + u" · "_s + rtl(u"VIP"_s) +
                  u"\nعلى التعاقد ٣٠٠ ج.م · على المريض ٥٠ ج.م\nيلزم ختم الشركة"_s);
    const auto tiles = find(u"insuranceCards"_s)->findChildren<AuthFileTile*>();
    ASSERT_EQ(tiles.size(), 2);
    EXPECT_EQ(tiles.at(0)->size(), QSize(90, 90));
}

TEST_F(OrderPageTest, AResultShowsItsDayAndFilesAndADateThatIsNoneDoesNotBreakThePage) {
    const Json files = Json::array({Json{{"id", 51}, {"mime", "image/png"}},
                                    Json{{"id", 52}, {"mime", "application/pdf"}},
                                    Json{{"id", 53}, {"mime", "text/plain"}}});
    Json order = orderJson(7, "completed");
    // The record date is text on the wire and need not be a date. The three results carry a real
    // day, free words and an empty string.
    order["results"] = Json::array(
        {Json{{"id", 1}, {"title", "صورة دم"}, {"record_date", "2026-12-16"}, {"files", files}},
         Json{{"id", 2}, {"title", "سكر"}, {"record_date", "بعد الظهر"}},
         Json{{"id", 3}, {"title", "دهون"}, {"record_date", ""}}});
    open(order);
    EXPECT_EQ(labelTexts(u"resultTitle"_s), (QStringList{u"صورة دم"_s, u"سكر"_s, u"دهون"_s}));
    // A day that can be read is formatted, other text is shown as it came, and an empty one leaves
    // an empty label. That label is still visible, so the list keeps three entries, in step with
    // the titles.
    EXPECT_EQ(labelTexts(u"resultDate"_s),
              (QStringList{Fmt::day(QDateTime(QDate(2026, 12, 16), QTime(0, 0))), u"بعد الظهر"_s,
                           QString()}));
    // Only the PNG becomes an image. The other two files become labels, one naming the PDF and one
    // saying just "file".
    const auto images = find(u"resultFiles"_s)->findChildren<AuthImage*>();
    ASSERT_EQ(images.size(), 1);
    EXPECT_EQ(images.first()->sizeHint(), QSize(72, 72));
    EXPECT_EQ(labelTexts(u"resultFileLabel"_s), (QStringList{u"ملف PDF"_s, u"ملف"_s}));
    EXPECT_EQ(find<QPushButton>(u"uploadResultButton"_s)->text(), u"رفع نتيجة أخرى"_s);
    EXPECT_EQ(bar(), nullptr) << "a completed order has no next step";
}

// The order's road from the page: a result chosen and sent in the sheet shows on the page.
TEST_F(OrderPageTest, AResultSentFromThePageShowsOnItOnceSent) {
    Json order = orderJson(7, "preparing");
    open(order);
    // The fake picker hands over this file in place of a system dialog. It has to be scripted
    // before the pick button is clicked, as the click is what asks for it.
    picker->script({{u"تحليل.pdf"_s, QByteArray("%PDF-1.7")}});
    server().on(u"POST"_s, orderPath(7, u"results"_s), Answer::json(Json{{"data", nullptr}}));
    ASSERT_TRUE(click(find<QPushButton>(u"uploadResultButton"_s)));
    // Set within the wait's condition, which looks again until the sheet has opened. The search
    // starts at the window, not at the screen, because the sheet is not taken to be a child of the
    // page.
    QPushButton* pick = nullptr;
    ASSERT_TRUE(
        waitUntil([&] { return (pick = findByName<QPushButton>(window.get(), u"pickFiles"_s)); }));
    ASSERT_TRUE(click(pick));
    ASSERT_TRUE(waitUntil([&] { return findByName(window.get(), u"fileRow"_s); }));

    order["results"] = Json::array({Json{{"id", 1},
                                         {"title", "نتيجة صورة دم كاملة"},
                                         {"record_date", "2026-12-16"},
                                         {"files", Json::array()}}});
    // Served before the send is clicked, since the page reloads once the result is sent. The other
    // way round, that reload could still fetch the order without a result, and the wait below
    // would run out.
    serve(order);
    ASSERT_TRUE(click(findByName<QPushButton>(window.get(), u"sendResult"_s)));
    ASSERT_TRUE(waitUntil([&] { return labelTexts(u"resultTitle"_s).size() == 1; }));
    EXPECT_EQ(labelTexts(u"resultTitle"_s), QStringList{u"نتيجة صورة دم كاملة"_s});
    // One click must make exactly one request, as a second would file the result twice.
    ASSERT_EQ(posts(7, u"results"_s).size(), 1);
    EXPECT_EQ(shownMessage(), u"تم إرسال النتيجة لملف المريض الطبي."_s);
}

TEST_F(OrderPageTest, TheResultsToolOpensTheOrdersResultsWhenGiven) {
    QList<qint64> opened;
    open(orderJson(7, "preparing"), [&](qint64 id) { opened.append(id); });
    auto* card = find<QAbstractButton>(u"resultsToolCard"_s);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(labelText(u"resultsToolTitle"_s), u"العينات والنتائج المفصّلة"_s);
    EXPECT_EQ(labelText(u"resultsToolHint"_s),
              u"باركود العينة، قيم بالنطاق الطبيعي، اعتماد المراجع"_s);
    ASSERT_TRUE(click(card));
    EXPECT_EQ(opened, QList<qint64>{7});

    // Opened again without a tool, the page shows its plain results card instead. open() has
    // dropped the first window, so the counts are those of the new page alone.
    open(orderJson(7, "preparing"));
    EXPECT_EQ(count(u"resultsToolCard"_s), 0);
    EXPECT_EQ(count(u"resultsCard"_s), 1);
}

TEST_F(OrderPageTest, CopyingThePhonePutsItOnTheClipboard) {
    Json order = orderJson(7);
    order["contact_phone"] = "01012345678";
    open(order);
    EXPECT_EQ(labelText(u"phoneLabel"_s), u"موبايل المريض"_s);
    EXPECT_EQ(labelText(u"patientPhone"_s), u"01012345678"_s);
    auto* copy = find<QToolButton>(u"copyPhoneButton"_s);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->toolTip(), u"نسخ"_s);
    // The clipboard belongs to the whole application, so it is emptied first: a number left there
    // earlier must not pass for the copy.
    QGuiApplication::clipboard()->clear();
    ASSERT_TRUE(click(copy));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"01012345678"_s);
    EXPECT_EQ(shownMessage(), u"تم نسخ الرقم."_s);
}

TEST_F(OrderPageTest, AFailedFirstLoadShowsTheRetryAndNoBar) {
    // open() waits for the order's header, which a failed load does not show, so this test sets
    // the server's answer and calls show() itself.
    server().on(u"GET"_s, orderPath(7), Answer::json(Json{{"message", "الطلب غير موجود"}}, 404));
    show(7);
    ASSERT_TRUE(waitUntil([&] { return find(u"errorRetry"_s) != nullptr; }));
    EXPECT_TRUE(findByText<QLabel>(screen, u"الطلب غير موجود"_s));
    EXPECT_EQ(bar(), nullptr);

    // The server is put right before the retry is clicked, so the same page must recover without
    // being opened again. The price button is then waited for on its own, not assumed to come with
    // the header.
    serve(orderJson(7));
    ASSERT_TRUE(click(find<QPushButton>(u"retryButton"_s)));
    ASSERT_TRUE(waitUntil([&] { return find(u"orderHeader"_s) != nullptr; }));
    EXPECT_TRUE(waitUntil([&] { return find(u"priceButton"_s) != nullptr; }));
}

TEST_F(OrderPageTest, TheRefreshReloadsThisOrderAloneAndAFailedOneKeepsTheBar) {
    open(orderJson(7));
    // Opening the page has made requests of its own, so the counts are taken now and only what is
    // added to them matters below.
    const qsizetype orders = orderLoads(), lists = listLoads();
    // The answer takes 200 ms, which leaves the reload running long enough to see the button
    // disabled between the click and the answer.
    server().on(u"GET"_s, orderPath(7), Answer::json(Json{{"data", orderJson(7)}}).after(200ms));
    auto* refresh = find<QToolButton>(u"refreshButton"_s);
    ASSERT_TRUE(click(refresh));
    EXPECT_FALSE(refresh->isEnabled()) << "while the reload runs";
    ASSERT_TRUE(waitUntil([&] { return refresh->isEnabled(); }));
    EXPECT_EQ(orderLoads(), orders + 1);
    // The fixture watches the inbox list, so a refresh of all the order data would show here as
    // one more request. The page's own button must not cause it.
    EXPECT_EQ(listLoads(), lists);

    // A failure after a successful load differs from one on the first load: the error shows in
    // both, but here an order is already known and its bar stays usable.
    server().on(u"GET"_s, orderPath(7), Answer::json(Json{{"message", "تعذّر الاتصال"}}, 500));
    ASSERT_TRUE(click(refresh));
    ASSERT_TRUE(waitUntil([&] { return find(u"errorRetry"_s) != nullptr; }));
    ASSERT_NE(bar(), nullptr) << "the last order loaded keeps its bar";
    EXPECT_TRUE(findByName<QPushButton>(bar(), u"priceButton"_s));
}

TEST_F(OrderPageTest, TheBarFollowsTheOrderWhenItReloads) {
    open(orderJson(7, "accepted"));
    ASSERT_EQ(find<QPushButton>(u"advanceButton"_s)->text(), u"بدأنا التجهيز"_s);
    serve(orderJson(7, "preparing"));
    // Reloads the order data through the container, without the page's own button, so the page
    // must pick up the change by watching its order.
    refreshProviderOrders(container());
    EXPECT_TRUE(waitUntil([&] {
        // The bar and its button are looked up anew on each try, because a pointer kept from
        // before could belong to a bar that the reload has replaced.
        auto* next = bar() ? findByName<QPushButton>(bar(), u"advanceButton"_s) : nullptr;
        return next && next->text() == u"سُحِبت العينة وهي قيد التحليل"_s;
    }));
}

} // namespace
} // namespace zuvo
