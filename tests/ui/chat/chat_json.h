/*
 * Builds the server's chat answers as JSON, so that the tests name just the values they care
 * about. Optional values that are null or empty leave their key out altogether instead of sending
 * null, which lets tests cover incomplete records.
 */
#pragma once

#include "core/src/json/json.h"
#include "tests/support/core/stand_in_server.h"

#include <string>

namespace zuvo::test {

inline Json conversationJson(qint64 id, const char* name, const char* body = nullptr,
                             const char* side = "patient", const char* at = nullptr,
                             const char* readAt = nullptr) {
    Json c = Json::object();
    c["id"] = id;
    if (name) {
        c["patient"] = Json::object();
        c["patient"]["name"] = name;
    }
    // The side defaults to "patient", so a call with just an id and a name still gets a
    // last_message, without a body. Passing null for both leaves the whole object out.
    if (body || side) {
        c["last_message"] = Json::object();
        if (body)
            c["last_message"]["body"] = body;
        if (side)
            c["last_message"]["sender_side"] = side;
    }
    if (at)
        c["last_message_at"] = at;
    if (readAt)
        c["provider_read_at"] = readAt;
    return c;
}

inline Answer pageOf(Json items) {
    Json body = Json::object();
    body["data"] = std::move(items);
    return Answer::json(body);
}

inline Json messageJson(qint64 id, const char* side = "patient", std::string body = "",
                        Json attachments = Json::array()) {
    Json m = Json::object();
    m["id"] = id;
    m["conversation_id"] = 9;
    m["sender_side"] = side;
    if (!body.empty())
        m["body"] = body;
    m["attachments"] = std::move(attachments);
    m["created_at"] = "2026-12-01T10:00:00Z";
    return m;
}

inline Json imageAttachment(qint64 id) {
    Json a = Json::object();
    a["id"] = id;
    a["mime"] = "image/jpeg";
    a["name"] = "scan.jpg";
    return a;
}

// Messages from newest down to oldest, ids from newest downwards.
inline Json messagesFrom(qint64 newest, int count) {
    Json list = Json::array();
    // The sides alternate, starting with the patient: messagesFrom(3, 3) gives 3 from the patient,
    // 2 from the provider and 1 from the patient. A count above newest would run into ids of zero
    // and below.
    for (int i = 0; i < count; ++i)
        list.push_back(messageJson(newest - i, i % 2 ? "provider" : "patient",
                                   "رسالة " + std::to_string(newest - i)));
    return list;
}

} // namespace zuvo::test
