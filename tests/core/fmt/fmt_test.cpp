/*
 * Pins the exact Arabic text that the formatter gives for counts, money, dates, order states and
 * fulfilment methods. One test fixes the time zone, then builds a table whose rows each hold a
 * label, the text produced and the text expected, and a loop compares them. The zone has to be set
 * before the table is built, because the formatter runs while the rows are being filled in. Small
 * lambdas turn plain literals into the types the formatter takes, so that a row stays on a line or
 * two.
 */
#include "core/src/fmt/fmt.h"

#include <gtest/gtest.h>

#include <QtCore/QDateTime>

#include <string>
#include <time.h>
#include <vector>

using namespace Qt::StringLiterals;
using zuvo::Fmt;
using zuvo::Json;

namespace {

// One comparison. The actual text is already computed when the row is made, so the loop at the end
// only compares; the label is what identifies a row in a failure message.
struct Row {
    std::string what;
    QString actual;
    QString expected;
};

// Spells a text out as its UTF-16 units, each followed by a space, so that texts which look the
// same on screen can be told apart: an Arabic-Indic zero and a space give "U+0660 U+0020 ". A
// character beyond U+FFFF would show as its two surrogates.
std::string codePoints(const QString& text) {
    std::string out;
    for (QChar c : text)
        out += QString::asprintf("U+%04X ", c.unicode()).toStdString();
    return out;
}

// The parts are read in the process's local zone, so call this only after the zone is set. The
// formatter should give the same clock time back: 21:07 here is expected as 9:07 with the evening
// marker.
QDateTime local(int year, int month, int day, int hour, int minute) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::LocalTime);
}

} // namespace

