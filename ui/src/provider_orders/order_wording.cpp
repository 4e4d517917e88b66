/*
 * Turns a facility type into one of three kinds, and the kind, together with an order where
 * needed, into the texts, icon and colour that the order screens show. of() is the way in and
 * folds the type into the kind; the plain labels then pass their three variants to _pick(), while
 * the rest branch on the kind themselves or through isLab(). nextLabel(), completionQuestion() and
 * summary() also read the order they are given and change nothing in it. No state is kept between
 * calls, so the same kind and order give the same answer.
 */
#include "ui/src/provider_orders/order_wording.h"

#include "core/src/theme/colors.h"

#include <QtCore/QStringList>

using namespace Qt::StringLiterals;

namespace zuvo {

OrderWording OrderWording::of(FacilityType type) {
    switch (type) {
    case FacilityType::lab:
        return OrderWording(Kind::lab);
    case FacilityType::radiology:
        return OrderWording(Kind::radiology);
    default:
        return OrderWording(Kind::pharmacy);
    }
}

// The arguments are told apart by place alone (pharmacy, lab, radiology), so a swapped pair still
// compiles. The pharmacy case leaves the switch and shares the final return, which gives the
// function a result on every path. With no default label, a compiler that warns about unhandled
// enumerators can point here when a kind is added.
QString OrderWording::_pick(const QString& pharmacy, const QString& lab,
                            const QString& radiology) const {
    switch (kind_) {
    case Kind::lab:
        return lab;
    case Kind::radiology:
        return radiology;
    case Kind::pharmacy:
        break;
    }
    return pharmacy;
}

QString OrderWording::facility() const {
    return _pick(u"الصيدلية"_s, u"المعمل"_s, u"المركز"_s);
}

QString OrderWording::phoneLabel() const {
    return _pick(u"هاتف الصيدلية"_s, u"هاتف المعمل"_s, u"هاتف المركز"_s);
}

QString OrderWording::switchLabel() const {
    return _pick(u"تغيير الصيدلية"_s, u"تغيير المعمل"_s, u"تغيير المركز"_s);
}

QString OrderWording::settingsTitle() const {
    return _pick(u"إعدادات الصيدلية"_s, u"إعدادات المعمل"_s, u"إعدادات المركز"_s);
}

QString OrderWording::itemName() const {
    return _pick(u"اسم الدواء"_s, u"اسم التحليل"_s, u"اسم الأشعة"_s);
}

QString OrderWording::itemsTitle() const {
    return _pick(u"أدوية مكتوبة"_s, u"الفحوصات المطلوبة"_s, u"الأشعة المطلوبة"_s);
}

QString OrderWording::visitTitle() const {
    return _pick(u"الاستلام"_s, u"السحب"_s, u"الزيارة"_s);
}

QString OrderWording::payLine() const {
    return _pick(u"نقدًا عند الاستلام"_s, u"نقدًا وقت السحب أو الزيارة"_s, u"نقدًا وقت الزيارة"_s);
}

QString OrderWording::feeLabel() const {
    return _pick(u"رسوم التوصيل"_s, u"رسوم السحب المنزلي"_s, u"رسوم الأشعة في المنزل"_s);
}

QString OrderWording::deliversTitle() const {
    return _pick(u"توصيل إلى المنزل"_s, u"سحب من المنزل"_s, u"أشعة في المنزل"_s);
}

QString OrderWording::deliversHint() const {
    return _pick(u"إن أغلقته، لن يتمكن المرضى من اختيار التوصيل منك"_s,
                 u"إن أغلقته، لن يتمكن المرضى من اختيار السحب المنزلي منك"_s,
                 u"إن أغلقته، لن يتمكن المرضى من طلب الأشعة في المنزل منك"_s);
}

QString OrderWording::quoteHint() const {
    return _pick(
        u"اقرأ الوصفة وأضف كل دواء يمكنك توفيره مع سعره. ما هو غير موجود اتركه أو علّمه «غير متوفر»."_s,
        u"اقرأ طلب الطبيب وأضف كل تحليل مع سعره. ما لا تقوم بإجرائه علّمه «غير متاح»."_s,
        u"اقرأ طلب الطبيب وأضف كل فحص أشعة مع سعره. ما لا تقوم بإجرائه علّمه «غير متاح»."_s);
}

// Colours cannot go through _pick(), which takes texts, so its switch is repeated here; a new kind
// has to be added in both.
QColor OrderWording::accent() const {
    switch (kind_) {
    case Kind::lab:
        return Colors::accent;
    case Kind::radiology:
        return Colors::radiology;
    case Kind::pharmacy:
        break;
    }
    return Colors::success;
}

QString OrderWording::itemIcon() const {
    return _pick(u"medication"_s, u"biotech"_s, u"document_scanner"_s);
}

// isLab() covers radiology as well, so only a pharmacy's photos are called a prescription.
QString OrderWording::photosTitle() const {
    return isLab() ? u"طلب الطبيب (اضغط للتكبير)"_s : u"صور الوصفة (اضغط للتكبير)"_s;
}

// The split differs from photosTitle(): here radiology stands alone, and a pharmacy would get the
// laboratory's text.
QString OrderWording::resultsToolTitle() const {
    return kind_ == Kind::radiology ? u"الصور والتقرير"_s : u"العينات والنتائج المفصّلة"_s;
}

QString OrderWording::resultsToolHint() const {
    return kind_ == Kind::radiology ? u"ارفع صور الجهاز واكتب التقرير ليعتمده الطبيب"_s
                                    : u"باركود العينة، قيم بالنطاق الطبيعي، اعتماد المراجع"_s;
}

QString OrderWording::substituteText(const Substitutes& substitutes) const {
    switch (substitutes.value()) {
    case Substitutes::ask:
        return u"إن لم يكن الدواء موجودًا: تواصل مع المريض أولًا"_s;
    case Substitutes::yes:
        return u"المريض يقبل البديل"_s;
    case Substitutes::no:
        return u"المريض لا يقبل بديلًا"_s;
    case Substitutes::other:
        break;
    }
    return {};
}

// Chooses by status first, then by kind, and in some cases by the fulfilment. Example: a
// laboratory's order in preparing is worded as the collector leaving for a home visit, but as the
// sample being drawn for any other fulfilment.
std::optional<QString> OrderWording::nextLabel(const Order& order) const {
    const Fulfilment& fulfilment = order.fulfilment;
    switch (order.status.value()) {
    case OrderStatus::accepted:
        switch (kind_) {
        case Kind::lab:
            return u"بدأنا التجهيز"_s;
        case Kind::radiology:
            return fulfilment == Fulfilment::homeVisit ? u"في الطريق"_s : u"وصل المريض"_s;
        case Kind::pharmacy:
            return u"بدأت التحضير"_s;
        }
        // Reached only if kind_ holds none of its three values, since each case above returns.
        break;
    case OrderStatus::preparing:
        switch (kind_) {
        case Kind::lab:
            return fulfilment == Fulfilment::homeVisit ? u"خرج مندوب السحب للمريض"_s
                                                       : u"سُحِبت العينة وهي قيد التحليل"_s;
        case Kind::radiology:
            return u"أُجريت الأشعة"_s;
        // Only delivery goes out with a courier; every other fulfilment is worded as ready for
        // pickup. The dispatched step below keeps the same split.
        case Kind::pharmacy:
            return fulfilment == Fulfilment::delivery ? u"خرج مع المندوب"_s : u"جاهز للاستلام"_s;
        }
        break;
    case OrderStatus::dispatched:
        switch (kind_) {
        case Kind::lab:
            return u"تم تسليم النتيجة"_s;
        case Kind::radiology:
            return u"سُلِّم التقرير"_s;
        case Kind::pharmacy:
            return fulfilment == Fulfilment::delivery ? u"تم التسليم"_s : u"تم الاستلام"_s;
        }
        break;
    // Pending lands here too. The result is absent rather than a blank text, so a caller can tell
    // that there is no button to show.
    default:
        break;
    }
    return std::nullopt;
}

// The status is not looked at here, so asking at the right moment is up to the caller. Only the
// pharmacy's question depends on the fulfilment.
QString OrderWording::completionQuestion(const Order& order) const {
    switch (kind_) {
    case Kind::lab:
        return u"هل سُلِّمت النتيجة للمريض؟"_s;
    case Kind::radiology:
        return u"هل سُلِّم التقرير للمريض؟"_s;
    case Kind::pharmacy:
        break;
    }
    return order.fulfilment == Fulfilment::delivery ? u"تم تسليم الطلب؟"_s
                                                    : u"المريض استلم الطلب؟"_s;
}

QString OrderWording::summary(const Order& order) const {
    if (!order.items.isEmpty()) {
        QStringList parts;
        // Four items with quantities 1, 2, 1 and 1 give the first name, the second with × 2, the
        // third, and then the ellipsis. Exactly three items all fit, so they get no ellipsis.
        for (qsizetype i = 0; i < order.items.size() && i < 3; ++i) {
            const OrderItem& item = order.items.at(i);
            // Plain digits: the quantity sits inside the item's own (often Latin) name.
            parts.append(item.quantity >= 2 ? item.name + u" × "_s + QString::number(item.quantity)
                                            : item.name);
        }
        QString line = parts.join(u"، "_s);
        if (order.items.size() > 3)
            line += u'…';
        return line;
    }
    // Absent notes and notes made of blanks both become empty here, so they fall through to the
    // photo text instead of giving an empty summary.
    const QString notes = order.notes.value_or(QString()).trimmed();
    if (!notes.isEmpty())
        return notes;
    return isLab() ? u"طلب طبيب مصوَّر (افتح الطلب لقراءته)"_s
                   : u"وصفة مصوَّرة (افتح الطلب لقراءتها)"_s;
}

} // namespace zuvo
