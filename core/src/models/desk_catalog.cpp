/*
 * Turns the desk catalogue's answer into searchable rows and looks them up again. fromJson sends
 * tests and panels through the same readRows, which stamps the kind and prepares the lower-case
 * keys that matches searches, while companies stay JSON objects that company scans by id. Lookups
 * walk the lists from the front, and find returns a pointer into the catalogue's own list, so it
 * holds only while the catalogue lives and that list is not changed.
 */
#include "core/src/models/desk_catalog.h"

#include "core/src/json/record_reader.h"

namespace zuvo {

namespace {

// The lower-case text form of a key, empty when it is absent.
QString searchKey(const Json& row, std::string_view key) {
    return textOf(row, key).toLower();
}

QList<CatalogRow> readRows(const Json& answer, std::string_view key, CatalogRow::Kind kind) {
    QList<CatalogRow> rows;
    const Json* list = field(answer, key);
    if (!list || !list->is_array())
        return rows;
    rows.reserve(qsizetype(list->size()));
    for (const Json& object : *list) {
        const Json* id = field(object, "id");
        // find and key() identify a row by its integer id, so an id sent as the text "7" drops the
        // row.
        if (!id || !id->is_number_integer())
            continue;
        CatalogRow row;
        row.kind = kind;
        row.id = id->get<qint64>();
        row.name = textOf(object, "name");
        // A price that is sent but does not read becomes 0 with its text kept, which stays
        // distinct from a row without a price.
        if (const Json* price = field(object, "price")) {
            row.price = lenientDouble(*price).value_or(0.0);
            row.priceText = textForm(*price);
        }
        row.nameKey = row.name.toLower();
        row.codeKey = searchKey(object, "code");
        row.aliasesKey = searchKey(object, "aliases");
        rows.append(std::move(row));
    }
    return rows;
}

} // namespace

bool CatalogRow::matches(const QString& query) const {
    // The query is not folded here: one with capitals would miss, as the keys are in lower case.
    return query.isEmpty() || nameKey.contains(query) || codeKey.contains(query) ||
           aliasesKey.contains(query);
}

const CatalogRow* DeskCatalog::find(CatalogRow::Kind kind, qint64 id) const {
    for (const CatalogRow& row : kind == CatalogRow::Kind::panel ? panels : tests)
        if (row.id == id)
            return &row;
    return nullptr;
}

std::optional<Json> DeskCatalog::company(qint64 id) const {
    for (const Json& row : companies) {
        const Json* value = field(row, "id");
        if (value && value->is_number_integer() && value->get<qint64>() == id)
            return row;
    }
    return std::nullopt;
}

DeskCatalog DeskCatalog::fromJson(const Json& answer) {
    DeskCatalog catalog;
    catalog.tests = readRows(answer, "tests", CatalogRow::Kind::test);
    catalog.panels = readRows(answer, "panels", CatalogRow::Kind::panel);
    catalog.companies = objectsOf(field(answer, "companies"));
    return catalog;
}

std::vector<Json> objectsOf(const Json* value) {
    std::vector<Json> objects;
    if (!value || !value->is_array())
        return objects;
    objects.reserve(value->size());
    for (const Json& element : *value)
        if (element.is_object())
            objects.push_back(element);
    return objects;
}

} // namespace zuvo
