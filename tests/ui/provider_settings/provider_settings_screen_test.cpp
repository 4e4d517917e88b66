#include "ui/src/provider_settings/provider_settings_screen.h"

#include "core/src/providers_orders.h"
#include "core/src/theme/colors.h"
#include "tests/support/core/app_harness.h"
#include "tests/support/core/qt_printers.h"
#include "tests/support/ui/shown_message.h"
#include "tests/support/widgets/widget_helpers.h"
#include "ui/src/common/async_view.h"
#include "ui/src/common/busy_button.h"
#include "ui/src/common/form_field.h"
#include "ui/src/common/message_bar.h"

#include <gtest/gtest.h>

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include <memory>

namespace zuvo::test {
namespace {

using namespace Qt::StringLiterals;

const QString kProfile = u"/provider/4"_s;
// Each amount has its own refusal, so a test can tell which of the two was turned down.
const QString kFeeRefusal = u"يجب أن تكون الرسوم رقمًا صحيحًا."_s;
const QString kMinimumRefusal = u"الحد الأدنى للطلب لازم يكون رقم صحيح."_s;

// The values are chosen to show formatting: 25.0 is whole, 12.5 is not, and 25 minutes is not one
// of the standard response times. The profile calls the Arabic name "name", while the form's field
// and the saved body call it "name_ar".
Json profileJson() {
    return Json{{"id", 4},
                {"type", "lab"},
                {"name", "معمل النور"},
                {"name_en", "Alnoor Lab"},
                {"phone", "0225550000"},
                {"whatsapp", "01012345678"},
                {"address", "شارع التحرير"},
                {"about", "معمل تحاليل"},
                {"status", "active"},
                {"delivers", true},
                {"delivery_fee", 25.0},
                {"min_order", 12.5},
                {"is_24h", false},
                {"response_minutes", 25}};
}

// A profile travels inside the "data" envelope, both when it is loaded and when a save returns it.
Answer profileAnswer(const Json& profile) {
    return Answer::json(Json{{"data", profile}});
}

// The settings screen of facility 4 over the stand-in server.
class ProviderSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { app.server().on(u"GET"_s, kProfile, profileAnswer(profileJson())); }
    // The screen's callbacks capture this fixture, so the screen is destroyed while the fixture is
    // still whole.
    void TearDown() override { screen.reset(); }

    // The braces fill the fields in their declared order: type, orders, provider. The repositories
    // are read from the container by id, so a test can also reach another facility's, as is done
    // with 5.
    OrdersContext context(qint64 id = 4) {
        auto& c = app.container();
        return {FacilityType::lab, c.read(providerOrderRepositoryProvider(id)),
                c.read(providerRepositoryProvider(id))};
    }

    // Shows the screen and waits for the form.
    void show(bool canManage, bool withSwitch = true) {
        ProviderSettingsScreen::Inputs inputs;
        inputs.context = context();
        inputs.title = u"منى"_s;
        inputs.subtitle = u"mona@lab.eg\nمالك · معمل النور"_s;
        inputs.canManage = canManage;
        inputs.logout = [this]() -> QCoro::Task<> {
            ++logouts;
            co_return;
        };
        // Leaving the callback empty is how the screen is told that there is no other facility to
        // switch to.
        if (withSwitch)
            inputs.switchFacility = [this] { ++switches; };
        inputs.openIntegrations = [this] { ++integrations; };
        inputs.editProfile = [this] { ++edits; };
        // Created without a parent. The tests find it beneath the screen, so the screen has taken
        // it into its own widget tree.
        auto* tile = new QPushButton(u"الحضور والانصراف والبصمة"_s);
        tile->setObjectName(u"attendanceTile"_s);
        inputs.tiles = {tile};
        screen = std::make_unique<ProviderSettingsScreen>(app.container(), std::move(inputs),
                                                          kit::PageContext{});
        screen->resize(700, 1400);
        screen->show();
        // The form appears after the profile has arrived, so the helpers that search inside it can
        // be used once this wait has passed.
        ASSERT_TRUE(waitUntil([&] { return form() != nullptr; }));
    }

