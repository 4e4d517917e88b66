/*
 * Turns a LabTest into the texts of its card and of the editor, and turns the edited texts back
 * into the changes that a save sends. startingForm fills a TestForm from a row; when the form
 * comes back, checkForm has to answer Send before testChanges runs, because testChanges reads the
 * numbers through typedNumber and leaves out a limit or price that does not read. rowTitle and
 * rowSubtitle stand apart from that round trip and join small text parts. Nothing here keeps state
 * between calls.
 */
#include "lab/features/catalog/catalog_rules.h"

#include "core/src/fmt/typed_number.h"
#include "ui/src/common/ltr.h"

namespace zuvo::lab::catalog {

using namespace Qt::Literals::StringLiterals;

namespace {

std::optional<QString> given(const QString& text) {
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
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
    // The separate ranges are listed only when the row has neither general limit. With a refLow of
    // "70" and no refHigh, the card shows 70 and a dash, even if the row also has ranges.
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
    // Zero or less falls through to the plain price. With 'g' and 15 digits the percentage carries
    // no trailing zeros: 10.0 shows as 10 and 12.5 as 12.5.
    if (discount > 0)
        return u" · الأساسي "_s + limit(price) + u" ج · خصم "_s +
               ltr(QString::number(discount, 'g', 15)) + u"% · بعد الخصم "_s +
               limit(row.finalPrice()) + u" ج"_s;
    return u" · "_s + limit(price) + u" ج"_s;
}

QString criticalPart(const LabTest& row) {
    const std::optional<QString> low = row.criticalLow();
    const std::optional<QString> high = row.criticalHigh();
    // The part vanishes only when both limits are missing; a low of "40" alone shows as "40 / —".
    if (!low && !high)
        return {};
    return u" · حرج "_s + limit(low) + u" / "_s + limit(high);
}

} // namespace

std::optional<LabNumber> typedNumber(const QString& text) {
    if (const std::optional<qint64> whole = wholeNumber(text))
        return LabNumber(*whole);
    if (const std::optional<double> real = decimalNumber(text))
        return LabNumber(*real);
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
    // A zero discount leaves the field empty. testChanges reads an empty field back as 0, so the
    // value survives an edit that does not touch it.
    if (row->discountPercent() != 0.0)
        form.discount = row->discountText();
    const std::vector<LabTest::Range> ranges = row->ranges();
    const LabTest::EditedRanges at = row->editedRanges();
    // The indexes in at point into ranges, so both must come from the same row. An empty text
    // stands for a range that is not there as well as for a range without that limit.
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
    // The length is counted in code points, not UTF-16 units: one character outside the basic
    // plane has a QString size of 2 but counts as 1 here.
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

LabTestChanges testChanges(const LabTest* row, const TestForm& form) {
    LabTestChanges changes;
    if (row)
        changes.edited = *row;
    changes.expected = given(form.expected);
    changes.aliases = given(form.aliases);
    changes.code = given(form.code);
    const std::optional<LabNumber> age = typedNumber(form.childAge);
    const LabTestChanges::Limits child{typedNumber(form.childLow), typedNumber(form.childHigh)};
    // The age is dereferenced below, so its check has to stay. Age 12 with a low of 3 gives a
    // range whose high limit is absent.
    if (age && (child.low || child.high))
        changes.children = LabTestChanges::ChildRange{*age, child};
    const LabTestChanges::Limits women{typedNumber(form.womenLow), typedNumber(form.womenHigh)};
    if (women.low || women.high)
        changes.women = women;
    changes.name = form.name.trimmed();
    changes.unit = given(form.unit);
    changes.refLow = typedNumber(form.refLow);
    changes.refHigh = typedNumber(form.refHigh);
    changes.criticalLow = typedNumber(form.criticalLow);
    changes.criticalHigh = typedNumber(form.criticalHigh);
    changes.price = typedNumber(form.price);
    // The fallback is the integer form of LabNumber, the same as a typed "0" gives.
    changes.discountPercent = typedNumber(form.discount).value_or(qint64(0));
    changes.available = form.available;
    return changes;
}

QString rowTitle(const LabTest& row) {
    QString title = rtl(row.name());
    if (const std::optional<QString> unit = row.unit())
        title += u" ("_s + ltr(*unit) + u')';
    return title;
}

QString rowSubtitle(const LabTest& row) {
    // The price and critical parts bring their own leading separator, so an empty critical part
    // leaves no dot at the end.
    return rangesPart(row) + pricePart(row) + criticalPart(row);
}

} // namespace zuvo::lab::catalog
