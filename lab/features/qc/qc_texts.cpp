#include "lab/features/qc/qc_texts.h"

#include "core/src/models/wire_names.h"
#include "core/src/theme/colors.h"

namespace zuvo::lab::lab_qc_screen {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr std::array<Named<QcLevel::Value>, 3> levelNames{{
    {QcLevel::low, u"low"},
    {QcLevel::normal, u"normal"},
    {QcLevel::high, u"high"},
}};

constexpr std::array<Named<QcStatus::Value>, 3> statusNames{{
    {QcStatus::inControl, u"in_control"},
    {QcStatus::warning, u"warning"},
    {QcStatus::out, u"out"},
}};

} // namespace

QcLevel QcLevel::parse(const QString& text) {
    QcLevel level(valueOf(levelNames, text, other));
    if (level.value_ == other)
        level.other_ = text;
    return level;
}

const QList<QcLevel>& QcLevel::choices() {
    static const QList<QcLevel> all{low, normal, high};
    return all;
}

QString QcLevel::text() const {
    return value_ == other ? other_ : nameOf(levelNames, value_);
}

QString QcLevel::label() const {
    switch (value_) {
    case low:
        return u"منخفض"_s;
    case normal:
        return u"طبيعي"_s;
    case high:
        return u"مرتفع"_s;
    case other:
        break;
    }
    return other_;
}

QcStatus QcStatus::parse(const QString& text) {
    QcStatus status(valueOf(statusNames, text, other));
    if (status.value_ == other)
        status.other_ = text;
    return status;
}

QString QcStatus::text() const {
    return value_ == other ? other_ : nameOf(statusNames, value_);
}

QString QcStatus::label() const {
    switch (value_) {
    case inControl:
        return u"في الحدود"_s;
    case warning:
        return u"تحذير"_s;
    case out:
        return u"خارج السيطرة"_s;
    case other:
        break;
    }
    return other_;
}

QColor QcStatus::colour() const {
    switch (value_) {
    case warning:
        return Colors::warning;
    case out:
        return Colors::error;
    case inControl:
    case other:
        break;
    }
    return Colors::success;
}

} // namespace zuvo::lab::lab_qc_screen
