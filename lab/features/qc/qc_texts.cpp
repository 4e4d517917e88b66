#include "lab/features/qc/qc_texts.h"

#include "core/src/theme/colors.h"

namespace zuvo::lab::lab_qc_screen {

using namespace Qt::Literals::StringLiterals;

QcLevel QcLevel::parse(const QString& text) {
    for (const QcLevel& level : choices())
        if (level.text() == text)
            return level;
    QcLevel unknown(other);
    unknown.other_ = text;
    return unknown;
}

const QList<QcLevel>& QcLevel::choices() {
    static const QList<QcLevel> all{low, normal, high};
    return all;
}

QString QcLevel::text() const {
    switch (value_) {
    case low:
        return u"low"_s;
    case normal:
        return u"normal"_s;
    case high:
        return u"high"_s;
    case other:
        break;
    }
    return other_;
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
    for (const Value value : {inControl, warning, out})
        if (QcStatus(value).text() == text)
            return value;
    QcStatus unknown(other);
    unknown.other_ = text;
    return unknown;
}

QString QcStatus::text() const {
    switch (value_) {
    case inControl:
        return u"in_control"_s;
    case warning:
        return u"warning"_s;
    case out:
        return u"out"_s;
    case other:
        break;
    }
    return other_;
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
