#include "lab/features/catalog/catalog_rules.h"

#include "core/src/fmt/typed_number.h"
#include "ui/src/common/ltr.h"

namespace zuvo::lab::catalog {

using namespace Qt::Literals::StringLiterals;

namespace {

Json textOrNull(const QString& text) {
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? Json(nullptr) : Json(toStd(trimmed));
}

Json numberOrNull(const QString& text) {
    return typedNumber(text).value_or(Json(nullptr));
}

// A limit as the subtitle writes it: the server's value, or a dash.
QString limit(const std::optional<QString>& value) {
    return value ? ltr(*value) : u"—"_s;
}

QString rangeLabel(const LabTest::Range& range) {
    switch (range.sex) {
    case LabTest::Range::Sex::Female:
        return u"سيدات"_s;
    case LabTest::Range::Sex::Male:
        return u"رجال"_s;
    case LabTest::Range::Sex::Other:
        break;
    }
    return u"كبار"_s;
}

QString rangesPart(const LabTest& row) {
    const std::vector<LabTest::Range> ranges = row.ranges();
    if (!row.refLow() && !row.refHigh() && !ranges.empty()) {
        QStringList parts;
        for (const LabTest::Range& range : ranges)
            parts.append(rangeLabel(range) + u' ' + limit(range.low) + u" – "_s +
                         limit(range.high));
        return parts.join(u" · "_s);
    }
    return u"الطبيعي "_s + limit(row.refLow()) + u" – "_s + limit(row.refHigh());
}

QString pricePart(const LabTest& row) {
    const std::optional<QString> price = row.price();
    if (!price)
        return u" · من غير سعر"_s;
    const double discount = row.discountPercent();
    if (discount > 0)
        return u" · الأساسي "_s + limit(price) + u" ج · خصم "_s +
               ltr(QString::number(discount, 'g', 15)) + u"% · بعد الخصم "_s +
               limit(row.finalPrice()) + u" ج"_s;
    return u" · "_s + limit(price) + u" ج"_s;
}

QString criticalPart(const LabTest& row) {
    const std::optional<QString> low = row.criticalLow();
    const std::optional<QString> high = row.criticalHigh();
    if (!low && !high)
        return {};
    return u" · حرج "_s + limit(low) + u" / "_s + limit(high);
}

} // namespace

std::optional<Json> typedNumber(const QString& text) {
    if (const std::optional<qint64> whole = wholeNumber(text))
        return Json(*whole);
    if (const std::optional<double> real = decimalNumber(text))
        return Json(*real);
    return std::nullopt;
}

TestForm startingForm(const LabTest* row) {
    TestForm form;
    if (!row)
        return form;
    form.name = row->name();
    form.unit = row->unit().value_or(QString());
    form.refLow = row->refLow().value_or(QString());
    form.refHigh = row->refHigh().value_or(QString());
    form.criticalLow = row->criticalLow().value_or(QString());
    form.criticalHigh = row->criticalHigh().value_or(QString());
    form.expected = row->expected();
    form.aliases = row->aliases();
    form.code = row->code();
    form.price = row->price().value_or(QString());
    if (row->discountPercent() != 0.0)
        form.discount = row->discountText();
    const std::vector<LabTest::Range> ranges = row->ranges();
    const LabTest::EditedRanges at = row->editedRanges();
    const auto text = [&](std::optional<std::size_t> i, auto member) {
        return i ? (ranges[*i].*member).value_or(QString()) : QString();
    };
    form.womenLow = text(at.women, &LabTest::Range::low);
    form.womenHigh = text(at.women, &LabTest::Range::high);
    form.childAge = text(at.children, &LabTest::Range::ageMax);
    form.childLow = text(at.children, &LabTest::Range::low);
    form.childHigh = text(at.children, &LabTest::Range::high);
    form.available = row->available();
    return form;
}

SaveCheck checkForm(const TestForm& form) {
    if (form.name.trimmed().toUcs4().size() < 2)
        return SaveCheck::Drop;
    for (const QString* text :
         {&form.refLow, &form.refHigh, &form.criticalLow, &form.criticalHigh, &form.price,
          &form.womenLow, &form.womenHigh, &form.childAge, &form.childLow, &form.childHigh})
        if (!text->trimmed().isEmpty() && !typedNumber(*text))
            return SaveCheck::NotANumber;
    return SaveCheck::Send;
}

QString notANumberText() {
    return u"يوجد حد مكتوب ليس رقمًا. لم يُحفظ شيء."_s;
}

Json mergeRanges(const LabTest* row, const TestForm& form) {
    const Json old = row ? row->rangeList() : Json::array();
    const LabTest::EditedRanges at = row ? row->editedRanges() : LabTest::EditedRanges();
    Json ranges = Json::array();

    const std::optional<Json> age = typedNumber(form.childAge);
    const std::optional<Json> childLow = typedNumber(form.childLow);
    const std::optional<Json> childHigh = typedNumber(form.childHigh);
    if (age && (childLow || childHigh)) {
        // GCC 12 loses the optional's flag through the copy of `at` above and warns of its value
        // unset in a release build; it is read only where set.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
        Json child = at.children ? old.at(*at.children) : Json::object();
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
        child["age_max"] = *age;
        child["low"] = childLow.value_or(Json(nullptr));
        child["high"] = childHigh.value_or(Json(nullptr));
        ranges.push_back(std::move(child));
    }
    for (std::size_t i = 0; i < old.size(); ++i)
        if (i != at.women && i != at.children)
            ranges.push_back(old.at(i));
    const std::optional<Json> womenLow = typedNumber(form.womenLow);
    const std::optional<Json> womenHigh = typedNumber(form.womenHigh);
    if (womenLow || womenHigh) {
        // As for the children's range above.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
        Json women = at.women ? old.at(*at.women) : Json::object();
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
        women["sex"] = "female";
        women["low"] = womenLow.value_or(Json(nullptr));
        women["high"] = womenHigh.value_or(Json(nullptr));
        ranges.push_back(std::move(women));
    }
    return ranges;
}

Json testBody(const LabTest* row, const TestForm& form) {
    Json body = Json::object();
    body["expected"] = textOrNull(form.expected);
    body["aliases"] = textOrNull(form.aliases);
    body["code"] = textOrNull(form.code);
    body["ranges"] = mergeRanges(row, form);
    body["name"] = toStd(form.name.trimmed());
    body["unit"] = textOrNull(form.unit);
    body["ref_low"] = numberOrNull(form.refLow);
    body["ref_high"] = numberOrNull(form.refHigh);
    body["critical_low"] = numberOrNull(form.criticalLow);
    body["critical_high"] = numberOrNull(form.criticalHigh);
    body["price"] = numberOrNull(form.price);
    body["discount_percent"] = typedNumber(form.discount).value_or(Json(0));
    body["is_available"] = form.available;
    return body;
}

QString rowTitle(const LabTest& row) {
    QString title = rtl(row.name());
    if (const std::optional<QString> unit = row.unit())
        title += u" ("_s + ltr(*unit) + u')';
    return title;
}

QString rowSubtitle(const LabTest& row) {
    return rangesPart(row) + pricePart(row) + criticalPart(row);
}

} // namespace zuvo::lab::catalog
