#pragma once

#include "core/src/api/api_client.h"
#include "kit/platform/fake_secure_storage.h"
#include "tests/support/core/json_text.h"
#include "tests/support/core/qt_printers.h"
#include "tests/support/core/run_task.h"
#include "tests/support/core/stand_in_server.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zuvo::test {

using QueryPairs = QList<QPair<QString, QString>>;

// One call of a repository and the request it must send.
struct RequestCase {
    const char* name;
    std::function<QCoro::Task<>()> call;
    QString method;
    QString path;
    std::optional<QueryPairs> query; // absent: no query string at all
    QByteArray body;                 // empty: no body at all
    const char* answer = R"({"data":[]})";
};

// A call whose result the case does not look at.
template <class T> std::function<QCoro::Task<>()> dropping(std::function<QCoro::Task<T>()> call) {
    return [call]() -> QCoro::Task<> { co_await call(); };
}

inline const QString get = QStringLiteral("GET");
inline const QString post = QStringLiteral("POST");
inline const QString put = QStringLiteral("PUT");
inline const QString patch = QStringLiteral("PATCH");
inline const QString del = QStringLiteral("DELETE");

// A shared client talking over real HTTP to a fresh stand-in server.
class RepositoryFixture : public ::testing::Test {
protected:
    // The only request the server received.
    RecordedRequest onlyRequest() {
        EXPECT_EQ(server.requests().size(), 1);
        return server.requests().isEmpty() ? RecordedRequest{} : server.requests().front();
    }

    // Runs each call against an answer of its own and checks the one request it sent. A case's
    // query is its decoded pairs (RequestCase) or its text as sent; a case without one sends
    // no query string at all.
    template <class Case = RequestCase> void runCases(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            server.clearRequests();
            server.on(c.method, c.path, Answer::json(parsed(c.answer)));
            runTask(c.call());
            const RecordedRequest request = onlyRequest();
            EXPECT_EQ(request.method, c.method);
            EXPECT_EQ(request.path, c.path);
            if constexpr (requires { c.query; })
                expectQuery(request, c.query);
            else
                expectQuery(request, std::optional<QString>());
            EXPECT_EQ(request.body, c.body);
        }
    }

    static void expectQuery(const RecordedRequest& request, const std::optional<QString>& sent) {
        EXPECT_EQ(request.rawQuery, sent);
    }
    static void expectQuery(const RecordedRequest& request, const std::optional<QueryPairs>& sent) {
        if (sent) {
            EXPECT_TRUE(request.rawQuery);
            EXPECT_EQ(request.query, *sent);
        } else {
            EXPECT_FALSE(request.rawQuery) << request.rawQuery.value_or(QString()).toStdString();
        }
    }

    StandInServer server;
    std::shared_ptr<TokenStorage> tokens =
        std::make_shared<TokenStorage>(std::make_shared<kit::FakeSecureStorage>());
    std::shared_ptr<ApiClient> api = std::make_shared<ApiClient>(tokens, server.baseUrl());
};

} // namespace zuvo::test
