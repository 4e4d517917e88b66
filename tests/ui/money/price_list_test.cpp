#include "core/src/fmt/fmt.h"
#include "tests/ui/money/money_fixture.h"
#include "ui/src/common/busy_button.h"
#include "ui/src/common/ltr.h"
#include "ui/src/common/switch.h"
#include "ui/src/money/price_list_screen.h"

#include <QtWidgets/QToolButton>

#include <chrono>
#include <vector>

namespace zuvo::test {
namespace {

class PriceListTest : public MoneyFixture {
protected:
    // Returns once the list widget exists. The ASSERT here ends only this helper, so a failure is
    // recorded but the calling test goes on. The same GET answer stays registered and also serves
    // later reloads.
    void openScreen(const char* services) {
        server().on(get, servicesPath, Answer::json(json(services)));
        open([this](const kit::PageContext& page) {
            return new PriceListScreen(container(), kFacility, page);
        });
        ASSERT_TRUE(waitUntil([&] { return named<QWidget>(u"servicesList"_s) != nullptr; }));
    }
};

// Calls the check without a screen: a valid entry yields fields to send, a refused one yields no
// fields and the message for the user.
TEST_F(PriceListTest, ThePriceMustReadAndTheNameHaveTwoLetters) {
    struct Case {
        const char* name;
        const char* price;
        const char* body; // empty: refused
    };
    // Names are trimmed before their letters are counted: " دم " passes with two, "ك" fails with
    // one. Prices are trimmed too, and Arabic-Indic digits are read, so "١٥٠" is sent as 150.0.
    // Zero is a valid price, but a negative, an empty text or a thousands comma is refused.
    const std::vector<Case> cases = {
        {"كشف", "١٥٠", R"({"kind":"procedure","name":"كشف","price":150.0})"},
        {" جلسة ", " 0 ", R"({"kind":"procedure","name":"جلسة","price":0.0})"},
        {"كشف", "1,500", ""},
        {"كشف", "۱۵۰", ""}, // Extended Arabic-Indic digits
        {"كشف", "-5", ""},
        {"كشف", "", ""},
        {"ك", "10", ""},
        {" دم ", "10", R"({"kind":"procedure","name":"دم","price":10.0})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.price);
        const price_list::ServiceBody checked = price_list::serviceBody(
            {u"procedure"_s, QString::fromUtf8(c.name), QString::fromUtf8(c.price)});
        // An empty body marks a refusal, so the case needs no separate flag.
        if (QByteArray(c.body).isEmpty()) {
            EXPECT_FALSE(checked.fields);
            EXPECT_EQ(checked.refusal, u"اكتب اسم وسعر صحيح."_s);
        } else {
            ASSERT_TRUE(checked.fields);
            EXPECT_EQ(dumpJson(bodyOf(*checked.fields)), QByteArray(c.body));
        }
    }
}

TEST_F(PriceListTest, CardsShowTheKindAndThePrice) {
    // The first price is a JSON string and the others are numbers; both forms must be read. The
    // kinds are one known, one unknown, one missing and one null.
    openScreen(R"({"data":[{"id":1,"kind":"visit","name":"كشف","price":"150","is_active":true},
        {"id":2,"kind":"massage","name":"تدليك","price":80},
        {"id":3,"name":"غيار","price":40},{"id":4,"kind":null,"name":"حقن","price":30}]})");
    // A kind without a label leaves its part empty but keeps the separator, so the second card
    // reads " · " followed by the price of 80.
    EXPECT_EQ(texts(u"serviceSubtitle"_s),
              (QStringList{u"كشف · "_s + Fmt::money(150), u" · "_s + Fmt::money(80),
                           u" · "_s + Fmt::money(40), u" · "_s + Fmt::money(30)}));
    EXPECT_EQ(texts(u"serviceTitle"_s),
              (QStringList{rtl(u"كشف"_s), rtl(u"تدليك"_s), rtl(u"غيار"_s), rtl(u"حقن"_s)}));
    EXPECT_FALSE(texts(u"priceNoteText"_s).isEmpty());
}

TEST_F(PriceListTest, ASwitchSendsOnlyItsStateAndTheListReloads) {
    openScreen(R"({"data":[{"id":1,"kind":"visit","name":"كشف","price":"150","is_active":true}]})");
    // The delayed reply keeps the change pending long enough to see the switch in its stored
    // state.
    server().on(patch, servicesPath + u"/1"_s,
                Answer::json(json("{}")).after(std::chrono::milliseconds(200)));
    ASSERT_TRUE(click(named<Switch>(u"serviceSwitch"_s)));
    ASSERT_TRUE(waitUntil([&] { return count(patch, servicesPath + u"/1"_s) == 1; }));
    // The switch shows the stored state until the list has reloaded.
    EXPECT_TRUE(named<Switch>(u"serviceSwitch"_s)->isChecked());
    EXPECT_EQ(lastBody(patch, servicesPath + u"/1"_s), QByteArray(R"({"is_active":false})"));
    // The first GET came from opening the screen, the second is the reload after the change.
    ASSERT_TRUE(waitUntil([&] { return count(get, servicesPath) == 2; }));
}

TEST_F(PriceListTest, TheEditorKeepsAnUnknownKindAndANewServiceStartsAsAProcedure) {
    openScreen(R"({"data":[{"id":2,"kind":"massage","name":"تدليك","price":80}]})");
    server().on(patch, servicesPath + u"/2"_s, Answer::json(json("{}")));
    ASSERT_TRUE(click(named<QAbstractButton>(u"serviceCard"_s)));
    auto* dialog = qobject_cast<price_list::ServiceDialog*>(openDialog(view.get()));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialogTitle(dialog), u"تعديل الخدمة"_s);
    EXPECT_EQ(input(dialog, u"price"_s)->text(), u"80"_s);
    ASSERT_TRUE(click(dialog->saveButton()));
    ASSERT_TRUE(waitUntil([&] { return count(patch, servicesPath + u"/2"_s) == 1; }));
    // The kind is sent back as it was loaded, although "massage" has no label on the card. Saving
    // untouched fields still sends all three of them.
    EXPECT_EQ(lastBody(patch, servicesPath + u"/2"_s),
              QByteArray(R"({"kind":"massage","name":"تدليك","price":80.0})"));

