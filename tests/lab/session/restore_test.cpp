/*
 * Checks what the laboratory's session becomes when it starts from a stored token, or from none.
 * The first read of the session provider builds the session and begins the restore, so each case
 * stores its token and sets the answer of GET /me before that read. It then waits until the status
 * leaves loading and compares the session, and the token still in storage, with its table row.
 */
#include "tests/lab/session/session_fixture.h"

using namespace zuvo;
using namespace zuvo::test;

namespace {

// Compared as whole text, both with the notifier's own message and with the error of a failed
// restore, so a change of wording has to be made here too.
const QString wrongApp = QStringLiteral(u"هذا الحساب غير مسجَّل كمعمل. إن كنت مريضًا فحمّل تطبيق زوفو "
                                        u"للمرضى، وإن كانت لديك عيادة أو صيدلية فاستخدم تطبيقها.");
// Expected for a 500 as well as for a dropped connection.
const QString noServer = QStringLiteral(u"تعذّر الاتصال بالسيرفر.");
const QString generic = QStringLiteral(u"حدثت مشكلة. حاول مرة أخرى.");

using RestoreTest = SessionFixture;

} // namespace

TEST_F(RestoreTest, LabSessionIsConfiguredForTheLaboratory) {
    EXPECT_EQ(notifier().facilityType, FacilityType::lab);
    EXPECT_EQ(notifier().deviceName, QStringLiteral("lab-app"));
    EXPECT_EQ(notifier().wrongAppMessage, wrongApp);
    EXPECT_TRUE(notifier().stopPush); // the push service's stop
}

TEST_F(RestoreTest, StartsLoadingAndWithoutATokenSignsOut) {
    // This has to be the first read: it sees the session before the restore has had a chance to
    // end.
    EXPECT_EQ(session(), StaffSession::loading());
    EXPECT_EQ(restored(), StaffSession::signedOut());
    // With no token there is nothing to restore, so not even GET /me is sent.
    EXPECT_TRUE(app().server().requests().isEmpty());
}

TEST(RestoreMemberships, SelectsOnlyWhenOneUsableFacilityAndNoInvitation) {
    struct Case {
        const char* name;
        std::vector<Json> memberships;
        std::vector<qint64> kept;
        std::optional<qint64> selected;
    };
    // Memberships of other types are dropped, while switched-off and invited ones are kept but are
    // not usable. A selection needs exactly one usable laboratory and no invitation: 4 switched
    // off beside an active 5 selects 5, but an active 4 beside an invited 5 selects nothing. A
    // missing is_active counts as active, as membershipJson leaves it out.
    const std::vector<Case> cases = {
        {"one active lab", {membershipJson(4)}, {4}, 4},
        {"two active labs", {membershipJson(4), membershipJson(5)}, {4, 5}, std::nullopt},
        {"one active and one invited",
         {membershipJson(4), membershipJson(5, "lab", {{"invited", true}, {"member_id", 50}})},
         {4, 5},
         std::nullopt},
        {"only a switched-off member",
         {membershipJson(4, "lab", {{"is_active", false}})},
         {4},
         std::nullopt},
        {"one lab among other types",
         {membershipJson(1, "clinic"), membershipJson(4), membershipJson(2, "radiology")},
         {4},
         4},
        {"one usable beside a switched-off one",
         {membershipJson(4, "lab", {{"is_active", false}}), membershipJson(5)},
         {4, 5},
         5},
        {"invited given as text counts as not invited",
         {membershipJson(4, "lab", {{"invited", "true"}})},
         {4},
         4},
    };
    for (const Case& c : cases) {
        AppHarness app;
        app.storeToken(QStringLiteral("stored-token"));
        app.server().on(method("GET"), QStringLiteral("/me"),
                        userAnswer(userJson(1, c.memberships)));
        auto& container = app.container();
        // Read for its effect alone: it starts the restore.
        container.read(lab::sessionProvider);
        ASSERT_TRUE(waitUntil([&] {
            return container.read(lab::sessionProvider).status != SessionStatus::loading;
        })) << c.name;
        const StaffSession s = container.read(lab::sessionProvider);
        EXPECT_EQ(s.status, SessionStatus::signedIn) << c.name;
        ASSERT_TRUE(s.user) << c.name;
        EXPECT_EQ(s.user->id, 1) << c.name;
        std::vector<qint64> kept;
        for (const Membership& m : s.memberships)
            kept.push_back(m.providerId);
        EXPECT_EQ(kept, c.kept) << c.name;
        // Both branches are made optionals, so that "nothing selected" compares with the table
        // like an id does.
        EXPECT_EQ(s.membership ? std::optional(s.membership->providerId) : std::nullopt, c.selected)
            << c.name;
        // True whenever nothing is selected, even for the single switched-off laboratory, where
        // there is no usable one to pick.
        EXPECT_EQ(s.needsSelection(), !c.selected) << c.name;
        EXPECT_EQ(s.error, std::nullopt) << c.name;
        EXPECT_EQ(app.storedToken(), QStringLiteral("stored-token")) << c.name;
        const auto sent = app.server().requestsTo(method("GET"), QStringLiteral("/me"));
        ASSERT_EQ(sent.size(), 1) << c.name;
        EXPECT_EQ(sent.front().header("Authorization"), QByteArray("Bearer stored-token"));
    }
}

TEST(RestoreFailures, EndSignedOutAndClearTheTokenOnlyWhenRefused) {
    struct Case {
        const char* name;
        Answer answer;
        std::optional<QString> error;
        bool tokenKept;
    };
    // The token is cleared when the server refuses it (401, 403) or when the user has no
    // laboratory. It is kept when the failure says nothing about the token, as with a 500, a lost
    // connection or an unreadable user, so a later start can try again. A refusal shows no error
    // text.
    const std::vector<Case> cases = {
        {"401", errorAnswer(401), std::nullopt, false},
        {"403", errorAnswer(403), std::nullopt, false},
        {"500", errorAnswer(500), noServer, true},
        {"no connection", Answer::dropped(), noServer, true},
        {"no lab membership", userAnswer(userJson(1, {membershipJson(4, "pharmacy")})), wrongApp,
         false},
        {"provider_type missing", userAnswer(userJson(1, {[] {
                                                          // Starts from a valid laboratory membership and
                                                          // removes only its type: without one it does not
                                                          // count as a laboratory, and the result matches the
                                                          // pharmacy case.
                                                          Json m = membershipJson(4);
                                                          m.erase("provider_type");
                                                          return m;
                                                      }()})),
         wrongApp, false},
        {"malformed user", userAnswer(parseJson("{\"id\":\"x\"}").value()), generic, true},
        {"no user at all", Answer::json(Json::object()), generic, true},
    };
    for (const Case& c : cases) {
        AppHarness app;
        app.storeToken(QStringLiteral("stored-token"));
        app.server().on(method("GET"), QStringLiteral("/me"), c.answer);
        auto& container = app.container();
        container.read(lab::sessionProvider);
        ASSERT_TRUE(waitUntil([&] {
            return container.read(lab::sessionProvider).status != SessionStatus::loading;
        })) << c.name
            << ": still loading";
        // Compares the whole session, so a leftover user or membership would fail here too.
        EXPECT_EQ(container.read(lab::sessionProvider), StaffSession::signedOut(c.error)) << c.name;
        EXPECT_EQ(app.storedToken().has_value(), c.tokenKept) << c.name;
    }
}
