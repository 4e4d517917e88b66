/*
 * Splits link text into path and query, and matches paths against route patterns segment by
 * segment. Empty segments are dropped on both sides, so doubled or trailing slashes do not affect
 * a match.
 */
#include "kit/router/location.h"

#include <QtCore/QUrl>

namespace kit {

namespace {

QStringList segments(const QString& path) {
    return path.split(u'/', Qt::SkipEmptyParts);
}

bool isParameter(const QString& segment) {
    // A lone ":" has no name and is compared as literal text.
    return segment.startsWith(u':') && segment.size() > 1;
}

} // namespace

Location Location::parse(const QString& text) {
    const QUrl url(text);
    Location location;
    QString path = url.path();
    // Stops at one character, so "/" survives while "/a//" becomes "/a".
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    if (!path.isEmpty())
        location.path = path;
    location.query = QUrlQuery(url.query());
    return location;
}

QString Location::toString() const {
    if (query.isEmpty())
        return path;
    return path + u'?' + query.toString();
}

std::optional<QHash<QString, QString>> matchPath(const QString& pattern, const QString& path) {
    if (!path.startsWith(u'/'))
        return std::nullopt;
    const QStringList want = segments(pattern);
    const QStringList have = segments(path);
    if (want.size() != have.size())
        return std::nullopt;
    QHash<QString, QString> params;
    for (qsizetype i = 0; i < want.size(); ++i) {
        // Decoded only after the split: "/users/:id" against "/users/a%2Fb" gives id "a/b", still
        // one segment.
        if (isParameter(want[i]))
            params.insert(want[i].mid(1), QUrl::fromPercentEncoding(have[i].toUtf8()));
        else if (want[i] != have[i])
            return std::nullopt;
    }
    return params;
}

// The first position where just one side has a parameter decides: "/users/new" beats "/users/:id"
// at the second segment. Without such a position neither is more precise.
bool morePrecise(const QString& a, const QString& b) {
    const QStringList left = segments(a);
    const QStringList right = segments(b);
    for (qsizetype i = 0; i < std::min(left.size(), right.size()); ++i) {
        const bool leftParameter = isParameter(left[i]);
        if (leftParameter != isParameter(right[i]))
            return !leftParameter;
    }
    return false;
}

} // namespace kit
