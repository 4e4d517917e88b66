/*
 * Checks how the session changes when a user picks a facility, leaves it, refreshes or answers an
 * invitation. The server's user answer supplies the memberships, and the notifier keeps the
 * selection on top of them. A lone lab is selected by itself, while several leave the choice open.
 * Most checks compare whole StaffSession values with an earlier snapshot, so a change in any
 * compared part is noticed.
 */
#include "tests/lab/session/session_fixture.h"

using namespace zuvo;
using namespace zuvo::test;

namespace {

using FacilityChoiceTest = SessionFixture;
using InvitationTest = SessionFixture;

// Membership in facilities 4 and 5 leaves the sign-in without a selection, which is the starting
// point the choice tests need.
const Json twoLabs = userJson(1, {membershipJson(4), membershipJson(5)});

// The two ids serve different ends: memberId goes into the request path, as in
// /me/invitations/55/accept, while providerId is what selectedId() reports once the lab is chosen.
Json invitedTo(qint64 providerId, qint64 memberId) {
    return membershipJson(providerId, "lab", {{"invited", true}, {"member_id", memberId}});
}

} // namespace

TEST_F(FacilityChoiceTest, SelectAndSwitchChangeOnlyTheSelection) {
    const StaffSession start = signedInAs(twoLabs);
    ASSERT_TRUE(start.needsSelection());

    notifier().select(start.memberships[1]);
    StaffSession s = session();
    EXPECT_EQ(s.status, SessionStatus::signedIn);
    EXPECT_EQ(s.membership, start.memberships[1]);
    EXPECT_EQ(s.memberships, start.memberships);
    EXPECT_EQ(s.user, start.user);
    EXPECT_FALSE(s.needsSelection());

    notifier().switchFacility();
    // Equality with the first snapshot shows that switching undoes the selection and nothing else.
    EXPECT_EQ(session(), start);
}

TEST_F(FacilityChoiceTest, SelectingWhileSignedOutDoesNothing) {
    ASSERT_EQ(restored(), StaffSession::signedOut());
    // A signed-out session has no memberships to pick from, so one is built by hand to prove that
    // even a valid one cannot open a session.
    notifier().select(Membership::fromJson(membershipJson(4)));
    notifier().switchFacility();
    EXPECT_EQ(session(), StaffSession::signedOut());
}

TEST_F(FacilityChoiceTest, RefreshKeepsTheSelectedFacility) {
    const StaffSession start = signedInAs(twoLabs);
    notifier().select(start.memberships[1]);
    Json renamed = userJson(1, {membershipJson(4), membershipJson(5)});
    // The changed name proves that the new answer was taken in; without it, a refresh that did
    // nothing would also keep facility 5.
    renamed["name"] = "منى";
    app().server().on(method("GET"), QStringLiteral("/me"), userAnswer(renamed));

    runTask(notifier().refresh());

    EXPECT_EQ(selectedId(), 5);
    EXPECT_EQ(session().user->name, QStringLiteral(u"منى"));
}

TEST_F(FacilityChoiceTest, AFailedRefreshOrOneWithoutLabsLeavesTheState) {
    const StaffSession start = signedInAs(twoLabs);
    notifier().select(start.memberships[0]);
    // Taken after the selection, because the state to be preserved includes the chosen facility.
    const StaffSession selected = session();

    app().server().queue(method("GET"), QStringLiteral("/me"), errorAnswer(500));
    EXPECT_THROW(runTask(notifier().refresh()), ApiException);
    EXPECT_EQ(session(), selected);

    // This answer succeeds but holds only a clinic, so the refresh neither throws nor replaces the
    // session.
    app().server().queue(method("GET"), QStringLiteral("/me"),
                         userAnswer(userJson(1, {membershipJson(4, "clinic")})));
    runTask(notifier().refresh());
    EXPECT_EQ(session(), selected);
}

