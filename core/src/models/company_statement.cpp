#include "core/src/models/company_statement.h"

#include "core/src/json/record_reader.h"

namespace zuvo {

namespace {

double amountOf(const Json& obj, std::string_view key) {
    return lenientDouble(obj, key).value_or(0.0); // shown through the money format, 0 at worst
}

} // namespace

StatementOrder StatementOrder::fromJson(const Json& value) {
    StatementOrder order;
    order.patient = textOf(value, "patient");
    order.code = textOf(value, "code");
    order.date = textOf(value, "date");
    order.memberNo = textOf(value, "member_no");
    // Every entry of the list is a name, whatever its kind; a value that is no list is none.
    if (const Json* tests = field(value, "tests"); tests && tests->is_array()) {
        QStringList names;
        for (const Json& test : *tests)
            names.append(textForm(test));
        order.tests = names;
    }
    order.share = textOf(value, "share");
    return order;
}

CompanyStatement CompanyStatement::fromAnswer(const Json& answer) {
    CompanyStatement statement;
    const Json* data = field(answer, "data");
    if (!data || !data->is_object())
        return statement;
    statement.name = textOf(*data, "name");
    statement.owed = amountOf(*data, "owed");
    statement.paid = amountOf(*data, "paid");
    statement.balance = amountOf(*data, "balance");
    for (const Json* payment : mapsOf(*data, "payments"))
        statement.payments.append({textOf(*payment, "amount"), textOf(*payment, "note")});
    for (const Json* order : mapsOf(*data, "orders"))
        statement.orders.append(StatementOrder::fromJson(*order));
    return statement;
}

} // namespace zuvo
