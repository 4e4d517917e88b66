#include "core/src/api/form_data.h"

namespace zuvo {

FormData& FormData::addField(QString name, QString value) {
    m_fields.append({std::move(name), std::move(value)});
    return *this;
}

FormData& FormData::addFile(QString name, UploadFile file) {
    m_files.append({std::move(name), std::move(file)});
    return *this;
}

namespace {

// A small scanner over the ASCII grammar of RFC 9110 media types.
class MediaTypeScanner {
public:
    explicit MediaTypeScanner(const QByteArray& text) : m_text(text) {}

    bool atEnd() const { return m_at >= m_text.size(); }
    void skipSpaces() {
        while (!atEnd() && (m_text[m_at] == ' ' || m_text[m_at] == '\t'))
            ++m_at;
    }
    bool take(char c) {
        if (atEnd() || m_text[m_at] != c)
            return false;
        ++m_at;
        return true;
    }
    std::optional<QByteArray> token() {
        const qsizetype start = m_at;
        while (!atEnd() && isTokenChar(m_text[m_at]))
            ++m_at;
        if (m_at == start)
            return std::nullopt;
        return m_text.mid(start, m_at - start);
    }
    std::optional<QByteArray> quoted() {
        if (!take('"'))
            return std::nullopt;
        QByteArray value;
        while (!atEnd()) {
            const char c = m_text[m_at++];
            if (c == '"')
                return value;
            if (c == '\\') {
                if (atEnd())
                    return std::nullopt;
                value.append(m_text[m_at++]);
            } else {
                value.append(c);
            }
        }
        return std::nullopt;
    }

    static bool isTokenChar(char c) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            return true;
        return QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
    }

private:
    QByteArray m_text;
    qsizetype m_at = 0;
};

QByteArray parameterValue(const QByteArray& value) {
    bool plain = !value.isEmpty();
    for (char c : value)
        plain = plain && MediaTypeScanner::isTokenChar(c);
    if (plain)
        return value;
    QByteArray escaped = value;
    escaped.replace('\\', "\\\\").replace('"', "\\\"");
    return '"' + escaped + '"';
}

} // namespace

std::optional<QByteArray> parseMediaType(const QString& text) {
    for (QChar c : text)
        if (c.unicode() > 0x7e || (c.unicode() < 0x20 && c != u'\t'))
            return std::nullopt;
    MediaTypeScanner scanner(text.toLatin1());
    scanner.skipSpaces();
    const auto type = scanner.token();
    if (!type || !scanner.take('/'))
        return std::nullopt;
    const auto subtype = scanner.token();
    if (!subtype)
        return std::nullopt;
    QByteArray result = type->toLower() + '/' + subtype->toLower();
    scanner.skipSpaces();
    while (scanner.take(';')) {
        scanner.skipSpaces();
        const auto name = scanner.token();
        if (!name || !scanner.take('='))
            return std::nullopt;
        auto value = scanner.token();
        if (!value)
            value = scanner.quoted();
        if (!value)
            return std::nullopt;
        result += "; " + *name + '=' + parameterValue(*value);
        scanner.skipSpaces();
    }
    if (!scanner.atEnd())
        return std::nullopt;
    return result;
}

} // namespace zuvo