TEST_F(InvitationTest, AnsweringRecomputesTheSessionFromTheAnswer) {
    struct Case {
        bool accept;
        const char* path;
        Json after;
        std::optional<qint64> selected;
    };
    // The answer decides the outcome, not the button pressed. Accepting with only lab 5 returned
    // selects 5, declining with only lab 4 returned selects 4, and accepting with both returned
    // selects none, so the user has to choose.
    const std::vector<Case> cases = {
        {true, "/me/invitations/55/accept", userJson(1, {membershipJson(5)}), 5},
        {false, "/me/invitations/55/decline", userJson(1, {membershipJson(4)}), 4},
        {true, "/me/invitations/55/accept", userJson(1, {membershipJson(4), membershipJson(5)}),
         std::nullopt},
    };
    const Json invited = userJson(1, {membershipJson(4), invitedTo(5, 55)});
    const StaffSession start = signedInAs(invited);
    ASSERT_TRUE(start.needsSelection());
    for (const Case& c : cases) {
        // The first and third cases use the same path, so old requests are cleared to let the
        // count of one stand for this round alone.
        app().server().clearRequests();
        notifier().switchFacility();
        app().server().queue(method("POST"), QString::fromLatin1(c.path), userAnswer(c.after));

        // The invitation is taken from the first snapshot, since earlier rounds have already
        // recomputed the session from other answers.
        runTask(notifier().answerInvitation(start.memberships[1], c.accept));

        const auto sent = requestsTo("POST", QString::fromLatin1(c.path));
        ASSERT_EQ(sent.size(), 1) << c.path;
        EXPECT_TRUE(sent.front().body.isEmpty()) << c.path;
        EXPECT_EQ(session().status, SessionStatus::signedIn) << c.path;
        EXPECT_EQ(selectedId(), c.selected) << c.path;
    }
}

TEST_F(InvitationTest, DecliningTheLastLabSignsOut) {
    const StaffSession start = signedInAs(userJson(1, {invitedTo(5, 55)}));
    // The answer still lists a membership, but a pharmacy is not a lab. With no lab left the
    // session ends and the token goes, and the call itself returns normally.
    app().server().queue(method("POST"), QStringLiteral("/me/invitations/55/decline"),
                         userAnswer(userJson(1, {membershipJson(9, "pharmacy")})));

    runTask(notifier().answerInvitation(start.memberships[0], false));

    EXPECT_EQ(session(), StaffSession::signedOut());
    EXPECT_EQ(app().storedToken(), std::nullopt);
}

TEST_F(InvitationTest, AFailureLeavesTheState) {
    const StaffSession start = signedInAs(userJson(1, {membershipJson(4), invitedTo(5, 55)}));
    app().server().queue(method("POST"), QStringLiteral("/me/invitations/55/accept"),
                         errorAnswer(422, "الدعوة منتهية"));
    // A catch block is used instead of EXPECT_THROW because the server's message has to be checked
    // too. ADD_FAILURE covers the case where nothing is thrown.
    try {
        runTask(notifier().answerInvitation(start.memberships[1], true));
        ADD_FAILURE() << "answered";
    } catch (const ApiException& error) {
        EXPECT_EQ(error.message(), QStringLiteral(u"الدعوة منتهية"));
    }
    // An empty object arrives as a successful reply but cannot be read as a user, so the error is
    // a RecordError and not an ApiException.
    app().server().queue(method("POST"), QStringLiteral("/me/invitations/55/accept"),
                         Answer::json(Json::object()));
    EXPECT_THROW(runTask(notifier().answerInvitation(start.memberships[1], true)), RecordError);
    // Without a member id there is nothing to answer, and nothing is sent.
    app().server().clearRequests();
    EXPECT_THROW(runTask(notifier().answerInvitation(start.memberships[0], true)),
                 std::invalid_argument);
    EXPECT_TRUE(app().server().requests().isEmpty());

    // One comparison at the end covers the refused answer, the unreadable reply and the missing
    // member id together.
    EXPECT_EQ(session(), start);
}
