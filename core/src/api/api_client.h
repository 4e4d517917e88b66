#pragma once

#include "core/src/api/answer_reading.h"
#include "core/src/api/api_exception.h"
#include "core/src/api/form_data.h"
#include "core/src/api/token_storage.h"
#include "core/src/json/json.h"
#include "core/src/json/json_list.h"
#include "core/src/zuvo_config.h"

#include <QCoro/QCoroTask>

#include <QtCore/QByteArray>
#include <QtCore/QPromise>
#include <QtCore/QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

class QNetworkAccessManager;

namespace zuvo {

// Same-origin redirects followed for one request before it fails.
inline constexpr int kMaxRedirects = 5;

struct ApiTimeouts {
    // Until the connection carries the request (first bytes sent).
    std::chrono::milliseconds connect{15'000};
    // Silence while waiting for the answer and between its bytes. Sending has no limit, so a
    // large upload is never cut.
    std::chrono::milliseconds receive{30'000};
    // The whole answer, from the moment it is awaited to its last byte: a server that trickles
    // its bytes never runs into the silence limit. Ends the request as a silent server does.
    std::chrono::milliseconds answer{120'000};
};

// The first elements of a long answer's list (at path: "data", or a list nested in objects
// there), shown before the rest is read: once count of them have arrived (or the whole list, when
// shorter), they are read on the pool, and shown gets on the UI thread what the read makes of
// them as if they were the whole list (the answer holding nothing else), unless one of them fails
// to parse or read, or the request has ended by then. What the request gives stays what the
// whole read gives, records or error.
template <class T> struct ListHead {
    std::size_t count = 0;
    std::function<void(T)> shown;
    ListPath path = "data";
};

// How many rows of a long list are shown before the rest of it arrives: a screenful and more.
inline constexpr std::size_t kFirstRows = 40;

// The head that gives shown the first kFirstRows rows of the list at path; none without shown.
template <class T> ListHead<T> firstRows(std::function<void(T)> shown, ListPath path = "data") {
    ListHead<T> head;
    if (shown) {
        head.count = kFirstRows;
        head.shown = std::move(shown);
    }
    head.path = std::move(path);
    return head;
}

namespace detail {
// A ListHead without its types: the elements' texts read on the pool into what then runs on the
// UI thread (nothing for nothing to show).
// Whether the head's read has started, and once it has, when it has been shown (or given up).
struct HeadGate {
    HeadGate() { settled.start(); }
    bool started = false;
    QPromise<void> settled;
};
struct HeadRead {
    std::shared_ptr<HeadGate> gate; // set by readInPool
    std::size_t count = 0;
    std::function<std::function<void()>(const std::vector<QByteArrayView>&)> read;
    ListPath path = "data";
};
} // namespace detail

// The one client of the platform's JSON web API. Every request carries Accept: application/json,
// Accept-Language: ar and, when a token is stored, Authorization: Bearer <token>. Answers are
// returned as an object: a 2xx object body as it is, any other 2xx body as {"data": body}.
// Failures of the HTTP layer arrive as ApiException; other errors (a bad media type, a failing
// secure storage) arrive unchanged. Must outlive the requests it runs.
// The token goes to the base URL's own scheme, host and port only: a redirect is followed (up to
// kMaxRedirects) only within that origin; one elsewhere, or from https to http, fails the request
// as no answer does. An answer over kMaxAnswerBytes (or a list read apart of more than
// kMaxListElements elements) fails with AnswerTooLarge; a JSON answer
// nested deeper than kMaxJsonDepth fails with the generic message (as an error answer whose body
// is no JSON does).
class ApiClient {
public:
    explicit ApiClient(std::shared_ptr<TokenStorage> tokens,
                       QString baseUrl = ZuvoConfig::apiBaseUrl(), ApiTimeouts timeouts = {});
    ~ApiClient();
    ApiClient(const ApiClient&) = delete;
    ApiClient& operator=(const ApiClient&) = delete;

    // Called on every 401 answer before the caller sees the exception; not awaited.
    std::function<void()> onUnauthorized;

    // query: an object whose null and "" entries are left out; no query string when none remain.
    QCoro::Task<Json> get(QString path, std::optional<Json> query = std::nullopt);
    // Without data no body is sent.
    QCoro::Task<Json> post(QString path, std::optional<Json> data = std::nullopt);
    QCoro::Task<Json> post(QString path, FormData data);
    QCoro::Task<Json> put(QString path, Json body);
    QCoro::Task<Json> patch(QString path, Json body);
    // DELETE, with an optional JSON body.
    QCoro::Task<Json> del(QString path, std::optional<Json> data = std::nullopt);

    // A GET whose answer is decoded and handed to read on Qt's global thread pool, so that a
    // large answer does not hold up the UI thread. read gets what get() would return; it must be
    // pure (no QObject, provider or client state). Failures arrive as from get(), read not
    // called; whatever read throws reaches the caller unchanged. A long answer's list at sliced
    // is parsed a slice at a time. With head, read also gets an answer made of the first
    // elements of its list alone (headAnswer) while the rest arrives (ListHead).
    template <class T>
    QCoro::Task<T> getRead(QString path, std::optional<Json> query, std::function<T(Json)> read,
                           ListHead<T> head = {}, ListPath sliced = "data") {
        auto result = std::make_shared<std::optional<T>>();
        HeadRead early;
        if (head.shown) {
            early.count = head.count;
            early.path = head.path;
            early.read = [read, path = head.path, shown = std::move(head.shown)](
                             const std::vector<QByteArrayView>& elements) {
                std::optional<Json> answer = headAnswer(elements, path);
                return answer
                           ? shownOf(shown, [&read, &answer] { return read(std::move(*answer)); })
                           : std::function<void()>();
            };
        }
        std::function<void(Json)> sink = [read = std::move(read), result](Json answer) {
            result->emplace(read(std::move(answer)));
        };
        // Named before it is awaited, as every call here: GCC 12 destroys the temporaries of a
        // co_await expression twice.
        QCoro::Task<> reading = readInPool(std::move(path), std::move(query), std::move(sink), {},
                                           std::move(early), std::move(sliced));
        co_await std::move(reading);
        co_return std::move(**result);
    }

    // As getRead, for an answer whose "data" list runs to thousands of records: a long answer's
    // list elements are each parsed and read by readItem on one thread of the pool, a slice at a
    // time, and finish makes the result from what was read (readListInSlices). A short answer, or
    // one whose list cannot be told apart safely, is read whole by read, as getRead reads it;
    // finish must give what read gives for the same answer. With head, the list's first elements
    // of a long answer are read while the rest arrives (ListHead); the list is head's path.
    template <class T, class Item>
    QCoro::Task<T> getListRead(QString path, std::optional<Json> query, std::function<T(Json)> read,
                               std::function<Item(Json)> readItem,
                               std::function<T(ListRead<Item>)> finish, ListHead<T> head = {}) {
        auto result = std::make_shared<std::optional<T>>();
        HeadRead early;
        if (head.shown) {
            early.count = head.count;
            early.path = head.path;
            early.read = [readItem, finish, shown = std::move(head.shown)](
                             const std::vector<QByteArrayView>& elements) -> std::function<void()> {
                std::optional<ListRead<Item>> items = readElements<Item>(elements, readItem);
                return items
                           ? shownOf(shown, [&finish, &items] { return finish(std::move(*items)); })
                           : std::function<void()>();
            };
        }
        std::function<void(Json)> sink = [read = std::move(read), result](Json answer) {
            result->emplace(read(std::move(answer)));
        };
        std::function<bool(QByteArrayView)> list = [readItem = std::move(readItem),
                                                    finish = std::move(finish), result,
                                                    at = head.path](QByteArrayView text) {
            std::optional<ListRead<Item>> items = readListInSlices<Item>(text, at, readItem);
            if (!items)
                return false;
            result->emplace(finish(std::move(*items)));
            return true;
        };
        QCoro::Task<> reading = readInPool(std::move(path), std::move(query), std::move(sink),
                                           std::move(list), std::move(early));
        co_await std::move(reading);
        co_return std::move(**result);
    }

    const QString& baseUrl() const { return baseUrl_; }
    const std::shared_ptr<TokenStorage>& tokenStorage() const { return tokens_; }

private:
    using Body = std::variant<std::monostate, Json, FormData>;
    using Received = ReceivedAnswer;
    using HeadRead = detail::HeadRead;
    QCoro::Task<Json> send(QByteArray verb, QString path, std::optional<Json> query, Body body);
    // readList, when given, reads a long answer's text first; false sends it on to read, which
    // gets it parsed with its list at sliced a slice at a time when that list can be told apart.
    QCoro::Task<> readInPool(QString path, std::optional<Json> query,
                             std::function<void(Json)> read,
                             std::function<bool(QByteArrayView)> readList = {}, HeadRead head = {},
                             ListPath sliced = "data");
    // What runs on the UI thread to show what make gives; nothing when it throws (the whole read
    // will tell).
    template <class T, class Make>
    static std::function<void()> shownOf(const std::function<void(T)>& shown, Make make) {
        std::shared_ptr<T> value;
        try {
            value = std::make_shared<T>(make());
        } catch (...) {
            return {};
        }
        return [value, shown] { shown(std::move(*value)); };
    }
    // The status and body of the answer; throws when none arrived. head reads the start of a
    // long answer while it arrives, until ended is set.
    QCoro::Task<Received> transfer(QByteArray verb, QString path, std::optional<Json> query,
                                   Body body, HeadRead head = {},
                                   std::shared_ptr<const bool> ended = {});
    // Throws the ApiException of an answer outside 2xx, after the 401 hook.
    [[noreturn]] void fail(const Received& received);

    std::shared_ptr<TokenStorage> tokens_;
    QString baseUrl_;
    ApiTimeouts timeouts_;
    std::unique_ptr<QNetworkAccessManager> network_;
};

} // namespace zuvo
