#include "lab/features/results/lab_screens.h"

#include "core/src/json/record_reader.h"
#include "core/src/providers_office.h"
#include "core/src/repositories/lab_office_repository.h"
#include "core/src/theme/colors.h"
#include "lab/data/orders_context.h"

namespace zuvo::lab::lab_screens {

using namespace Qt::StringLiterals;

const kit::AsyncProviderFamily<std::vector<Json>, qint64> valuesProvider{
    [](kit::Ref& ref, const qint64& orderId) {
        return ref.watch(labOfficeProvider(ref.watch(labIdProvider)))->values(orderId);
    }};

const kit::AsyncProviderFamily<std::vector<Json>, qint64> samplesProvider{
    [](kit::Ref& ref, const qint64& orderId) {
        return ref.watch(labOfficeProvider(ref.watch(labIdProvider)))->samples(orderId);
    }};

Flag flagOf(const QString& text) {
    if (text == u"normal")
        return Flag::Normal;
    if (text == u"low")
        return Flag::Low;
    if (text == u"high")
        return Flag::High;
    if (text == u"critical")
        return Flag::Critical;
    if (text == u"abnormal")
        return Flag::Abnormal;
    if (text == u"review")
        return Flag::Review;
    if (text == u"unjudged")
        return Flag::Unjudged;
    return Flag::Other;
}

QColor flagColor(const QString& flag) {
    switch (flagOf(flag)) {
    case Flag::Critical:
    case Flag::Abnormal:
        return Colors::error;
    case Flag::Low:
    case Flag::High:
    case Flag::Review:
    case Flag::Unjudged:
        return Colors::warning;
    case Flag::Normal:
    case Flag::Other:
        break;
    }
    return Colors::success;
}

QColor flagColor(const Json& flag) {
    return flagColor(textForm(flag));
}

QString flagLabel(const QString& flag) {
    switch (flagOf(flag)) {
    case Flag::Normal:
        return u"طبيعي"_s;
    case Flag::Low:
        return u"منخفض"_s;
    case Flag::High:
        return u"مرتفع"_s;
    case Flag::Critical:
        return u"حرج"_s;
    case Flag::Abnormal:
        return u"غير طبيعي"_s;
    case Flag::Review:
        return u"يحتاج إلى مراجعة"_s;
    case Flag::Unjudged:
        return u"من غير مدى"_s;
    case Flag::Other:
        break;
    }
    return flag;
}

} // namespace zuvo::lab::lab_screens
