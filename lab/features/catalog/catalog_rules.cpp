#include "lab/features/catalog/catalog_rules.h"

#include "core/src/json/record_reader.h"
#include "ui/src/common/ltr.h"
#include "ui/src/common/validators.h"

namespace zuvo::lab::catalog {

using namespace Qt::Literals::StringLiterals;

namespace {

// The value under key as the editor shows it; empty when absent.
QString rangeText(const Json& ranges, std::optional<std::size_t> at, std::string_view key) {
    return at ? textOf(ranges.at(*at), key) : QString();
}

Json textOrNull(const QString& text) {
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? Json(nullptr) : Json(toStd(trimmed));
}

Json numberOrNull(const QString& text) {
    return typedNumber(text).value_or(Json(nullptr));
}

// A limit as the subtitle writes it: the server's value, or a dash.
QString limit(const Json* value) {
    return value ? ltr(textForm(*value)) : u"—"_s;
}

QString rangeLabel(const Json& range) {
    const Json* sex = field(range, "sex");
    const QString s = sex && sex->is_string() ? textForm(*sex) : QString();
    if (s == u"female"_s)
        return u"سيدات"_s;
    if (s == u"male"_s)
        return u"رجال"_s;
    return u"كبار"_s;
}

QString rangesPart(const Json& row) {
    const Json* ranges = field(row, "ranges");
    if (!field(row, "ref_low") && !field(row, "ref_high") && ranges && ranges->is_array() &&
        !ranges->empty()) {
        QStringList parts;
        for (const Json& range : *ranges)
            parts.append(rangeLabel(range) + u' ' + limit(field(range, "low")) + u" – "_s +
                         limit(field(range, "high")));
        return parts.join(u" · "_s);
    }
    return u"الطبيعي "_s + limit(field(row, "ref_low")) + u" – "_s + limit(field(row, "ref_high"));
}

QString pricePart(const Json& row) {
    const Json* price = field(row, "price");
    if (!price)
        return u" · من غير سعر"_s;
    const double discount = lenientDouble(row, "discount_percent").value_or(0.0);
    if (discount > 0)
        return u" · الأساسي "_s + limit(price) + u" ج · خصم "_s +
               ltr(QString::number(discount, 'g', 15)) + u"% · بعد الخصم "_s +
               limit(field(row, "final_price")) + u" ج"_s;
    return u" · "_s + limit(price) + u" ج"_s;
}

QString criticalPart(const Json& row) {
    const Json* low = field(row, "critical_low");
    const Json* high = field(row, "critical_high");
    if (!low && !high)
        return {};
    return u" · حرج "_s + limit(low) + u" / "_s + limit(high);
}

} // namespace

std::optional<Json> typedNumber(const QString& text) {
    const QString digits = asciiDigits(text.trimmed());
    if (digits.isEmpty())
        return std::nullopt;
    const Json typed(toStd(digits));
    if (const std::optional<qint64> whole = lenientInt(typed))
        return Json(*whole);
    if (const std::optional<double> real = lenientDouble(typed))
        return Json(*real);
    return std::nullopt;
}

EditedRanges editedRanges(const Json& ranges) {
    EditedRanges found;
    if (!ranges.is_array())
        return found;
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        const Json& range = ranges.at(i);
        if (!range.is_object())
            continue;
        const bool child = field(range, "age_max") != nullptr;
        if (child && !found.children)
            found.children = i;
        const Json* sex = field(range, "sex");
        if (!child && !found.women && sex && *sex == "female")
            found.women = i;
    }
    return found;
}

TestForm startingForm(const Json* row) {
    TestForm form;
    if (!row)
        return form;
    form.name = textOf(*row, "name");
    form.unit = textOf(*row, "unit");
    form.refLow = textOf(*row, "ref_low");
    form.refHigh = textOf(*row, "ref_high");
    form.criticalLow = textOf(*row, "critical_low");
    form.criticalHigh = textOf(*row, "critical_high");
    form.expected = textOf(*row, "expected");
    // One text of names separated by commas; a list of names is read into that text.
    if (const Json* aliases = field(*row, "aliases"); aliases && aliases->is_array()) {
        QStringList names;
        for (const Json& name : *aliases)
            names.append(textForm(name));
        form.aliases = names.join(u", "_s);
    } else {
        form.aliases = textOf(*row, "aliases");
    }
    form.code = textOf(*row, "code");
    form.price = textOf(*row, "price");
    if (lenientDouble(*row, "discount_percent").value_or(0.0) != 0.0)
        form.discount = textOf(*row, "discount_percent");
    if (const Json* ranges = field(*row, "ranges")) {
        const EditedRanges at = editedRanges(*ranges);
        form.womenLow = rangeText(*ranges, at.women, "low");
        form.womenHigh = rangeText(*ranges, at.women, "high");
        form.childAge = rangeText(*ranges, at.children, "age_max");
        form.childLow = rangeText(*ranges, at.children, "low");
        form.childHigh = rangeText(*ranges, at.children, "high");
    }
    form.available = !isExactlyFalse(*row, "is_available");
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

Json mergeRanges(const Json* oldRanges, const TestForm& form) {
    static const Json none = Json::array();
    const Json& old = oldRanges && oldRanges->is_array() ? *oldRanges : none;
    const EditedRanges at = editedRanges(old);
    Json ranges = Json::array();

    const std::optional<Json> age = typedNumber(form.childAge);
    const std::optional<Json> childLow = typedNumber(form.childLow);
    const std::optional<Json> childHigh = typedNumber(form.childHigh);
    if (age && (childLow || childHigh)) {
        Json child = at.children ? old.at(*at.children) : Json::object();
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
        Json women = at.women ? old.at(*at.women) : Json::object();
        women["sex"] = "female";
        women["low"] = womenLow.value_or(Json(nullptr));
        women["high"] = womenHigh.value_or(Json(nullptr));
        ranges.push_back(std::move(women));
    }
    return ranges;
}

Json testBody(const Json* row, const TestForm& form) {
    Json body = Json::object();
    body["expected"] = textOrNull(form.expected);
    body["aliases"] = textOrNull(form.aliases);
    body["code"] = textOrNull(form.code);
    body["ranges"] = mergeRanges(row ? field(*row, "ranges") : nullptr, form);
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

QString rowTitle(const Json& row) {
    QString title = rtl(textOf(row, "name"));
    if (const Json* unit = field(row, "unit"))
        title += u" ("_s + ltr(textForm(*unit)) + u')';
    return title;
}

QString rowSubtitle(const Json& row) {
    return rangesPart(row) + pricePart(row) + criticalPart(row);
}

bool isAvailable(const Json& row) {
    return !isExactlyFalse(row, "is_available");
}

} // namespace zuvo::lab::catalog
