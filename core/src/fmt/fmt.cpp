/*
 * Turns numbers, amounts, dates and order states into the Arabic text shown to users. Each number
 * and date function keeps its ICU formatter in a local static, built on the first call and reused
 * afterwards, and goes through one of the two format helpers, which prepare the value and convert
 * the result to QString. The status and fulfilment texts are plain switches that fall back to the
 * value's own text for the kind "other".
 */
#include "core/src/fmt/fmt.h"
#include "core/src/fmt/day_month_year.h"

#include <unicode/decimfmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace zuvo {
namespace {

QString fromIcu(const icu::UnicodeString& text) {
    // Both libraries hold UTF-16, so the units are taken over without conversion; QString copies
    // them and does not depend on the ICU string afterwards.
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

std::unique_ptr<const icu::DecimalFormat> numberFormat(const char16_t* pattern) {
    UErrorCode status = U_ZERO_ERROR;
    // The DecimalFormat constructor adopts this pointer, so it must not be deleted here. The
    // symbols decide the digits and separators, the pattern only their layout.
    auto* symbols = new icu::DecimalFormatSymbols(icu::Locale("ar_EG"), status);
    auto format =
        std::make_unique<icu::DecimalFormat>(icu::UnicodeString(pattern), symbols, status);
    Q_ASSERT(U_SUCCESS(status));
    return format;
}

// The formatter works in UTC on the local wall-clock fields that Qt computed, so the text
// follows the same local time as the rest of the application.
std::unique_ptr<const icu::SimpleDateFormat> dateFormat(const char16_t* pattern,
                                                        const char* locale) {
    UErrorCode status = U_ZERO_ERROR;
    auto format = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString(pattern),
                                                          icu::Locale(locale), status);
    Q_ASSERT(U_SUCCESS(status));
    // GMT leaves the fields as they are given; with the machine's own zone they would be shifted a
    // second time.
    format->setTimeZone(*icu::TimeZone::getGMT());
    return format;
}

QString format(const icu::DecimalFormat& format, double value) {
    // A negative zero would show a minus sign.
    if (value == 0)
        value = 0;
    icu::UnicodeString text;
    format.format(value, text);
    return fromIcu(text);
}

QString format(const icu::SimpleDateFormat& format, const QDateTime& at) {
    // An invalid date gives an empty text, so every date function here does too.
    if (!at.isValid())
        return {};
    const QDateTime local = at.toLocalTime();
    // Relabels the local fields as UTC without converting them: 14:30 in a UTC+2 zone becomes
    // 14:30 UTC, which the GMT formatter prints as 14:30 and not 12:30.
    const QDateTime wallClock(local.date(), local.time(), Qt::UTC);
    icu::UnicodeString text;
    format.format(static_cast<UDate>(wallClock.toMSecsSinceEpoch()), text);
    return fromIcu(text);
}

const QString noAmount = u"\u2014"_s;

} // namespace

QString Fmt::n(double value) {
    static const auto pattern = numberFormat(u"0");
    return format(*pattern, value);
}

// Pads to at least two digits: 5 gets a leading zero, while 123 keeps its three digits.
QString Fmt::two(int value) {
    static const auto pattern = numberFormat(u"00");
    return format(*pattern, value);
}

QString Fmt::money(double amount) {
    static const auto whole = numberFormat(u"#,##0");
    static const auto cents = numberFormat(u"#,##0.00");
    // Decimals appear only when there is a fraction: 1250 is shown without them, 1250.5 with two.
    const bool isWhole = amount == std::round(amount);
    return format(isWhole ? *whole : *cents, amount) + u" ج.م"_s;
}