// Invisible and look-alike code points are escaped: U+061C Arabic letter mark, U+066B Arabic
// decimal separator, U+066C Arabic thousands separator, U+2014 em dash.
TEST(Fmt, GivesTheExactTextOfEveryOperation) {
    // A fixed zone without summer time, so that a UTC instant has one local reading.
    qputenv("TZ", "<+02>-2");
    // Makes the C library take up the new TZ value. In this notation the sign is reversed: -2
    // means two hours ahead of UTC. The rows given in UTC rest on it: 23:30 on 31 December 2024
    // becomes 1:30 on 1 January 2025, which moves the day, the month and the year.
    tzset();

    const Json object = {{"amount", 12}};
    // The formatter takes a pointer, with null for a missing value. The parameter gives each
    // literal an address that lasts for the call; the row without a value passes nullptr to the
    // formatter directly.
    const auto moneyOr = [](const Json& value) { return Fmt::moneyOr(&value); };
    // Takes the two flags separately, so a row can also pass a pair that stands for none of the
    // three kinds: radiology without lab is expected to read like a pharmacy order. An unknown or
    // wrongly capitalised status must come back as its own text, so parsing has to keep the text
    // it does not recognise.
    const auto status = [](const char16_t* name, const char16_t* fulfilment, bool lab,
                           bool radiology) {
        // Read from the wire text as the order records do.
        return Fmt::orderStatus(zuvo::OrderStatus::parse(QString::fromUtf16(name)),
                                zuvo::Fulfilment::parse(QString::fromUtf16(fulfilment)), lab,
                                radiology);
    };
    // The flag changes only the two visit methods; delivery and pickup read the same with and
    // without it. An unknown method comes back as its wire text, even with the flag set.
    const auto fulfilment = [](const char16_t* method, bool radiology) {
        return Fmt::fulfilment(zuvo::Fulfilment::parse(QString::fromUtf16(method)), radiology);
    };

    // Every formatter call below runs while this list is built, before the first comparison. The
    // halves among the inputs are exact in binary, so they test the rounding rule and not a
    // representation error: 0.125 is 12.5 hundredths and goes to the even 12, while 0.375 is 37.5
    // hundredths and goes to 38. Negative zero must lose its sign.
    const std::vector<Row> rows = {
        // Counts: no grouping, rounded to a whole number; .5 goes to the even neighbour.
        {"n 2.6", Fmt::n(2.6), u"٣"_s},
        {"n 2.4", Fmt::n(2.4), u"٢"_s},
        {"n 2.5", Fmt::n(2.5), u"٢"_s},
        {"n 3.5", Fmt::n(3.5), u"٤"_s},
        {"n 0", Fmt::n(0), u"٠"_s},
        {"n -2.6", Fmt::n(-2.6), u"\u061C-٣"_s},
        {"n large", Fmt::n(1234567), u"١٢٣٤٥٦٧"_s},
        {"two 5", Fmt::two(5), u"٠٥"_s},
        {"two 0", Fmt::two(0), u"٠٠"_s},
        {"two 12", Fmt::two(12), u"١٢"_s},
        {"two 123", Fmt::two(123), u"١٢٣"_s},

        // Money: whole amounts without decimals, others with exactly two.
        {"money 0", Fmt::money(0), u"٠ ج.م"_s},
        {"money -0", Fmt::money(-0.0), u"٠ ج.م"_s},
        {"money 12", Fmt::money(12), u"١٢ ج.م"_s},
        {"money 12.5", Fmt::money(12.5), u"١٢\u066B٥٠ ج.م"_s},
        {"money 0.125", Fmt::money(0.125), u"٠\u066B١٢ ج.م"_s},
        {"money 0.375", Fmt::money(0.375), u"٠\u066B٣٨ ج.م"_s},
        {"money 1234", Fmt::money(1234), u"١\u066C٢٣٤ ج.م"_s},
        {"money 1234.5", Fmt::money(1234.5), u"١\u066C٢٣٤\u066B٥٠ ج.م"_s},
        {"money 1234567.25", Fmt::money(1234567.25), u"١\u066C٢٣٤\u066C٥٦٧\u066B٢٥ ج.م"_s},
        {"money -50", Fmt::money(-50), u"\u061C-٥٠ ج.م"_s},
        {"money -1234.5", Fmt::money(-1234.5), u"\u061C-١\u066C٢٣٤\u066B٥٠ ج.م"_s},

        {"moneyOr none", Fmt::moneyOr(nullptr), u"\u2014"_s},
        {"moneyOr integer", moneyOr(1500), u"١\u066C٥٠٠ ج.م"_s},
        {"moneyOr real", moneyOr(12.5), u"١٢\u066B٥٠ ج.م"_s},
        {"moneyOr negative", moneyOr(-3), u"\u061C-٣ ج.م"_s},
        {"moneyOr text 12", moneyOr("12"), u"١٢ ج.م"_s},
        {"moneyOr text 7.5 with spaces", moneyOr(" 7.5 "), u"٧\u066B٥٠ ج.م"_s},
        {"moneyOr Arabic-Indic text", moneyOr("١٢"), u"\u2014"_s},
        {"moneyOr empty text", moneyOr(""), u"\u2014"_s},
        {"moneyOr letters", moneyOr("abc"), u"\u2014"_s},
        {"moneyOr grouped text", moneyOr("1,500"), u"\u2014"_s},
        {"moneyOr nan text", moneyOr("nan"), u"\u2014"_s},
        {"moneyOr object", moneyOr(object), u"\u2014"_s},
        {"moneyOr null", moneyOr(Json()), u"\u2014"_s},
        {"moneyOr boolean", moneyOr(true), u"\u2014"_s},

        // Dates: 12-hour time with the locale's marker, Arabic comma from the pattern.
        {"dateTime midnight", Fmt::dateTime(local(2024, 3, 5, 0, 0)), u"٥ مارس\u060C ١٢:٠٠ ص"_s},
        {"dateTime morning", Fmt::dateTime(local(2024, 3, 5, 9, 5)), u"٥ مارس\u060C ٩:٠٥ ص"_s},
        {"dateTime noon", Fmt::dateTime(local(2024, 3, 5, 12, 0)), u"٥ مارس\u060C ١٢:٠٠ م"_s},
        {"dateTime pm", Fmt::dateTime(local(2024, 11, 14, 21, 7)), u"١٤ نوفمبر\u060C ٩:٠٧ م"_s},
        {"dateTime from UTC", Fmt::dateTime(QDateTime(QDate(2024, 12, 31), QTime(23, 30), Qt::UTC)),
         u"١ يناير\u060C ١:٣٠ ص"_s},
        {"dateTime invalid", Fmt::dateTime(QDateTime()), QString()},
        {"day", Fmt::day(local(2024, 3, 5, 23, 59)), u"الثلاثاء ٥ مارس"_s},
        {"day Friday", Fmt::day(local(2024, 11, 15, 8, 0)), u"الجمعة ١٥ نوفمبر"_s},
        {"month", Fmt::month(local(2024, 3, 5, 10, 0)), u"مارس ٢٠٢٤"_s},
        {"month from UTC", Fmt::month(QDateTime(QDate(2024, 12, 31), QTime(23, 30), Qt::UTC)),
         u"يناير ٢٠٢٥"_s},

        // Order status: pharmacy (false, false), laboratory (true, false), radiology (true, true).
        {"pending radiology", status(u"pending", u"", true, true), u"بانتظار رد المركز"_s},
        {"pending lab", status(u"pending", u"", true, false), u"بانتظار رد المعمل"_s},
        {"pending pharmacy", status(u"pending", u"", false, false), u"بانتظار رد الصيدلية"_s},
        {"quoted", status(u"quoted", u"delivery", true, false), u"تم التسعير، راجعه ووافق عليه"_s},
        {"accepted", status(u"accepted", u"", false, false), u"تم القبول"_s},
        {"preparing lab", status(u"preparing", u"", true, false), u"قيد التجهيز"_s},
        {"preparing radiology", status(u"preparing", u"", true, true), u"قيد التجهيز"_s},
        {"preparing pharmacy", status(u"preparing", u"", false, false), u"قيد التحضير"_s},
        {"preparing radiology flag only", status(u"preparing", u"", false, true), u"قيد التحضير"_s},
        {"dispatched delivery", status(u"dispatched", u"delivery", true, true),
         u"مع المندوب في الطريق"_s},
        {"dispatched home_visit radiology", status(u"dispatched", u"home_visit", true, true),
         u"الفريق في الطريق"_s},
        {"dispatched home_visit lab", status(u"dispatched", u"home_visit", true, false),
         u"مندوب السحب في الطريق"_s},
        {"dispatched pickup", status(u"dispatched", u"pickup", true, true), u"جاهز للاستلام"_s},
        {"dispatched branch_visit radiology", status(u"dispatched", u"branch_visit", true, true),
         u"أُجريت الأشعة والتقرير قيد الكتابة"_s},
        {"dispatched branch_visit lab", status(u"dispatched", u"branch_visit", true, false),
         u"جاري العمل على العينة"_s},
        {"dispatched unknown fulfilment", status(u"dispatched", u"", false, false),
         u"جاري العمل على العينة"_s},
        {"completed lab", status(u"completed", u"", true, false), u"تم"_s},
        {"completed radiology", status(u"completed", u"", true, true), u"تم"_s},
        {"completed pharmacy", status(u"completed", u"", false, false), u"تم التسليم"_s},
        {"rejected", status(u"rejected", u"", true, false), u"مرفوض"_s},
        {"expired", status(u"expired", u"", true, false), u"انتهت المهلة"_s},
        {"cancelled", status(u"cancelled", u"", true, false), u"ملغي"_s},
        {"unknown status", status(u"on_hold", u"delivery", true, false), u"on_hold"_s},
        {"status names are exact", status(u"Pending", u"", true, false), u"Pending"_s},

        // Fulfilment: the radiology table first, only with the flag.
        {"delivery", fulfilment(u"delivery", false), u"توصيل حتى المنزل"_s},
        {"delivery radiology", fulfilment(u"delivery", true), u"توصيل حتى المنزل"_s},
        {"pickup", fulfilment(u"pickup", false), u"استلام من الصيدلية"_s},
        {"pickup radiology", fulfilment(u"pickup", true), u"استلام من الصيدلية"_s},
        {"home_visit", fulfilment(u"home_visit", false), u"سحب منزلي"_s},
        {"home_visit radiology", fulfilment(u"home_visit", true), u"أشعة في المنزل"_s},
        {"branch_visit", fulfilment(u"branch_visit", false), u"زيارة المعمل"_s},
        {"branch_visit radiology", fulfilment(u"branch_visit", true), u"زيارة المركز"_s},
        {"unknown method", fulfilment(u"courier", true), u"courier"_s},
    };

    // EXPECT lets the loop go on after a mismatch, so one run reports every row that differs. The
    // texts are compared as UTF-8, where a null and an empty string are equal; the row for an
    // invalid date therefore accepts either.
    for (const Row& row : rows)
        EXPECT_EQ(row.actual.toStdString(), row.expected.toStdString())
            << row.what << "\n  actual:   " << codePoints(row.actual)
            << "\n  expected: " << codePoints(row.expected);
}
