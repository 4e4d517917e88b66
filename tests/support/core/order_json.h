#pragma once

#include "core/src/json/json.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <string>

namespace zuvo::test {

// The wire form of a time, as the server writes it (UTC).
inline std::string wireTime(const QDateTime& t) {
    return t.toUTC().toString(Qt::ISODate).toStdString();
}

// A laboratory order as the server sends it, with a patient, one requested test and no prices;
// tests change the keys they are about.
inline Json orderJson(qint64 id, const char* status = "pending") {
    Json o = Json::object();
    o["id"] = id;
    o["code"] = "LB-" + std::to_string(1000 + id);
    o["type"] = "lab";
    o["status"] = status;
    o["fulfilment"] = "branch_visit";
    o["created_at"] = "2026-12-16T08:30:00Z";
    o["patient"] = Json{{"id", 500 + id}, {"name", "منى أحمد"}};
    o["items"] = Json::array();
    o["request_items"] = Json::array({Json{{"name", "صورة دم كاملة"}, {"quantity", 1}}});
    o["attachments"] = Json::array();
    o["results"] = Json::array();
    return o;
}

// The answer of an order list: the orders as one page.
inline Json orderPageJson(const Json& orders) {
    return Json{{"data", orders}, {"current_page", 1}, {"last_page", 1}, {"total", orders.size()}};
}

} // namespace zuvo::test
