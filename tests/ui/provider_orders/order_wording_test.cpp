/*
 * Checks the Arabic texts OrderWording gives for each kind of facility, mostly through tables with
 * one row per case. A wording object is obtained from OrderWording::of with a facility type and
 * then asked for fixed labels, or for texts that depend on an order's status, fulfilment, items or
 * notes. The helpers at the top build orders from the same wire words the parsers accept, so a
 * changed wire word fails here as well as a changed text. Pharmacy, lab and radiology have their
 * own expectations, while clinic is expected to speak as a pharmacy does.
 */
#include "ui/src/provider_orders/order_wording.h"

#include "tests/support/core/qt_printers.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace zuvo {
namespace {

// Both words go through the real parsers rather than being set as enum values. Items and notes
// stay at their defaults, so a test that uses this order depends on status and fulfilment alone.
Order orderWith(QString status, QString fulfilment = u"branch_visit"_s) {
    Order order;
    order.status = OrderStatus::parse(status);
    order.fulfilment = Fulfilment::parse(fulfilment);
    return order;
}

// Sets just the name and the quantity, the two values the summary tests vary.
OrderItem item(QString name, qint64 quantity) {
    OrderItem it;
    it.name = std::move(name);
    it.quantity = quantity;
    return it;
}

// One text with its expected value for each of three kinds. There is no clinic column because the
// loop holds clinic to the pharmacy text.
struct ThreeWay {
    const char* getter;
    // Takes a pointer to a const getter as well as a lambda, since std::function calls a member
    // pointer on the object it is given. Getters that need an argument or a conversion use a
    // lambda.
    std::function<QString(const OrderWording&)> read;
    QString pharmacy, lab, radiology;
};

TEST(OrderWording, EveryThreeWayTextFollowsTheKind) {
    const Order delivery = orderWith(u"dispatched"_s, u"delivery"_s);
    const Order pickup = orderWith(u"dispatched"_s, u"pickup"_s);
    // The completionQuestion lambdas capture the two orders by reference, so the orders have to be
    // declared before the table and outlive it. That question has two rows because the pharmacy
    // text differs between delivery and pickup, while the lab and radiology texts must stay the
    // same for both. The accent colour is compared as #AARRGGBB text, so a change in opacity fails
    // too.
    const std::vector<ThreeWay> table = {
        {"facility", &OrderWording::facility, u"الصيدلية"_s, u"المعمل"_s, u"المركز"_s},
        {"phoneLabel", &OrderWording::phoneLabel, u"هاتف الصيدلية"_s, u"هاتف المعمل"_s,
         u"هاتف المركز"_s},
        {"switchLabel", &OrderWording::switchLabel, u"تغيير الصيدلية"_s, u"تغيير المعمل"_s,
         u"تغيير المركز"_s},
        {"settingsTitle", &OrderWording::settingsTitle, u"إعدادات الصيدلية"_s, u"إعدادات المعمل"_s,
         u"إعدادات المركز"_s},
        {"itemName", &OrderWording::itemName, u"اسم الدواء"_s, u"اسم التحليل"_s, u"اسم الأشعة"_s},
        {"itemsTitle", &OrderWording::itemsTitle, u"أدوية مكتوبة"_s, u"الفحوصات المطلوبة"_s,
         u"الأشعة المطلوبة"_s},
        {"visitTitle", &OrderWording::visitTitle, u"الاستلام"_s, u"السحب"_s, u"الزيارة"_s},
        {"payLine", &OrderWording::payLine, u"نقدًا عند الاستلام"_s, u"نقدًا وقت السحب أو الزيارة"_s,
         u"نقدًا وقت الزيارة"_s},
        {"feeLabel", &OrderWording::feeLabel, u"رسوم التوصيل"_s, u"رسوم السحب المنزلي"_s,
         u"رسوم الأشعة في المنزل"_s},
        {"deliversTitle", &OrderWording::deliversTitle, u"توصيل إلى المنزل"_s, u"سحب من المنزل"_s,
         u"أشعة في المنزل"_s},
        {"deliversHint", &OrderWording::deliversHint,
         u"إن أغلقته، لن يتمكن المرضى من اختيار التوصيل منك"_s,
         u"إن أغلقته، لن يتمكن المرضى من اختيار السحب المنزلي منك"_s,
         u"إن أغلقته، لن يتمكن المرضى من طلب الأشعة في المنزل منك"_s},
        {"quoteHint", &OrderWording::quoteHint,
         u"اقرأ الوصفة وأضف كل دواء يمكنك توفيره مع سعره. ما هو غير موجود اتركه أو علّمه «غير متوفر»."_s,
         u"اقرأ طلب الطبيب وأضف كل تحليل مع سعره. ما لا تقوم بإجرائه علّمه «غير متاح»."_s,
         u"اقرأ طلب الطبيب وأضف كل فحص أشعة مع سعره. ما لا تقوم بإجرائه علّمه «غير متاح»."_s},
        {"itemIcon", &OrderWording::itemIcon, u"medication"_s, u"biotech"_s, u"document_scanner"_s},
        {"photosTitle", &OrderWording::photosTitle, u"صور الوصفة (اضغط للتكبير)"_s,
         u"طلب الطبيب (اضغط للتكبير)"_s, u"طلب الطبيب (اضغط للتكبير)"_s},
        {"resultsToolTitle", &OrderWording::resultsToolTitle, u"العينات والنتائج المفصّلة"_s,
         u"العينات والنتائج المفصّلة"_s, u"الصور والتقرير"_s},
        {"resultsToolHint", &OrderWording::resultsToolHint,
         u"باركود العينة، قيم بالنطاق الطبيعي، اعتماد المراجع"_s,
         u"باركود العينة، قيم بالنطاق الطبيعي، اعتماد المراجع"_s,
         u"ارفع صور الجهاز واكتب التقرير ليعتمده الطبيب"_s},
        {"accent", [](const OrderWording& w) { return w.accent().name(QColor::HexArgb); },
         u"#ff1fa35b"_s, u"#ff7b5cd6"_s, u"#ff2c7da0"_s},
        {"completionQuestion (delivery)",
         [&](const OrderWording& w) { return w.completionQuestion(delivery); },
         u"تم تسليم الطلب؟"_s, u"هل سُلِّمت النتيجة للمريض؟"_s, u"هل سُلِّم التقرير للمريض؟"_s},
        {"completionQuestion (pickup)",
         [&](const OrderWording& w) { return w.completionQuestion(pickup); },
         u"المريض استلم الطلب؟"_s, u"هل سُلِّمت النتيجة للمريض؟"_s, u"هل سُلِّم التقرير للمريض؟"_s},
    };
    for (const ThreeWay& row : table) {
        // All rows share the same four expectations, so the getter name in the trace is what tells
        // which text failed.
        SCOPED_TRACE(row.getter);
        EXPECT_EQ(row.read(OrderWording::of(FacilityType::pharmacy)), row.pharmacy);
        EXPECT_EQ(row.read(OrderWording::of(FacilityType::clinic)), row.pharmacy);
        EXPECT_EQ(row.read(OrderWording::of(FacilityType::lab)), row.lab);
        EXPECT_EQ(row.read(OrderWording::of(FacilityType::radiology)), row.radiology);
    }
}

// isLab is true for radiology as well as lab, so it separates these two from the pharmacy kinds
// and cannot tell them from each other. In the kinds checked for both flags, hasSubstitutes is the
// opposite of isLab.
TEST(OrderWording, KindFlags) {
    EXPECT_FALSE(OrderWording::of(FacilityType::pharmacy).isLab());
    EXPECT_FALSE(OrderWording::of(FacilityType::clinic).isLab());
    EXPECT_TRUE(OrderWording::of(FacilityType::lab).isLab());
    EXPECT_TRUE(OrderWording::of(FacilityType::radiology).isLab());
    EXPECT_TRUE(OrderWording::of(FacilityType::pharmacy).hasSubstitutes());
    EXPECT_FALSE(OrderWording::of(FacilityType::lab).hasSubstitutes());
    EXPECT_FALSE(OrderWording::of(FacilityType::radiology).hasSubstitutes());
    // Compares the wording objects themselves, so giving clinic any difference that equality sees
    // breaks this line.
    EXPECT_EQ(OrderWording::of(FacilityType::clinic), OrderWording::of(FacilityType::pharmacy));
}

TEST(OrderWording, SubstituteText) {
    const OrderWording w = OrderWording::of(FacilityType::pharmacy);
    // Starts from the wire word, so each check covers the parser and the text together. An unknown
    // word such as "maybe" and a null string both have to end in empty text. QString treats null
    // and empty as equal, so either would pass.
    const auto text = [&w](const QString& wire) {
        return w.substituteText(Substitutes::parse(wire));
    };
    EXPECT_EQ(text(u"ask"_s), u"إن لم يكن الدواء موجودًا: تواصل مع المريض أولًا"_s);
    EXPECT_EQ(text(u"yes"_s), u"المريض يقبل البديل"_s);
    EXPECT_EQ(text(u"no"_s), u"المريض لا يقبل بديلًا"_s);
    EXPECT_EQ(text(u"maybe"_s), QString());
    EXPECT_EQ(text(QString()), QString());
}

// One status and fulfilment pair with the label expected for the next step. The words are plain
// Latin-1 wire words, turned into QString in the loop.
struct NextCase {
    FacilityType type;
    const char* status;
    const char* fulfilment;
    // No value means that the order has no next step to offer, which is different from a label
    // with empty text.
    std::optional<QString> label;
};

TEST(OrderWording, NextLabelByStatusAndFulfilment) {
    // The kinds branch on fulfilment at different steps. A lab splits at "preparing": a home visit
    // sends the collector out, while a branch visit says the sample was taken. Radiology splits
    // already at "accepted", and a pharmacy at both "preparing" and "dispatched". Statuses before
    // acceptance and final ones give no label, as the six lab rows without a value show.
    const std::vector<NextCase> table = {
        {FacilityType::lab, "accepted", "home_visit", u"بدأنا التجهيز"_s},
        {FacilityType::lab, "accepted", "branch_visit", u"بدأنا التجهيز"_s},
        {FacilityType::lab, "preparing", "home_visit", u"خرج مندوب السحب للمريض"_s},
        {FacilityType::lab, "preparing", "branch_visit", u"سُحِبت العينة وهي قيد التحليل"_s},
        {FacilityType::lab, "dispatched", "home_visit", u"تم تسليم النتيجة"_s},
        {FacilityType::lab, "pending", "home_visit", std::nullopt},
        {FacilityType::lab, "quoted", "home_visit", std::nullopt},
        {FacilityType::lab, "completed", "home_visit", std::nullopt},
        {FacilityType::lab, "rejected", "home_visit", std::nullopt},
        {FacilityType::lab, "expired", "home_visit", std::nullopt},
        {FacilityType::lab, "cancelled", "home_visit", std::nullopt},
        {FacilityType::radiology, "accepted", "home_visit", u"في الطريق"_s},
        {FacilityType::radiology, "accepted", "branch_visit", u"وصل المريض"_s},
        {FacilityType::radiology, "preparing", "home_visit", u"أُجريت الأشعة"_s},
        {FacilityType::radiology, "dispatched", "branch_visit", u"سُلِّم التقرير"_s},
        {FacilityType::radiology, "completed", "branch_visit", std::nullopt},
        {FacilityType::pharmacy, "accepted", "delivery", u"بدأت التحضير"_s},
        {FacilityType::pharmacy, "preparing", "delivery", u"خرج مع المندوب"_s},
        {FacilityType::pharmacy, "preparing", "pickup", u"جاهز للاستلام"_s},
        {FacilityType::pharmacy, "dispatched", "delivery", u"تم التسليم"_s},
        {FacilityType::pharmacy, "dispatched", "pickup", u"تم الاستلام"_s},
        {FacilityType::clinic, "pending", "pickup", std::nullopt},
    };
    for (const NextCase& row : table) {
        // Names the kind, status and fulfilment of the failing row, for example a lab order in
        // "preparing" with "home_visit".
        SCOPED_TRACE(QStringLiteral("%1 %2 %3")
                         .arg(row.type.name(), QLatin1StringView(row.status),
                              QLatin1StringView(row.fulfilment))
                         .toStdString());
        const Order order =
            orderWith(QString::fromLatin1(row.status), QString::fromLatin1(row.fulfilment));
        EXPECT_EQ(OrderWording::of(row.type).nextLabel(order), row.label);
    }
}

// Notes are set here to show that they are ignored as soon as the order has items.
TEST(OrderWording, SummaryListsAtMostThreeItems) {
    const OrderWording lab = OrderWording::of(FacilityType::lab);
    Order order;
    order.notes = u"ملاحظة"_s;
    // A quantity of 1 is left out and a larger one is written after the name, so 1, 2 and 12 give
    // a bare name, "× 2" and "× 12".
    order.items = {item(u"CBC"_s, 1), item(u"سكر"_s, 2), item(u"TSH"_s, 12)};
    EXPECT_EQ(lab.summary(order), u"CBC، سكر × 2، TSH × 12"_s);

    // The fourth item is not named. It only adds the ellipsis after the third, with no separator
    // before it.
    order.items.append(item(u"Ferritin"_s, 1));
    EXPECT_EQ(lab.summary(order), u"CBC، سكر × 2، TSH × 12…"_s);

    // A quantity of 0 is left out just like 1, so the text is the bare name and not "× 0".
    order.items = {item(u"Zero"_s, 0)};
    EXPECT_EQ(lab.summary(order), u"Zero"_s);
}

// With no items the summary uses the trimmed notes, and without usable notes a fixed sentence
// saying that the request is a photo.
TEST(OrderWording, SummaryFallsBackToNotesThenToThePhoto) {
    Order order;
    order.notes = u"  تحليل دم شامل  "_s;
    EXPECT_EQ(OrderWording::of(FacilityType::lab).summary(order), u"تحليل دم شامل"_s);

    // Notes of spaces alone count as missing, so the trim has to come before the emptiness check.
    // Lab and radiology share the sentence about a doctor's request.
    order.notes = u"   "_s;
    EXPECT_EQ(OrderWording::of(FacilityType::lab).summary(order),
              u"طلب طبيب مصوَّر (افتح الطلب لقراءته)"_s);
    EXPECT_EQ(OrderWording::of(FacilityType::radiology).summary(order),
              u"طلب طبيب مصوَّر (افتح الطلب لقراءته)"_s);
    // Notes that are absent altogether take the same path as blank ones. The pharmacy sentence
    // speaks of a prescription instead.
    order.notes.reset();
    EXPECT_EQ(OrderWording::of(FacilityType::pharmacy).summary(order),
              u"وصفة مصوَّرة (افتح الطلب لقراءتها)"_s);
}

} // namespace
} // namespace zuvo
