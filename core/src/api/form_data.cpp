/*
 * Collects the parts of a form and normalises media type text. addField and addFile append and
 * return the same object, so calls can be chained. parseMediaType moves a scanner once from left
 * to right and rebuilds the text from the pieces it accepted, giving nothing at the first piece
 * that does not fit.
 */
#include "core/src/api/form_data.h"

namespace zuvo {

FormData& FormData::addField(QString name, QString value) {
    fields_.append({std::move(name), std::move(value)});
    return *this;
}

FormData& FormData::addFile(QString name, UploadFile file) {
    files_.append({std::move(name), std::move(file)});
    return *this;
}

namespace {

// A small scanner over the ASCII grammar of RFC 9110 media types.
class MediaTypeScanner {
public:
    explicit MediaTypeScanner(const QByteArray& text) : text_(text) {}

    bool atEnd() const { return at_ >= text_.size(); }
    void skipSpaces() {
        while (!atEnd() && (text_[at_] == ' ' || text_[at_] == '\t'))
            ++at_;
    }
    // Moves on only when the character matches, so after a false the caller can try something else
    // at the same place.
    bool take(char c) {
        if (atEnd() || text_[at_] != c)
            return false;
        ++at_;
        return true;
    }
    // An empty run counts as no token and leaves the position where it was.
    std::optional<QByteArray> token() {
        const qsizetype start = at_;
        while (!atEnd() && isTokenChar(text_[at_]))
            ++at_;
        if (at_ == start)
            return std::nullopt;
        return text_.mid(start, at_ - start);
    }
    // Gives the content with its escapes resolved: "a\"b" in the text becomes a"b. A missing
    // closing quote, or a backslash at the very end, gives nothing.
    std::optional<QByteArray> quoted() {
        if (!take('"'))
            return std::nullopt;
        QByteArray value;
        while (!atEnd()) {
            const char c = text_[at_++];
            if (c == '"')
                return value;
            if (c == '\\') {
                if (atEnd())
                    return std::nullopt;
                value.append(text_[at_++]);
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
    QByteArray text_;
    qsizetype at_ = 0;
};

QByteArray parameterValue(const QByteArray& value) {
    // An empty value is not a token, so it has to go out as a pair of quotes.
    bool plain = !value.isEmpty();
    for (char c : value)
        plain = plain && MediaTypeScanner::isTokenChar(c);
    if (plain)
        return value;
    QByteArray escaped = value;
    // Backslashes are doubled first; in the other order the backslash put before each quote would
    // be doubled too.
    escaped.replace('\\', "\\\\").replace('"', "\\\"");
    return '"' + escaped + '"';
}

} // namespace

std::optional<QByteArray> parseMediaType(const QString& text) {
    // Refuses line breaks and other controls except tab, and everything above ASCII, which also
    // makes the Latin-1 conversion below lossless.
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
        // A failed token() has not moved, so quoted() starts at the same character. Quotes that
        // are not needed are dropped on output: charset="utf-8" becomes charset=utf-8.
        auto value = scanner.token();
        if (!value)
            value = scanner.quoted();
        if (!value)
            return std::nullopt;
        result += "; " + *name + '=' + parameterValue(*value);
        scanner.skipSpaces();
    }
    // Leftover text, as in "image/png x", refuses the whole value.
    if (!scanner.atEnd())
        return std::nullopt;
    return result;
}

} // namespace zuvo
