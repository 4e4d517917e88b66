#include "lab/features/results/lab_screens.h"

#include "core/src/json/record_reader.h"
#include "core/src/models/wire_names.h"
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
    static constexpr std::array<Named<Flag>, 7> names{{
        {Flag::Normal, u"normal"},
        {Flag::Low, u"low"},
        {Flag::High, u"high"},
        {Flag::Critical, u"critical"},
        {Flag::Abnormal, u"abnormal"},
        {Flag::Review, u"review"},
        {Flag::Unjudged, u"unjudged"},
    }};
    return valueOf(names, text, Flag::Other);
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
