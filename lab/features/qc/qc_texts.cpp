#include "lab/features/qc/qc_texts.h"

#include "core/src/theme/colors.h"

namespace zuvo::lab::lab_qc_screen {

using namespace Qt::Literals::StringLiterals;

const QStringList& levels() {
    static const QStringList all{u"low"_s, u"normal"_s, u"high"_s};
    return all;
}

QString levelLabel(const QString& level) {
    if (level == u"low")
        return u"منخفض"_s;
    if (level == u"normal")
        return u"طبيعي"_s;
    if (level == u"high")
        return u"مرتفع"_s;
    return level;
}

QString statusLabel(const QString& status) {
    if (status == u"in_control")
        return u"في الحدود"_s;
    if (status == u"warning")
        return u"تحذير"_s;
    if (status == u"out")
        return u"خارج السيطرة"_s;
    return status;
}

QColor statusColor(const QString& status) {
    if (status == u"warning")
        return Colors::warning;
    if (status == u"out")
        return Colors::error;
    return Colors::success;
}

} // namespace zuvo::lab::lab_qc_screen
