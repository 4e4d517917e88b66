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
#include <variant>
#include <vector>

namespace zuvo::test {

using QueryPairs = QList<QPair<QString, QString>>;

// A query as the server decodes it, or as sent where its encoding is what a case checks.
using Query = std::variant<QueryPairs, QString>;

// One call of a repository and the request it must send.
struct RequestCase {
    const char* name;
    std::function<QCoro::Task<>()> call;
    QString method;
    QString path;
    std::optional<Query> query; // absent: no query string at all
    QByteArray body;            // empty: no body at all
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

    // Runs each call against an answer of its own and checks the one request it sent.
    void runCases(const std::vector<RequestCase>& cases) {
        for (const RequestCase& c : cases) {
            SCOPED_TRACE(c.name);
            server.clearRequests();
            server.on(c.method, c.path, Answer::json(parsed(c.answer)));
            runTask(c.call());
            const RecordedRequest request = onlyRequest();
            EXPECT_EQ(request.method, c.method);
            EXPECT_EQ(request.path, c.path);
            expectQuery(request, c.query);
            EXPECT_EQ(request.body, c.body);
        }
    }

    static void expectQuery(const RecordedRequest& request, const std::optional<Query>& sent) {
        if (!sent) {
            EXPECT_FALSE(request.rawQuery) << request.rawQuery.value_or(QString()).toStdString();
        } else if (const auto* text = std::get_if<QString>(&*sent)) {
            EXPECT_EQ(request.rawQuery, *text);
        } else {
            EXPECT_TRUE(request.rawQuery);
            EXPECT_EQ(request.query, std::get<QueryPairs>(*sent));
        }
    }

    StandInServer server;
    std::shared_ptr<TokenStorage> tokens =
        std::make_shared<TokenStorage>(std::make_shared<kit::FakeSecureStorage>());
    std::shared_ptr<ApiClient> api = std::make_shared<ApiClient>(tokens, server.baseUrl());
};

} // namespace zuvo::test
