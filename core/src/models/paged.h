#pragma once

#include "core/src/json/json.h"
#include "core/src/json/json_list.h"
#include "core/src/json/record_reader.h"

#include <QtCore/QList>

#include <optional>

namespace zuvo {

// One page of a list answer.
template <class T> struct Paged {
    QList<T> items;
    // The answer's meta object, or the answer's own paging keys when it carries current_page.
    std::optional<Json> meta;
    std::optional<qint64> currentPage;
    std::optional<qint64> lastPage;

    // data must be a list of objects, each read by read(Json) -> T; meta must be an object when
    // present. Each element is moved into read, so a reader taking Json by value keeps it without
    // a copy.
    template <class Read> static Paged fromJson(Json body, Read read) {
        Paged page;
        Json* data = body.is_object() && body.contains("data") ? &body["data"] : nullptr;
        if (!data || !data->is_array())
            throw RecordError("\"data\" must be a list");
        page.items.reserve(qsizetype(data->size()));
        for (Json& element : *data) {
            if (!element.is_object())
                throw RecordError("\"data\" must be a list of objects");
            page.items.append(read(std::move(element)));
        }
        page.readMeta(body);
        return page;
    }

    // The same page from the answer's items read apart (ApiClient::getListRead): it fails on
    // the first item that fails, as fromJson does.
    static Paged fromList(ListRead<T> list) {
        if (list.firstNonObject &&
            (!list.firstFailure || *list.firstNonObject < *list.firstFailure))
            throw RecordError("\"data\" must be a list of objects");
        if (list.failure)
            std::rethrow_exception(list.failure);
        Paged page;
        page.items = std::move(list.records);
        page.readMeta(list.rest);
        return page;
    }

    bool operator==(const Paged&) const = default;

private:
    void readMeta(const Json& body) {
        meta = optObject(body, "meta");
        if (!meta && field(body, "current_page")) {
            // Everything but the items, which are read apart.
            Json own = Json::object();
            for (const auto& [key, value] : body.items()) {
                if (key != "data")
                    own[key] = value;
            }
            meta = std::move(own);
        }
        if (meta) {
            currentPage = lenientInt(*meta, "current_page");
            lastPage = lenientInt(*meta, "last_page");
        }
    }
};

} // namespace zuvo
