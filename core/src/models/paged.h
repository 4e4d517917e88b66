#pragma once

#include "core/src/json/json.h"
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
        page.meta = optObject(body, "meta");
        if (!page.meta && field(body, "current_page")) {
            // Everything but the items, which are read above.
            Json own = Json::object();
            for (const auto& [key, value] : body.items()) {
                if (key != "data")
                    own[key] = value;
            }
            page.meta = std::move(own);
        }
        if (page.meta) {
            page.currentPage = lenientInt(*page.meta, "current_page");
            page.lastPage = lenientInt(*page.meta, "last_page");
        }
        return page;
    }

    bool operator==(const Paged&) const = default;
};

} // namespace zuvo
