/*
 * Loads the two lists an order's results page needs and translates a value's flag into its colour
 * and label. Both lists come from the repository of the current lab id, so callers pass only the
 * order id. The two flag functions keep no state.
 */
#include "lab/features/results/lab_screens.h"

#include "core/src/providers_office.h"
#include "core/src/repositories/lab_office_repository.h"
#include "core/src/theme/colors.h"
#include "lab/data/orders_context.h"

namespace zuvo::lab::lab_screens {

using namespace Qt::StringLiterals;

const kit::AsyncProviderFamily<std::vector<LabValue>, qint64> valuesProvider{
    [](kit::Ref& ref, const qint64& orderId) {
        // Both lookups are watched, so the list follows the current lab id instead of staying with
        // the one it first saw.
        return ref.watch(labOfficeProvider(ref.watch(labIdProvider)))->values(orderId);
    }};

const kit::AsyncProviderFamily<std::vector<LabSample>, qint64> samplesProvider{
    [](kit::Ref& ref, const qint64& orderId) {
        return ref.watch(labOfficeProvider(ref.watch(labIdProvider)))->samples(orderId);
    }};

QColor flagColor(ValueFlag flag) {
    switch (flag) {
    case ValueFlag::critical:
    case ValueFlag::abnormal:
        return Colors::error;
    case ValueFlag::low:
    case ValueFlag::high:
    case ValueFlag::review:
    case ValueFlag::unjudged:
        return Colors::warning;
    case ValueFlag::normal:
    case ValueFlag::other:
        break;
    }
    // Normal and other break out to this line. With no default label, a compiler's switch warning
    // can point out an enumerator added later.
    return Colors::success;
}

QString flagLabel(ValueFlag flag, const QString& text) {
    switch (flag) {
    case ValueFlag::normal:
        return u"طبيعي"_s;
    case ValueFlag::low:
        return u"منخفض"_s;
    case ValueFlag::high:
        return u"مرتفع"_s;
    case ValueFlag::critical:
        return u"حرج"_s;
    case ValueFlag::abnormal:
        return u"غير طبيعي"_s;
    case ValueFlag::review:
        return u"يحتاج إلى مراجعة"_s;
    case ValueFlag::unjudged:
        return u"من غير مدى"_s;
    case ValueFlag::other:
        break;
    }
    // The text matters for other alone; the cases above return fixed words and ignore it.
    return text;
}

} // namespace zuvo::lab::lab_screens
