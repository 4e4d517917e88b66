#include "core/src/json/record_reader.h"

#include <QtCore/QRegularExpression>

#include <cmath>
#include <limits>

namespace zuvo {

namespace {

[[noreturn]] void fail(std::string_view key, const char* expected) {
    throw RecordError("\"" + std::string(key) + "\" must be " + expected);
}

QString text(const Json& value) {
    return toQString(value.get_ref<const std::string&>());
}

std::optional<qint64> integerOf(const Json& value) {
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > std::uint64_t(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(number);
    }
    if (value.is_number_integer())
        return value.get<qint64>();
    return std::nullopt;
}

std::vector<Json> objectsOf(const Json& list, std::string_view key) {
    if (!list.is_array())
        fail(key, "a list");
    std::vector<Json> objects;
    objects.reserve(list.size());
    for (const Json& element : list) {
        if (!element.is_object())
            fail(key, "a list of objects");
        objects.push_back(element);
    }
    return objects;
}

} // namespace

const Json* field(const Json& obj, std::string_view key) {
    if (!obj.is_object())
        return nullptr;
    const auto found = obj.find(key);
    if (found == obj.end() || found->is_null())
        return nullptr;
    return &*found;
}

qint64 requireInt(const Json& obj, std::string_view key) {
    const Json* value = field(obj, key);
    if (!value)
        fail(key, "an integer");
    const auto number = integerOf(*value);
    if (!number)
        fail(key, "an integer");
    return *number;
}

QString requireText(const Json& obj, std::string_view key) {
    const Json* value = field(obj, key);
    if (!value || !value->is_string())
        fail(key, "a text");
    return text(*value);
}

std::optional<QString> optText(const Json& obj, std::string_view key) {
    const Json* value = field(obj, key);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        fail(key, "a text");
    return text(*value);
}

QString textOr(const Json& obj, std::string_view key, const QString& fallback) {
    return optText(obj, key).value_or(fallback);
}

std::optional<bool> optBool(const Json& obj, std::string_view key) {
    const Json* value = field(obj, key);
    if (!value)
        return std::nullopt;
    if (!value->is_boolean())
        fail(key, "true or false");
    return value->get<bool>();
}

bool boolOr(const Json& obj, std::string_view key, bool fallback) {
    return optBool(obj, key).value_or(fallback);
}

bool isExactlyTrue(const Json& obj, std::string_view key) {
    const Json* value = field(obj, key);
    return value && value->is_boolean() && value->get<bool>();
}

bool isExactlyFalse(const Json& obj, std::string_view key) {
    const Json* value = field(obj, key);
    return value && value->is_boolean() && !value->get<bool>();
}

std::optional<Json> optObject(const Json& obj, std::string_view key) {
    const Json* value = field(obj, key);
    if (!value)
        return std::nullopt;
    if (!value->is_object())
        fail(key, "an object");
    return *value;
}

Json requireObject(const Json& obj, std::string_view key) {
    const Json* value = field(obj, key);
    if (!value || !value->is_object())
        fail(key, "an object");
    return *value;
}

std::vector<Json> objectList(const Json& obj, std::string_view key) {
    const Json* value = field(obj, key);
    if (!value)
        return {};
    return objectsOf(*value, key);
}

std::vector<Json> requireObjectList(const Json& obj, std::string_view key) {
    const Json* value = field(obj, key);
    if (!value)
        fail(key, "a list");
    return objectsOf(*value, key);
}

std::optional<Json> looseObject(const Json& obj, std::string_view key) {
    const Json* value = field(obj, key);
    if (!value || !value->is_object())
        return std::nullopt;
    return *value;
}

QString textForm(const Json& value) {
    if (value.is_string())
        return text(value);
    if (value.is_null())
        return {};
    return toQString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

std::optional<qint64> lenientInt(const Json& value) {
    if (value.is_number())
        return integerOf(value); // a real such as 2.0 is not an integer
    if (!value.is_string())
        return std::nullopt;
    static const QRegularExpression integer(QStringLiteral(u"^\\s*[+-]?\\d+\\s*$"));
    const QString form = text(value);
    if (!integer.match(form).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 number = form.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

std::optional<qint64> lenientInt(const Json& obj, std::string_view key) {
    const Json* value = field(obj, key);
    return value ? lenientInt(*value) : std::nullopt;
}

std::optional<double> lenientDouble(const Json& value) {
    if (value.is_number())
        return value.get<double>();
    if (!value.is_string())
        return std::nullopt;
    // Only plain decimal notation: QString::toDouble alone would also take "nan" and "inf".
    static const QRegularExpression real(
        QStringLiteral(u"^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
    const QString form = text(value);
    if (!real.match(form).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double number = form.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

std::optional<double> lenientDouble(const Json& obj, std::string_view key) {
    const Json* value = field(obj, key);
    return value ? lenientDouble(*value) : std::nullopt;
}

std::optional<QDateTime> lenientDate(const Json& value) {
    static const QRegularExpression iso(
        QStringLiteral(u"^(\\d{4})-(\\d{2})-(\\d{2})"
                       u"(?:[Tt ](\\d{2}):(\\d{2})(?::(\\d{2})(?:[.,](\\d+))?)?"
                       u" ?(?:([Zz])|([+-])(\\d{2})(?::?(\\d{2}))?)?)?$"));
    const auto match = iso.match(textForm(value).trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const auto number = [&](int group) { return match.captured(group).toInt(); };
    const QDate date(number(1), number(2), number(3));
    if (!date.isValid())
        return std::nullopt;
    if (!match.hasCaptured(4)) {
        const QDateTime midnight(date, QTime(0, 0));
        return midnight.isValid() ? std::optional(midnight) : std::nullopt;
    }

    // Fractions finer than a millisecond are dropped.
    const int millis =
        match.hasCaptured(7) ? match.captured(7).left(3).leftJustified(3, u'0').toInt() : 0;
    const QTime time(number(4), number(5), number(6), millis);
    if (!time.isValid())
        return std::nullopt;

    QDateTime result;
    if (match.hasCaptured(8)) {
        result = QDateTime(date, time, Qt::UTC);
    } else if (match.hasCaptured(9)) {
        const int hours = number(10);
        const int minutes = number(11);
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        const int sign = match.captured(9) == u"-" ? -1 : 1;
        result = QDateTime(date, time, Qt::OffsetFromUTC, sign * (hours * 3600 + minutes * 60));
    } else {
        result = QDateTime(date, time); // no zone: local time
    }
    if (!result.isValid())
        return std::nullopt;
    return result.toLocalTime();
}

std::optional<QDateTime> lenientDate(const Json& obj, std::string_view key) {
    const Json* value = field(obj, key);
    return value ? lenientDate(*value) : std::nullopt;
}

} // namespace zuvo
