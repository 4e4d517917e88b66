#pragma once

#include "core/src/json/json.h"
#include "tests/support/core/app_harness.h"
#include "tests/support/core/json_text.h"
#include "tests/support/core/qt_printers.h"
#include "tests/support/core/wait_until.h"

#include <gtest/gtest.h>

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>
#include <utility>
#include <vector>

namespace zuvo::test {

using namespace Qt::Literals::StringLiterals;

// A test of the application's providers against the stand-in server. A table of cases that
// needs a fresh start per case calls TearDown() and builds the harness again with app.emplace().
class HarnessFixture : public ::testing::Test {
protected:
    static inline const QString get = u"GET"_s;
    static inline const QString post = u"POST"_s;
    static inline const QString patch = u"PATCH"_s;
    static inline const QString del = u"DELETE"_s;

    // overrides: the test's doubles, over the harness's own.
    explicit HarnessFixture(std::vector<kit::Override> overrides = {})
        : app(std::in_place, std::move(overrides)) {}

    void TearDown() override { app.reset(); }

    StandInServer& server() { return app->server(); }
    kit::ProviderContainer& container() { return app->container(); }

    // The barrier (StandInServer::settled): every answer in and its work done. A check that
    // nothing more is sent asserts it first.
    [[nodiscard]] bool settled() { return app->settled(); }

    // How many requests of method reached path.
    qsizetype count(const QString& method, const QString& path) {
        return server().requestsTo(method, path).size();
    }
    // The exact body of the last request of method to path; empty when there was none.
    QByteArray lastBody(const QString& method, const QString& path) {
        const auto sent = server().requestsTo(method, path);
        return sent.isEmpty() ? QByteArray() : sent.back().body;
    }

    std::optional<AppHarness> app;
};

} // namespace zuvo::test
