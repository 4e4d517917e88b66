#pragma once

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QUrlQuery>

#include <optional>

namespace kit {

// A location of the router: "path?query". The path is kept without a trailing slash ("/orders/"
// and "/orders" are one location); the fragment is dropped.
struct Location {
    QString path = QStringLiteral("/");
    QUrlQuery query;

    static Location parse(const QString& text);
    QString toString() const;

    bool operator==(const Location&) const = default;
};

// The parameters of path against pattern ("/orders/:id" against "/orders/12" gives id = "12"),
// or nothing when it does not match. Literal segments compare exactly; a parameter takes one
// non-empty segment, percent-decoded.
std::optional<QHash<QString, QString>> matchPath(const QString& pattern, const QString& path);

// Orders two patterns that match the same path: true when a is the more specific one, that is
// when at the first segment where they differ a has a literal and b a parameter.
bool morePrecise(const QString& a, const QString& b);

} // namespace kit
