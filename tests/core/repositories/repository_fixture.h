#pragma once

#include "core/src/api/api_client.h"
#include "kit/platform/fake_secure_storage.h"
#include "tests/support/core/qt_printers.h"
#include "tests/support/core/run_task.h"
#include "tests/support/core/stand_in_server.h"

#include <gtest/gtest.h>

#include <memory>

namespace zuvo::test {

// A shared client talking over real HTTP to a fresh stand-in server.
class RepositoryFixture : public ::testing::Test {
protected:
    // The only request the server received.
    RecordedRequest onlyRequest() {
        EXPECT_EQ(server.requests().size(), 1);
        return server.requests().isEmpty() ? RecordedRequest{} : server.requests().front();
    }

    StandInServer server;
    std::shared_ptr<TokenStorage> tokens =
        std::make_shared<TokenStorage>(std::make_shared<kit::FakeSecureStorage>());
    std::shared_ptr<ApiClient> api = std::make_shared<ApiClient>(tokens, server.baseUrl());
};

inline Json parsed(const char* text) {
    return parseJson(QByteArrayView(text)).value();
}

inline QString q(const char* text) {
    return QString::fromUtf8(text);
}

} // namespace zuvo::test