    // Null until the profile has loaded, and also when loading failed. It is looked up anew on
    // each call, so waits can poll it and no pointer to a replaced form is kept.
    settings_screen::Form* form() const {
        return findByName<settings_screen::Form>(screen.get(), u"settingsForm"_s);
    }
    // The key is the field's object name. input() goes straight through the result, so the field
    // must exist.
    FormField* field(const QString& key) const { return findByName<FormField>(form(), key); }
    QLineEdit* input(const QString& key) const { return field(key)->input(); }
    QPlainTextEdit* about() const { return findByName<QPlainTextEdit>(form(), u"about"_s); }
    QCheckBox* check(const QString& name) const { return findByName<QCheckBox>(form(), name); }
    QComboBox* response() const { return findByName<QComboBox>(form(), u"responseMinutes"_s); }
    // Null when the member may not manage the settings, because the button is then left out of the
    // form.
    BusyButton* save() const { return findByName<BusyButton>(form(), u"saveSettingsButton"_s); }
    QString status() const { return findByName<QLabel>(form(), u"accountStatus"_s)->text(); }
    QString bar() const { return shownMessage(screen.get()); }
    // Holds the saves recorded since the requests were last cleared.
    QList<RecordedRequest> patches() { return app.server().requestsTo(u"PATCH"_s, kProfile); }

    // Presses save and waits until it is idle again.
    bool pressSave() {
        // Waits for the button to be idle and not for a request, because a refused amount sends
        // none. False means that the click failed or the save did not end in time.
        if (!click(save()))
            return false;
        return waitUntil([&] { return !save()->isBusy(); });
    }

