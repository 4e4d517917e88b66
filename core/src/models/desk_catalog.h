#pragma once

#include "core/src/json/json.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>
#include <vector>

namespace zuvo {

// One test or panel of the desk catalogue.
struct CatalogRow {
    enum class Kind { test, panel };

    Kind kind = Kind::test;
    qint64 id = 0;
    QString name;
    std::optional<double> price; // absent: the row has no price and cannot be chosen
    QString priceText;           // the price in its text form, as the server wrote it
    // The lower-case text forms the search looks in.
    QString nameKey;
    QString codeKey;
    QString aliasesKey;

    // One key over both kinds: a test and a panel may share an id.
    qint64 key() const { return id * 2 + (kind == Kind::panel ? 1 : 0); }
    // The search text, trimmed and in lower case, found in the name, code or aliases; an empty
    // query matches every row.
    bool matches(const QString& query) const;

    bool operator==(const CatalogRow&) const = default;
};

// The answer of the desk catalogue, read: panels and tests in the server's order, and the
// company rows as sent. Lists are read leniently: one that is missing or no list reads as empty,
// and its entries that are no objects are left out; rows without an integer id are left out too.
// A price is the text form read as a number (0 when it does not read); null is no price.
struct DeskCatalog {
    QList<CatalogRow> panels;
    QList<CatalogRow> tests;
    std::vector<Json> companies;

    // The row of this kind and id; nullptr when the catalogue has none.
    const CatalogRow* find(CatalogRow::Kind kind, qint64 id) const;
    // The first company with this id.
    std::optional<Json> company(qint64 id) const;

    // Any value reads: a value that is no object is an empty catalogue.
    static DeskCatalog fromJson(const Json& answer);

    bool operator==(const DeskCatalog&) const = default;
};

// The objects of a list, in order; none when the value is absent or no list.
std::vector<Json> objectsOf(const Json* value);

} // namespace zuvo
