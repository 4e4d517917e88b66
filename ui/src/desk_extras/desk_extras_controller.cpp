/*
 * Holds the optional data of a visit and turns it into the DeskVisitExtras of an order. The choice
 * setters return early when nothing changes, so changed() follows real changes only, while clear()
 * always notifies. extras() trims the texts, leaves out blank ones and maps enum values to keys
 * through the choice tables. It does not call problem(), so a caller has to ask for problems
 * before using the result.
 */
#include "ui/src/desk_extras/desk_extras_controller.h"

#include "core/src/json/record_reader.h"
#include "core/src/models/desk_records.h"
#include "ui/src/common/validators.h"

namespace zuvo {

using namespace Qt::Literals::StringLiterals;

namespace {

// A value without a row in its table gives an empty string, so a new enumerator needs a row as
// well.
template <class E> QString keyOf(const QList<Choice<E>>& choices, E value) {
    for (const Choice<E>& choice : choices)
        if (choice.value == value)
            return choice.key;
    return {};
}

// Accepts '0' to '9' alone; digits of other scripts fail, which is why problem() runs the text
// through asciiDigits() first.
bool fourteenDigits(const QString& text) {
    if (text.size() != 14)
        return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

const QList<Choice<AgeUnit>>& ageUnits() {
    static const QList<Choice<AgeUnit>> units = {
        {AgeUnit::years, u"years"_s, u"سنة"_s},
        {AgeUnit::months, u"months"_s, u"شهر"_s},
        {AgeUnit::days, u"days"_s, u"يوم"_s},
    };
    return units;
}

const QList<Choice<ResultDelivery>>& resultDeliveries() {
    static const QList<Choice<ResultDelivery>> deliveries = {
        {ResultDelivery::pickup, u"pickup"_s, u"من الفرع"_s},
        {ResultDelivery::whatsapp, u"whatsapp"_s, u"واتساب"_s},
        {ResultDelivery::email, u"email"_s, u"بريد إلكتروني"_s},
        {ResultDelivery::app, u"app"_s, u"تطبيق زوفو"_s},
    };
    return deliveries;
}

const QList<Choice<HeardFrom>>& heardFromChoices() {
    static const QList<Choice<HeardFrom>> choices = {
        {HeardFrom::doctor, u"doctor"_s, u"طبيب"_s},
        {HeardFrom::facebook, u"facebook"_s, u"فيسبوك"_s},
        {HeardFrom::friendOrRelative, u"friend"_s, u"صديق أو قريب"_s},
        {HeardFrom::ad, u"ad"_s, u"إعلان"_s},
        {HeardFrom::passing, u"passing"_s, u"مرّ على المكان"_s},
        {HeardFrom::company, u"company"_s, u"جهة العمل"_s},
        {HeardFrom::other, u"other"_s, u"أخرى"_s},
    };
    return choices;
}

DeskExtrasController::DeskExtrasController(QObject* parent) : QObject(parent) {}

void DeskExtrasController::setAgeUnit(AgeUnit unit) {
    if (unit == ageUnit_)
        return;
    ageUnit_ = unit;
    Q_EMIT changed();
}

void DeskExtrasController::setReadyAt(std::optional<QDateTime> at) {
    // Cut to the minute before the comparison: 21:05:42 becomes 21:05:00, so a time differing only
    // in seconds is no change and does not notify.
    if (at)
        at = QDateTime(at->date(), QTime(at->time().hour(), at->time().minute()));
    if (at == readyAt_)
        return;
    readyAt_ = std::move(at);
    Q_EMIT changed();
}

void DeskExtrasController::setResultDelivery(ResultDelivery delivery) {
    if (delivery == resultDelivery_)
        return;
    resultDelivery_ = delivery;
    Q_EMIT changed();
}

void DeskExtrasController::setHeardFrom(std::optional<HeardFrom> heardFrom) {
    if (heardFrom == heardFrom_)
        return;
    heardFrom_ = heardFrom;
    Q_EMIT changed();
}

void DeskExtrasController::setReferralLetter(bool brought) {
    if (brought == referralLetter_)
        return;
    referralLetter_ = brought;
    Q_EMIT changed();
}

std::optional<QString> DeskExtrasController::companyGrade(qint64 companyId) const {
    if (!grade_ || grade_->companyId != companyId)
        return std::nullopt;
    return grade_->name;
}

void DeskExtrasController::setCompanyGrade(qint64 companyId, std::optional<QString> grade) {
    // A grade held for another company reads as absent here. With one held for company 3, passing
    // no grade for company 7 changes nothing, while passing a grade for 7 replaces that of 3, as
    // only one is kept.
    if (companyGrade(companyId) == grade)
        return;
    if (grade)
        grade_ = ChosenGrade{companyId, std::move(*grade)};
    else
        grade_.reset();
    Q_EMIT changed();
}

void DeskExtrasController::setCompany(std::optional<qint64> companyId) {
    // An absent company drops the grade too; the same company keeps it.
    if (!grade_ || (companyId && *companyId == grade_->companyId))
        return;
    grade_.reset();
    Q_EMIT changed();
}

void DeskExtrasController::clear() {
    // The fields are assigned directly, not through their setters, which would each notify and
    // show listeners a half-cleared state.
    texts_.fill(QString());
    ageUnit_ = AgeUnit::years;
    readyAt_.reset();
    heardFrom_.reset();
    grade_.reset();
    resultDelivery_ = ResultDelivery::pickup;
    referralLetter_ = false;
    Q_EMIT changed();
}

DeskVisitExtras DeskExtrasController::extras(const std::optional<Json>& company) const {
    // Turns an empty text into an absent value, so a field holding only spaces is left out once
    // trimmed.
    const auto given = [](const QString& text) {
        return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    };
    DeskVisitExtras extras;
    extras.ageUnit = keyOf(ageUnits(), ageUnit_);
    extras.nationalId = given(asciiDigits(trimmed(Text::nationalId)));
    extras.email = given(trimmed(Text::email));
    extras.address = given(trimmed(Text::address));
    extras.salesRep = given(trimmed(Text::salesRep));
    extras.employer = given(trimmed(Text::employer));
    // The card counts only when the patient pays. Its text stays stored, so it is sent again if
    // the company is removed.
    if (!company)
        extras.discountCard = given(trimmed(Text::discountCard));
    extras.resultDelivery = keyOf(resultDeliveries(), resultDelivery_);
    if (heardFrom_)
        extras.heardFrom = keyOf(heardFromChoices(), *heardFrom_);
    // A company row without an id leaves the grade absent, but the referral letter is still filled
    // in.
    if (company) {
        // Only a grade chosen for this very company: another company's grade never travels.
        if (const auto id = desk_company::id(*company))
            extras.companyGrade = companyGrade(*id);
        extras.referralLetter = referralLetter_;
    }
    if (readyAt_)
        extras.readyAt = readyAtText(*readyAt_);
    return extras;
}

std::optional<QString> DeskExtrasController::problem() const {
    const QString nationalId = asciiDigits(trimmed(Text::nationalId));
    // Tested in the same trimmed, converted form that extras() sends. Blank is accepted because
    // the field is optional; thirteen digits are a problem.
    if (!nationalId.isEmpty() && !fourteenDigits(nationalId))
        return u"الرقم القومي 14 رقمًا."_s;
    const QString email = trimmed(Text::email);
    if (!email.isEmpty() && !text(Text::email).contains(u'@'))
        return u"البريد الإلكتروني غير صحيح."_s;
    return std::nullopt;
}

QString readyAtText(const QDateTime& at) {
    // Converting first can move the date as well: 23:05 UTC on 5 March is "2025-03-06 01:05" on a
    // machine two hours ahead.
    const QDateTime local = at.toLocalTime();
    // Pads with a zero to two places: 5 gives "05" and 12 stays "12".
    const auto two = [](int value) { return u"%1"_s.arg(value, 2, 10, QChar(u'0')); };
    return QString::number(local.date().year()) + u'-' + two(local.date().month()) + u'-' +
           two(local.date().day()) + u' ' + two(local.time().hour()) + u':' +
           two(local.time().minute());
}

} // namespace zuvo
