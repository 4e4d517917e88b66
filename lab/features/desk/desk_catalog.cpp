/*
 * Turns the values of the desk form into what the screen needs: the chosen catalogue rows, the
 * price of the visit, the first problem that stops a save, and the order body to send. These
 * functions read the form and the catalogue they are given and keep nothing between calls. Amounts
 * stay typed text in the form, and total and orderInput parse them through n, which makes
 * unreadable text 0. So formProblem has to pass before orderInput is used, or a mistyped amount
 * would be sent as 0.
 */
#include "lab/features/desk/desk_catalog.h"

#include "core/src/fmt/typed_number.h"
#include "core/src/providers_office.h"
#include "kit/platform/clock.h"
#include "lab/data/orders_context.h"

namespace zuvo::lab {

using namespace Qt::Literals::StringLiterals;

const QList<PaymentMethod>& paymentMethods() {
    static const QList<PaymentMethod> methods{
        {u"cash"_s, u"نقدًا"_s},    {u"card"_s, u"بطاقة"_s},      {u"instapay"_s, u"إنستاباي"_s},
        {u"wallet"_s, u"محفظة"_s}, {u"bank"_s, u"تحويل بنكي"_s},
    };
    return methods;
}

namespace desk_screen {

const kit::AsyncProvider<DeskCatalog> catalogProvider{[](kit::Ref& ref) {
    return ref.watch(labOfficeProvider(ref.watch(labIdProvider)))->deskCatalog();
}};

double n(const QString& text) {
    return decimalNumber(text).value_or(0.0);
}

QList<const CatalogRow*> chosenRows(const DeskCatalog& catalog, const DeskForm& form) {
    QList<const CatalogRow*> rows;
    // An id for which find gives null is skipped, so a stale tick adds no row and no price. The
    // list does not own the rows it points to.
    for (const qint64 id : form.panelIds)
        if (const CatalogRow* row = catalog.find(CatalogRow::Kind::panel, id))
            rows.append(row);
    for (const qint64 id : form.testIds)
        if (const CatalogRow* row = catalog.find(CatalogRow::Kind::test, id))
            rows.append(row);
    return rows;
}

double total(const DeskCatalog& catalog, const DeskForm& form) {
    const Json* company = form.company ? &*form.company : nullptr;
    const double discountPercent = company ? desk_company::discountPercent(*company) : 0.0;
    const double coverPercent = company ? desk_company::coverPercent(*company) : 0.0;
    double sum = 0;
    // A row without a price counts as 0. Prices 200 and 100 with a 10 % company discount give 180
    // + 90 = 270; with 80 % cover the patient is left 270 * 20 / 100 = 54.
    for (const CatalogRow* row : chosenRows(catalog, form))
        sum += row->price.value_or(0.0) * (100 - discountPercent) / 100;
    // The typed discount is an amount, not a percentage: 300 with 50 typed is 250. The cover is 0
    // on this path, so the last step leaves the sum unchanged.
    if (!company)
        sum -= n(form.discount);
    // Hundredths multiplied before the division keep whole amounts whole (150 at 80 % is 27).
    return sum * (100 - coverPercent) / 100;
}

std::optional<QString> formProblem(const DeskForm& form,
                                   const std::optional<QString>& extrasProblem) {
    if (form.testIds.isEmpty() && form.panelIds.isEmpty())
        return u"اختر تحليلًا واحدًا على الأقل."_s;
    // A picked patient skips this check because orderInput then sends only the id.
    if (!form.picked && (form.name.trimmed().size() < 2 || form.phone.trimmed().isEmpty()))
        return u"اكتب اسم المريض وموبايله."_s;
    if (extrasProblem)
        return extrasProblem;
    // Hidden fields count too: a company hides the discount, a picked patient the age.
    for (const QString* text : {&form.discount, &form.paid, &form.age})
        if (!text->trimmed().isEmpty() && !decimalNumber(*text))
            return u"توجد خانة أرقام مكتوبة بشكل غير صحيح."_s;
    // An age that is a number but not a whole one would be dropped from the body silently; a
    // picked patient's age is not sent at all.
    if (!form.picked && !form.age.trimmed().isEmpty() && !wholeNumber(form.age))
        return u"اكتب السن رقمًا صحيحًا."_s;
    return std::nullopt;
}

bool asksForAgeAndGender(const DeskForm& form) {
    return !form.picked && !(form.gender && !form.age.trimmed().isEmpty());
}

DeskOrderInput orderInput(const DeskForm& form, DeskVisitExtras extras) {
    DeskOrderInput order;
    if (form.picked)
        order.patient = form.picked->id;
    else
        order.patient = DeskOrderInput::NewPatient{form.name.trimmed(), typedText(form.phone),
                                                   form.gender, wholeNumber(form.age)};
    order.testIds = form.testIds;
    order.panelIds = form.panelIds;
    if (form.company) {
        order.companyId = desk_company::sentId(*form.company);
        if (const QString memberNo = form.memberNo.trimmed(); !memberNo.isEmpty())
            order.memberNo = memberNo;
    }
    // Text left in the discount field before a company was chosen is not sent. An empty field
    // leaves the discount unset instead of making it 0.
    if (!form.company && !form.discount.trimmed().isEmpty())
        order.discount = n(form.discount);
    if (!form.paid.trimmed().isEmpty())
        order.paid = n(form.paid);
    order.method = form.method;
    if (const QString referredBy = form.referredBy.trimmed(); !referredBy.isEmpty())
        order.referredBy = referredBy;
    order.clientRef = form.clientRef;
    order.extras = std::move(extras);
    return order;
}

QString newClientRef(const kit::Clock& clock, quint32 random) {
    // The random part keeps two references apart when both are made in the same microsecond.
    return QString::number(clock.microsSinceEpoch()) + u'-' + QString::number(random % (1u << 30));
}

} // namespace desk_screen

} // namespace zuvo::lab
