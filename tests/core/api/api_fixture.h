#pragma once

#include "core/src/api/api_client.h"
#include "kit/platform/fake_secure_storage.h"
#include "tests/support/core/qt_printers.h"
#include "tests/support/core/run_task.h"
#include "tests/support/core/stand_in_server.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace zuvo::test {

// A client talking over real HTTP to a fresh stand-in server, with in-memory secure storage.
class ApiFixture : public ::testing::Test {
protected:
    explicit ApiFixture(ApiTimeouts timeouts = {}) : timeouts(timeouts) {}

    ApiClient& client() {
        if (!client_)
            client_ = std::make_unique<ApiClient>(tokens, server.baseUrl(), timeouts);
        return *client_;
    }

    // Runs a call that must fail and returns its ApiException.
    ApiException failure(QCoro::Task<Json> call) {
        try {
            const Json answer = runTask(std::move(call));
            ADD_FAILURE() << "expected an ApiException, got " << answer.dump();
        } catch (const ApiException& error) {
            return error;
        }
        return ApiException(QString());
    }

    // The only request the server received.
    RecordedRequest onlyRequest() {
        EXPECT_EQ(server.requests().size(), 1);
        return server.requests().isEmpty() ? RecordedRequest{} : server.requests().front();
    }

    StandInServer server;
    std::shared_ptr<kit::FakeSecureStorage> storage = std::make_shared<kit::FakeSecureStorage>();
    std::shared_ptr<TokenStorage> tokens = std::make_shared<TokenStorage>(storage);
    ApiTimeouts timeouts;

private:
    std::unique_ptr<ApiClient> client_;
};

inline Json parsedJson(const char* text) {
    return parseJson(QByteArrayView(text)).value();
}

} // namespace zuvo::test