// Accepts a JSON number or a text holding one, such as " 12.50 ", and gives the dash for whatever
// cannot be read as an amount. A null pointer counts as no value.
QString Fmt::moneyOr(const Json* value) {
    if (!value)
        return noAmount;
    double amount = NAN;
    if (value->is_number()) {
        amount = value->get<double>();
    } else if (value->is_string()) {
        bool ok = false;
        amount = toQString(value->get_ref<const std::string&>()).trimmed().toDouble(&ok);
        if (!ok)
            return noAmount;
    }
    // Objects, lists, booleans and null have no text form that reads as a number.
    if (!std::isfinite(amount))
        return noAmount;
    return money(amount);
}

QString Fmt::dateTime(const QDateTime& at) {
    static const auto pattern = dateFormat(u"d MMM\u060C h:mm a", "ar");
    return format(*pattern, at);
}

QString Fmt::day(const QDateTime& at) {
    static const auto pattern = dateFormat(u"EEEE d MMMM", "ar");
    return format(*pattern, at);
}

QString fmtDayMonthYear(const QDateTime& at) {
    static const auto pattern = dateFormat(u"d MMM yyyy", "ar");
    return format(*pattern, at);
}

QString Fmt::month(const QDateTime& at) {
    static const auto pattern = dateFormat(u"MMMM yyyy", "ar_EG");
    return format(*pattern, at);
}

// radiology is tested before lab where both matter, so it wins when both are set. The switches
// have no default label, which lets compiler warnings point out a status added later without a
// text.
QString Fmt::orderStatus(const OrderStatus& status, const Fulfilment& fulfilment, bool lab,
                         bool radiology) {
    switch (status.value()) {
    case OrderStatus::pending:
        if (radiology)
            return u"بانتظار رد المركز"_s;
        if (lab)
            return u"بانتظار رد المعمل"_s;
        return u"بانتظار رد الصيدلية"_s;
    case OrderStatus::quoted:
        return u"تم التسعير، راجعه ووافق عليه"_s;
    case OrderStatus::accepted:
        return u"تم القبول"_s;
    case OrderStatus::preparing:
        return lab ? u"قيد التجهيز"_s : u"قيد التحضير"_s;
    case OrderStatus::dispatched:
        // The same status reads differently by method: a delivery is on its way, while a pickup is
        // ready to collect.
        switch (fulfilment.value()) {
        case Fulfilment::delivery:
            return u"مع المندوب في الطريق"_s;
        case Fulfilment::homeVisit:
            return radiology ? u"الفريق في الطريق"_s : u"مندوب السحب في الطريق"_s;
        case Fulfilment::pickup:
            return u"جاهز للاستلام"_s;
        case Fulfilment::branchVisit:
        case Fulfilment::other:
            // Leaves the inner switch only; a branch visit or an unlisted method then gets the
            // text below, which speaks of the work itself and not of a trip.
            break;
        }
        return radiology ? u"أُجريت الأشعة والتقرير قيد الكتابة"_s : u"جاري العمل على العينة"_s;
    case OrderStatus::completed:
        return lab ? u"تم"_s : u"تم التسليم"_s;
    case OrderStatus::rejected:
        return u"مرفوض"_s;
    case OrderStatus::expired:
        return u"انتهت المهلة"_s;
    case OrderStatus::cancelled:
        return u"ملغي"_s;
    case OrderStatus::other:
        break;
    }
    return status.text();
}

// Only the two visit methods depend on radiology; delivery and pickup read the same either way.
QString Fmt::fulfilment(const Fulfilment& method, bool radiology) {
    switch (method.value()) {
    case Fulfilment::delivery:
        return u"توصيل حتى المنزل"_s;
    case Fulfilment::pickup:
        return u"استلام من الصيدلية"_s;
    case Fulfilment::homeVisit:
        return radiology ? u"أشعة في المنزل"_s : u"سحب منزلي"_s;
    case Fulfilment::branchVisit:
        return radiology ? u"زيارة المركز"_s : u"زيارة المعمل"_s;
    case Fulfilment::other:
        break;
    }
    return method.text();
}

} // namespace zuvo
