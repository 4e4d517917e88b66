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

    // data must be a list of objects, each read by read(const Json&) -> T; meta must be an object
    // when present.
    template <class Read> static Paged fromJson(const Json& body, Read read) {
        Paged page;
        const Json* data = field(body, "data");
        if (!data || !data->is_array())
            throw RecordError("\"data\" must be a list");
        page.items.reserve(qsizetype(data->size()));
        for (const Json& element : *data) {
            if (!element.is_object())
                throw RecordError("\"data\" must be a list of objects");
            page.items.append(read(element));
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
