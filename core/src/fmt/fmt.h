#pragma once

#include "core/src/json/json.h"
#include "core/src/models/order_enums.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

namespace zuvo {

// Numbers, amounts, dates and the order vocabulary of the web API as Arabic text.
// Counts, amounts and month-year use the "ar_EG" locale data, day-and-time and weekday dates
// use "ar". The ICU formatters are built on first use and shared; call from the UI thread only.
class Fmt {
public:
    Fmt() = delete;

    // Pattern "0": whole number, no grouping; fractions are rounded.
    static QString n(double value);
    // Pattern "00": at least two digits.
    static QString two(int value);
    // "#,##0" when whole, else "#,##0.00", followed by " ج.م".
    static QString money(double amount);
    // money() of a JSON number, or of a text that parses as a real once trimmed;
    // "—" for anything else and for nullptr (no value).
    static QString moneyOr(const Json* value);

    // The date-times are shown in local time; an invalid one gives an empty text.
    // "d MMM، h:mm a" in "ar".
    static QString dateTime(const QDateTime& at);
    // "EEEE d MMMM" in "ar".
    static QString day(const QDateTime& at);
    // "MMMM yyyy" in "ar_EG".
    static QString month(const QDateTime& at);

    // Wording of an order status; lab is true for laboratories and radiology centres,
    // radiology for radiology centres only. An unknown status comes back unchanged.
    static QString orderStatus(const OrderStatus& status, const Fulfilment& fulfilment, bool lab,
                               bool radiology);
    // Wording of a fulfilment method; an unknown method comes back unchanged.
    static QString fulfilment(const Fulfilment& method, bool radiology);
};

} // namespace zuvo