    AppHarness app;
    std::unique_ptr<ProviderSettingsScreen> screen;
    int logouts = 0;
    int switches = 0;
    int integrations = 0;
    int edits = 0;
};

TEST_F(ProviderSettingsTest, AManagerSeesTheFormFilledFromTheProfile) {
    show(true);
    EXPECT_EQ(screen->title(), u"الإعدادات"_s);
    EXPECT_FALSE(findByName(screen.get(), u"lockCard"_s));
    EXPECT_TRUE(findByName(screen.get(), u"attendanceTile"_s));
    auto* header = findByName<QAbstractButton>(screen.get(), u"profileCard"_s);
    // The card is a button: clicking it must call the editProfile callback, which the counter
    // records.
    ASSERT_TRUE(click(header));
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(findByName<QLabel>(header, u"profileCardSubtitle"_s)->text(),
              u"mona@lab.eg\nمالك · معمل النور"_s);
    ASSERT_TRUE(click(findByName<QAbstractButton>(screen.get(), u"integrationsTile"_s)));
    EXPECT_EQ(integrations, 1);
    EXPECT_EQ(findByName<QLabel>(screen.get(), u"integrationsTileTitle"_s)->text(),
              u"الربط بنظامك (API)"_s);

    EXPECT_EQ(field(u"name_ar"_s)->text(), u"معمل النور"_s);
    EXPECT_EQ(field(u"name_en"_s)->text(), u"Alnoor Lab"_s);
    // A whole amount drops its decimals, so 25.0 reads 25, while 12.5 in the next field keeps its
    // fraction.
    EXPECT_EQ(field(u"delivery_fee"_s)->text(), u"25"_s);
    EXPECT_EQ(field(u"min_order"_s)->text(), u"12.5"_s);
    EXPECT_EQ(about()->toPlainText(), u"معمل تحاليل"_s);
    EXPECT_TRUE(check(u"delivers"_s)->isChecked());
    EXPECT_FALSE(check(u"is24h"_s)->isChecked());
    EXPECT_EQ(status(), u"حالة الحساب: مفعّل"_s);
    EXPECT_TRUE(input(u"phone"_s)->isEnabled());

    // The current 25 joins the standard times in order, selected.
    QStringList shown;
    for (int i = 0; i < response()->count(); ++i)
        shown << response()->itemText(i);
    EXPECT_EQ(shown, (QStringList{u"5 دقيقة"_s, u"10 دقيقة"_s, u"15 دقيقة"_s, u"20 دقيقة"_s,
                                  u"25 دقيقة"_s, u"30 دقيقة"_s, u"45 دقيقة"_s, u"60 دقيقة"_s}));
    EXPECT_EQ(response()->currentText(), u"25 دقيقة"_s);
    // 30 is already a standard time, so it is not added twice and the list stays at seven entries,
    // against eight for 25.
    EXPECT_EQ(settings_screen::responseOptions(30), (QList<qint64>{5, 10, 15, 20, 30, 45, 60}));
}

// The member can still read the values, since the fields are filled but disabled. The save button
// and the integrations tile are absent altogether, not merely disabled.
TEST_F(ProviderSettingsTest, WithoutTheManageRightTheFormIsReadOnlyBehindTheLockCard) {
    show(false);
    auto* lock = findByName(form(), u"lockCard"_s);
    ASSERT_TRUE(lock);
    EXPECT_EQ(findByName<QLabel>(lock, u"lockText"_s)->text(), u"الإعدادات للمالك والمدير فقط"_s);
    // The lock card must stand above the first field, so that the reason is read before the
    // disabled inputs.
    EXPECT_LT(lock->y(), field(u"name_ar"_s)->y());
    for (const char* key :
         {"name_ar", "name_en", "phone", "whatsapp", "address", "delivery_fee", "min_order"})
        EXPECT_FALSE(input(QString::fromLatin1(key))->isEnabled()) << key;
    EXPECT_FALSE(about()->isEnabled());
    EXPECT_FALSE(check(u"delivers"_s)->isEnabled());
    EXPECT_FALSE(check(u"is24h"_s)->isEnabled());
    EXPECT_FALSE(response()->isEnabled());
    EXPECT_FALSE(save());
    EXPECT_FALSE(findByName(screen.get(), u"integrationsTile"_s));
    EXPECT_EQ(field(u"name_ar"_s)->text(), u"معمل النور"_s);
    // What every member keeps.
    EXPECT_TRUE(findByName(screen.get(), u"profileCard"_s));
    EXPECT_TRUE(findByName(screen.get(), u"attendanceTile"_s));
    ASSERT_TRUE(click(findByName<QPushButton>(screen.get(), u"switchFacilityButton"_s)));
    EXPECT_EQ(switches, 1);
    EXPECT_TRUE(findByName<QPushButton>(screen.get(), u"logoutButton"_s)->isVisible());
}

// Sign out must not depend on the switch button, so it is checked in its absence.
TEST_F(ProviderSettingsTest, TheSwitchShowsOnlyWhenGiven) {
    show(true, /*withSwitch=*/false);
    EXPECT_FALSE(findByName(screen.get(), u"switchFacilityButton"_s));
    EXPECT_TRUE(findByName(screen.get(), u"logoutButton"_s));
}

// Follows one save from end to end: the typed text, the body that is sent, the reload that comes
// after it, and what the form shows at the end. A second facility's profile is listened to
// meanwhile, to see that it reloads too.
TEST_F(ProviderSettingsTest, SaveSendsTheTermsInTheirOrderAndKeepsTheTypedValuesThroughTheReload) {
    show(true);
    // Another screen shows the profile of another facility: the whole family reloads.
    app.server().on(u"GET"_s, u"/provider/5"_s, profileAnswer(profileJson()));
    // The returned handle is kept in a variable until the test ends, so the second profile stays
    // listened to. The callback is empty because only the requests matter.
    auto other = app.container().listen(providerProfileProvider(context(5).provider), nullptr,
                                        [](const kit::AsyncValue<ProviderProfile>&) {});
    // The first request for facility 5 must be on record before the save, so that a count of 2
    // later means one reload.
    ASSERT_TRUE(
        waitUntil([&] { return !app.server().requestsTo(u"GET"_s, u"/provider/5"_s).isEmpty(); }));

    // What is typed is not what is sent. The name loses its outer spaces, the blank English name
    // and the empty WhatsApp number become null, and Arabic-Indic digits become 0-9, giving
    // 0225551111 for the phone and 30 for the fee.
    ASSERT_TRUE(typeText(input(u"name_ar"_s), u"  معمل الشفاء "_s));
    ASSERT_TRUE(typeText(input(u"name_en"_s), u"   "_s));
    ASSERT_TRUE(typeText(input(u"phone"_s), u"٠٢٢٥٥٥١١١١"_s));
    ASSERT_TRUE(typeText(input(u"whatsapp"_s), QString()));
    // The emptied address and the blank description are missing from the expected body, unlike the
    // two cleared fields that are sent as null.
    ASSERT_TRUE(typeText(input(u"address"_s), QString()));
    ASSERT_TRUE(typeText(about(), u"  "_s));
    ASSERT_TRUE(typeText(input(u"delivery_fee"_s), u"٣٠"_s));
    ASSERT_TRUE(typeText(input(u"min_order"_s), u" 100.5 "_s));
    ASSERT_TRUE(click(check(u"is24h"_s)));
    // Off hides the amounts; they are still sent.
    ASSERT_TRUE(click(check(u"delivers"_s)));
    EXPECT_FALSE(field(u"delivery_fee"_s)->isVisible());
    response()->setCurrentIndex(response()->findText(u"45 دقيقة"_s));

    // The server answers with a name and a status that differ from the form's, so the checks below
    // can tell which source a text came from.
    Json saved = profileJson();
    saved["status"] = "suspended";
    saved["name"] = "اسم من الخادم";
    app.server().on(u"PATCH"_s, kProfile, profileAnswer(saved));
    app.server().on(u"GET"_s, kProfile, profileAnswer(saved));
    // Taken before the save, so a higher count afterwards proves that the profile was fetched
    // again.
    const int gets = int(app.server().requestsTo(u"GET"_s, kProfile).size());
    ASSERT_TRUE(pressSave());
    ASSERT_EQ(patches().size(), 1);
    const Json expected = Json::parse(R"({"name_ar":"معمل الشفاء","name_en":null,"whatsapp":null,
        "min_order":100.5,"phone":"0225551111","delivers":false,"delivery_fee":30.0,
        "is_24h":true,"response_minutes":45})");
    // The whole body is compared as text, so an extra key fails the test just as a missing one
    // does.
    EXPECT_EQ(dumpJson(*patches().at(0).json), dumpJson(expected));
    EXPECT_EQ(bar(), u"تم حفظ الإعدادات."_s);

