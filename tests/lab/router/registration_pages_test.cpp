/*
 * Fills in the facility registration form in its two uses: a newcomer who comes from the sign-in
 * page, and a signed-in owner whose facility is incomplete. Both submit the facility fields,
 * confirm a dialog and leave the page, but by different ways. The newcomer also enters the owner's
 * details and returns to sign-in; the existing owner is moved on by the session's refresh.
 */
#include "kit/async/detach.h"
#include "tests/lab/router/router_fixture.h"
#include "tests/support/widgets/widget_helpers.h"
#include "ui/src/common/busy_button.h"
#include "ui/src/common/form_field.h"
#include "ui/src/location/location_picker.h"
#include "ui/src/registration/facility_registration_screen.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

using namespace zuvo;
using namespace zuvo::test;
using namespace Qt::StringLiterals;

namespace {

class RegistrationPagesTest : public RouterFixture {
protected:
    FacilityRegistrationScreen* screen() {
        // Null while another page is on show, so the tests wait for it before they use the helpers
        // below.
        return dynamic_cast<FacilityRegistrationScreen*>(shown());
    }
    void type(const char* key, const QString& text) {
        auto* field = findByName<FormField>(screen(), QString::fromLatin1(key));
        // A failed ASSERT returns from this helper alone; the calling test goes on with its next
        // line.
        ASSERT_TRUE(field) << key;
        ASSERT_TRUE(typeText(field->input(), text)) << key;
    }
    void choose(const char* name, const QString& item) {
        QComboBox* combo =
            findByName<location_picker::Drop>(screen(), QString::fromLatin1(name))->combo();
        const int index = combo->findText(item);
        ASSERT_GE(index, 0);
        combo->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which QComboBox sends for a user's choice, so
        // the signal is raised by hand for the code listening to it.
        Q_EMIT combo->activated(index);
    }
    void fillFacility() {
        type("name_ar", u"معمل النور"_s);
        type("phone", u"0225551111"_s);
        // Chosen from the widest area to the narrowest; each choose fails if its item is not in
        // the list at that moment.
        choose("governorate", u"القاهرة"_s);
        choose("city", u"مدينة نصر"_s);
        choose("district", u"مكرم عبيد"_s);
        type("address", u"12 شارع عباس"_s);
        type("license_number", u"LAB-1"_s);
    }
    void confirmDone() {
        // The confirmation is looked up after the submit button was pressed, so press has to come
        // before this helper.
        QDialog* dialog = openDialog(view.get());
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(click(findByText<QPushButton>(dialog, u"تمام"_s)));
    }
    void press() {
        ASSERT_TRUE(click(findByName<BusyButton>(screen(), u"submitRegistrationButton"_s)));
    }
};

} // namespace

TEST_F(RegistrationPagesTest, ARegistrationFromTheSignInPageReturnsToIt) {
    start();
    ASSERT_TRUE(lands(u"/login"_s));
    ASSERT_TRUE(waitUntil([&] { return shown() != nullptr; }));
    // The push is detached because nothing here waits for its result; the test follows the
    // location instead.
    kit::detach(router().push(u"/register"_s));
    ASSERT_TRUE(lands(u"/register"_s));
    ASSERT_TRUE(waitUntil([&] { return screen() != nullptr; }));
    // Not completing means the owner's own fields and a password are part of the form, which is
    // why they are typed below.
    EXPECT_FALSE(screen()->completing());
    app().server().on(method("POST"), u"/provider-registrations"_s,
                      Answer::json(Json{{"message", "وصل"}}));
    fillFacility();
    type("owner_name", u"منى"_s);
    type("owner_phone", u"01012345678"_s);
    type("owner_email", u"mona@lab.eg"_s);
    type("password", u"secret12"_s);
    type("password_confirmation", u"secret12"_s);
    press();
    confirmDone();
    EXPECT_TRUE(lands(u"/login"_s));
    EXPECT_EQ(requestsTo("POST", u"/provider-registrations"_s).size(), 1);
}

TEST_F(RegistrationPagesTest, AnIncompleteFacilityIsCompletedAndTheRefreshedSessionLeavesThePage) {
    Json incomplete = namedUser({labMember(4, "owner", "incomplete")});
    ASSERT_EQ(signedInAs(incomplete).status, SessionStatus::signedIn);
    start();
    router().go(u"/"_s);
    ASSERT_TRUE(lands(u"/complete-profile"_s));
    ASSERT_TRUE(waitUntil([&] { return screen() != nullptr; }));
    EXPECT_TRUE(screen()->completing());

    app().server().on(method("POST"), u"/provider/complete-registration"_s,
                      Answer::json(Json{{"message", "تم"}}));
    // Set before the form is sent, so that the refresh after it finds the facility pending. With
    // the status still incomplete the router would have no reason to leave this page.
    app().server().on(method("GET"), u"/me"_s,
                      userAnswer(namedUser({labMember(4, "owner", "pending")})));
    fillFacility();
    press();
    confirmDone();
    EXPECT_TRUE(waitUntil([&] { return location() != u"/complete-profile"_s; }));
    EXPECT_EQ(requestsTo("POST", u"/provider/complete-registration"_s).size(), 1);
    EXPECT_EQ(requestsTo("GET", u"/me"_s).size(), 2); // the restore, then the refresh
    ASSERT_TRUE(session().membership);
    // Leaving the page is not enough: the session itself must hold the new status.
    EXPECT_FALSE(session().membership->isIncomplete());
}