    ASSERT_TRUE(click(named<BusyButton>(u"addServiceButton"_s)));
    dialog = qobject_cast<price_list::ServiceDialog*>(openDialog(view.get()));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialogTitle(dialog), u"خدمة جديدة"_s);
    EXPECT_EQ(dialog->kindBox()->currentData().toString(), u"procedure"_s);
    EXPECT_EQ(dialog->kindBox()->count(), 5);
    // One letter is too short for a name, so the save must stop at the message and no POST may be
    // counted.
    ASSERT_TRUE(typeText(input(dialog, u"name"_s), u"ك"_s));
    ASSERT_TRUE(typeText(input(dialog, u"price"_s), u"10"_s));
    ASSERT_TRUE(click(dialog->saveButton()));
    ASSERT_TRUE(waitUntil([&] { return message() == u"اكتب اسم وسعر صحيح."_s; }));
    EXPECT_EQ(count(post, servicesPath), 0);
}

TEST_F(PriceListTest, ADeletionAsksAndItsFailureIsShown) {
    openScreen(R"({"data":[{"id":1,"kind":"visit","name":"كشف","price":"150"}]})");
    // The 409 reply carries its own message, which must reach the user as it stands.
    server().on(del, servicesPath + u"/1"_s, Answer::json(json(R"({"message":"مستخدمة"})"), 409));
    ASSERT_TRUE(click(named<QToolButton>(u"deleteServiceButton"_s)));
    QDialog* question = openDialog(view.get());
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(dialogTitle(question), u"حذف الخدمة؟"_s);
    ASSERT_TRUE(answer(true));
    ASSERT_TRUE(waitUntil([&] { return message() == u"مستخدمة"_s; }));
    // The list is fetched again even though the deletion failed.
    ASSERT_TRUE(waitUntil([&] { return count(get, servicesPath) == 2; }));
}

} // namespace
} // namespace zuvo::test