    // The new status appears in the reloaded profile and was never typed, so seeing it means that
    // the reload has reached the screen.
    ASSERT_TRUE(waitUntil([&] { return status() == u"حالة الحساب: موقوف"_s; }));
    EXPECT_GT(app.server().requestsTo(u"GET"_s, kProfile).size(), gets);
    EXPECT_TRUE(
        waitUntil([&] { return app.server().requestsTo(u"GET"_s, u"/provider/5"_s).size() == 2; }));
    // The reload must not overwrite the inputs: they keep the raw text, outer spaces and
    // Arabic-Indic digits included, and not the server's name.
    EXPECT_EQ(field(u"name_ar"_s)->text(), u"  معمل الشفاء "_s);
    EXPECT_EQ(field(u"delivery_fee"_s)->text(), u"٣٠"_s);
    EXPECT_FALSE(check(u"delivers"_s)->isChecked());
    EXPECT_EQ(response()->currentText(), u"45 دقيقة"_s);
}

// An amount is refused before a request goes out. Arabic-Indic digits are accepted, so "٢٥" is
// sent as 25, but the same digits with the Arabic decimal separator are refused. A blank amount is
// no error and is sent as 0.
TEST_F(ProviderSettingsTest, AnAmountThatIsNoNumberOrNegativeIsRefusedAndNothingIsSent) {
    show(true);
    app.server().on(u"PATCH"_s, kProfile, profileAnswer(profileJson()));
    struct Case {
        const char* name;
        QString fee;
        QString minimum;
        // This text also picks the branch in the loop. The two sent amounts are read just for the
        // rows that leave it empty.
        QString message; // empty: sent
        double sentFee = 0;
        double sentMinimum = 0;
    };
    const Case cases[] = {
        {"Arabic decimal separator", u"٢٥٫٥"_s, u"0"_s, kFeeRefusal},
        {"a currency after the fee", u"25 ج"_s, u"0"_s, kFeeRefusal},
        {"letters", u"abc"_s, u"0"_s, kFeeRefusal},
        {"a negative fee", u"-5"_s, u"0"_s, kFeeRefusal},
        {"a minimum that is no number", u"10"_s, u"مية"_s, kMinimumRefusal},
        {"a negative minimum", u"10"_s, u"-1"_s, kMinimumRefusal},
        {"Arabic-Indic digits", u"٢٥"_s, u"١٠٠"_s, {}, 25, 100},
        {"blank amounts are none", u" "_s, QString(), {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row counts its own requests. Without this, the PATCH of one accepted row would be
        // counted again in the next.
        app.server().clearRequests();
        // The message of the row before must be gone, or it could pass for this row's refusal.
        MessageBar::of(screen.get())->dismiss();
        ASSERT_TRUE(typeText(input(u"delivery_fee"_s), c.fee));
        ASSERT_TRUE(typeText(input(u"min_order"_s), c.minimum));
        ASSERT_TRUE(pressSave());
        if (c.message.isEmpty()) {
            ASSERT_EQ(patches().size(), 1);
            EXPECT_EQ(patches().at(0).json->at("delivery_fee").get<double>(), c.sentFee);
            EXPECT_EQ(patches().at(0).json->at("min_order").get<double>(), c.sentMinimum);
        } else {
            EXPECT_EQ(bar(), c.message);
            EXPECT_TRUE(patches().isEmpty());
        }
    }
}

// The refusal comes from the server here, so one PATCH is on record, its message is shown as sent,
// and the typed name stays in the field to be corrected.
TEST_F(ProviderSettingsTest, AFailedSaveShowsTheErrorAndKeepsTheValues) {
    show(true);
    app.server().on(u"PATCH"_s, kProfile,
                    Answer::json(Json{{"message", "الاسم مستخدم بالفعل"}}, 422));
    ASSERT_TRUE(typeText(input(u"name_ar"_s), u"معمل جديد"_s));
    ASSERT_TRUE(pressSave());
    EXPECT_EQ(bar(), u"الاسم مستخدم بالفعل"_s);
    EXPECT_EQ(patches().size(), 1);
    EXPECT_EQ(field(u"name_ar"_s)->text(), u"معمل جديد"_s);
}

TEST_F(ProviderSettingsTest, AnUnknownStatusShowsItsOwnText) {
    Json profile = profileJson();
    // A status without a label of its own is shown as the server's raw word after the usual
    // prefix. The answer is replaced before show(), which loads the profile.
    profile["status"] = "incomplete";
    app.server().on(u"GET"_s, kProfile, profileAnswer(profile));
    show(true);
    EXPECT_EQ(status(), u"حالة الحساب: incomplete"_s);
    // Two further statuses are checked on the label function itself, which needs no screen.
    EXPECT_EQ(settings_screen::statusLabel(FacilityStatus::parse(u"pending"_s)),
              u"بانتظار موافقة الإدارة"_s);
    EXPECT_EQ(settings_screen::statusLabel(FacilityStatus::parse(u"rejected"_s)), u"مرفوض"_s);
}

TEST_F(ProviderSettingsTest, AProfileThatFailsToLoadLeavesTheRestOfThePageUsable) {
    app.server().on(u"GET"_s, kProfile, Answer::json(Json{{"message", "تعطل"}}, 500));
    // Built here and not through show(), because show() waits for a form and none appears while
    // the profile fails.
    ProviderSettingsScreen::Inputs inputs;
    inputs.context = context();
    inputs.logout = [this]() -> QCoro::Task<> {
        ++logouts;
        co_return;
    };
    screen = std::make_unique<ProviderSettingsScreen>(app.container(), std::move(inputs),
                                                      kit::PageContext{});
    screen->show();
    ASSERT_TRUE(waitUntil([&] { return findByText<QLabel>(screen.get(), u"تعطل"_s) != nullptr; }));
    EXPECT_FALSE(form());
    // The good answer has to be in place before the click, since the retry sends its request at
    // once.
    app.server().on(u"GET"_s, kProfile, profileAnswer(profileJson()));
    ASSERT_TRUE(click(findByText<QPushButton>(screen.get(), u"حاول مجددًا"_s)));
    EXPECT_TRUE(waitUntil([&] { return form() != nullptr; }));
}

// The theme's outlined button in red, rounded and as high as the others, not a square box of
// a sheet of its own.
TEST_F(ProviderSettingsTest, SignOutIsTheOutlinedButtonInRed) {
    show(true);
    auto* logout = findByName<QPushButton>(screen.get(), u"logoutButton"_s);
    ASSERT_TRUE(logout);
    // The button states its look through these properties, and the palette check shows that the
    // accent reached the text colour. The empty style sheet shows that the red does not come from
    // a sheet set on the button.
    EXPECT_EQ(logout->property("variant").toString(), u"outlined"_s);
    EXPECT_EQ(logout->property("accent").value<QColor>(), Colors::error);
    EXPECT_EQ(logout->palette().color(QPalette::ButtonText), Colors::error);
    EXPECT_TRUE(logout->styleSheet().isEmpty());
}

// Both rounds use the same button on the same screen, with the refusal first, so going back must
// leave sign out ready to be asked again.
TEST_F(ProviderSettingsTest, SignOutAsksFirstAndRunsOnlyWhenConfirmed) {
    show(true);
    auto* logout = findByName<QPushButton>(screen.get(), u"logoutButton"_s);
    for (const bool confirm : {false, true}) {
        ASSERT_TRUE(click(logout));
        QDialog* dialog = openDialog(screen.get());
        ASSERT_TRUE(dialog);
        // The button is disabled while the question is open, so a second dialog cannot be opened
        // from it.
        EXPECT_FALSE(logout->isEnabled());
        EXPECT_TRUE(findByText<QLabel>(dialog, u"تسجيل الخروج؟"_s));
        EXPECT_TRUE(
            findByText<QLabel>(dialog, u"ستحتاج إلى تسجيل الدخول مرة أخرى لإدارة المنشأة."_s));
        auto* yes = findByText<QPushButton>(dialog, u"سجّل خروج"_s);
        ASSERT_TRUE(yes);
        // Not a danger: the confirm label keeps the theme's colour.
        EXPECT_FALSE(yes->styleSheet().contains(Colors::error.name(), Qt::CaseInsensitive));
        ASSERT_TRUE(click(confirm ? yes : findByText<QPushButton>(dialog, u"رجوع"_s)));
        // The button comes back after either answer, so one wait serves both rounds and marks the
        // point where the counter can be read.
        ASSERT_TRUE(waitUntil([&] { return logout->isEnabled(); }));
        // The counter runs across both rounds: 0 after going back, then 1 after confirming. A
        // sign-out in the first round would show up at once.
        EXPECT_EQ(logouts, confirm ? 1 : 0);
    }
}

} // namespace
} // namespace zuvo::test
