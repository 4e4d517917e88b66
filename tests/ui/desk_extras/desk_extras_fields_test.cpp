/*
 * Drives the desk extras section in a shown window and checks that it and its controller stay in
 * step both ways. Clicks and typing must reach the controller, and clear() on the controller must
 * come back to the widgets. A fake clock fixes the present, and a fake picker answers with
 * scripted dates and times and records what it was asked, so the ready time can be checked without
 * a dialog. The company is handed to the section as JSON and can be swapped while it is open,
 * which replaces the fields that depend on it.
 */
#include "core/src/fmt/fmt.h"
#include "core/src/platform_providers.h"
#include "kit/platform/clock.h"
#include "kit/platform/date_time_picker.h"
#include "tests/support/core/app_harness.h"
#include "tests/support/core/json_text.h"
#include "tests/support/core/qt_printers.h"
#include "tests/support/widgets/widget_helpers.h"
#include "ui/src/common/date_time_picker_provider.h"
#include "ui/src/common/form_field.h"
#include "ui/src/common/ltr.h"
#include "ui/src/desk_extras/desk_extras_controller.h"
#include "ui/src/desk_extras/desk_extras_fields.h"

#include <gtest/gtest.h>

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <memory>

namespace zuvo::test {
namespace {

using namespace Qt::Literals::StringLiterals;
using Text = DeskExtrasController::Text;

// One cover_percent is a number and the other a string, and both must read as a percentage. This
// company also asks for a letter and has terms; the next one has neither, so swapping them shows
// those parts come and go.
const Json nile = json(R"({"id":3,"name":"النيل","requires_letter":true,"terms":"خطاب من جهة العمل",
    "grades":[{"name":"ممتاز","cover_percent":80},{"name":"أولى","cover_percent":"50"}]})");
const Json delta =
    json(R"({"id":4,"name":"الدلتا","grades":[{"name":"عادي","cover_percent":30}]})");

// The section in a window, on a clock that stands at 5 March 2025, 21:05, and a scripted picker.
class DeskExtrasFieldsTest : public ::testing::Test {
protected:
    // The window is shown before the section is made, because isVisible() on a child is true only
    // while its parents are shown too.
    void SetUp() override {
        window->resize(700, 900);
        window->show();
    }
    // Leaves the company empty for a patient who pays. The section belongs to the window, not to
    // the test, and has to be shown by hand since a child added to a window already on screen
    // stays hidden.
    DeskExtrasFields* make(std::optional<Json> company = std::nullopt) {
        fields =
            new DeskExtrasFields(app.container(), &controller, std::move(company), window.get());
        fields->resize(680, 880);
        fields->show();
        return fields;
    }
    // Gives null when no widget has the name, which the tests use to check that a field is not on
    // the page at all.
    template <class W = QWidget> W* named(const QString& name) const {
        return findByName<W>(window.get(), name);
    }
    // Finds the line edit inside the named form field, or null while that field is not on the
    // page.
    QLineEdit* input(const QString& key) const {
        auto* field = named<FormField>(key);
        return field ? field->input() : nullptr;
    }
    // Needs make() to have run first, as the label is used without a null check.
    QString readySubtitle() const { return named<QLabel>(u"readySubtitle"_s)->text(); }

    // Members are built in the order declared: the clock starts from now, and the app takes the
    // clock and picker as overrides, so each must stand before the one that uses it.
    const QDateTime now{QDate(2025, 3, 5), QTime(21, 5)};
    std::shared_ptr<kit::FakeClock> clock = std::make_shared<kit::FakeClock>(now);
    std::shared_ptr<kit::FakeDateTimePicker> picker = std::make_shared<kit::FakeDateTimePicker>();
    // The overrides are cast to the interface types, while the fixture keeps the fakes' own types
    // to script the picker and read its requests.
    AppHarness app{
        {clockProvider.overrideWithValue(std::shared_ptr<kit::Clock>(clock)),
         dateTimePickerProvider.overrideWithValue(std::shared_ptr<kit::DateTimePicker>(picker))}};
    // Declared before the window so that it is destroyed after it: the section inside the window
    // holds a pointer to this controller.
    DeskExtrasController controller;
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    // Does not own the section. It turns null when the widget is deleted, which the closed-section
    // test waits for.
    QPointer<DeskExtrasFields> fields;
};

TEST_F(DeskExtrasFieldsTest, WithoutACompanyOnlyTheDiscountCardShows) {
    make();
    ASSERT_NE(input(u"discountCard"_s), nullptr);
    EXPECT_EQ(named(u"employer"_s), nullptr);
    EXPECT_EQ(named(u"referralLetter"_s), nullptr);
    QSignalSpy changes(&controller, &DeskExtrasController::changed);
    ASSERT_TRUE(typeText(input(u"discountCard"_s), u"DC-77"_s));
    EXPECT_EQ(controller.text(Text::discountCard), u"DC-77"_s);
    EXPECT_EQ(changes.size(), 0); // typing does not notify
    EXPECT_EQ(readySubtitle(), u"تلقائي حسب أبطأ تحليل في الطلب"_s);
    EXPECT_TRUE(named<QPushButton>(u"delivery-pickup"_s)->isChecked());
}

TEST_F(DeskExtrasFieldsTest, ACompanyShowsItsGradesEmployerLetterAndTerms) {
    make(nile);
    auto* grade = named<QComboBox>(u"grade-3"_s);
    ASSERT_NE(grade, nullptr);
    ASSERT_EQ(grade->count(), 2);
    // The expected text goes through the same ltr() helper as the name on screen, so the test does
    // not spell out what the helper adds.
    EXPECT_EQ(grade->itemText(0), ltr(u"ممتاز"_s) + u" (تحمّل 80%)"_s);
    EXPECT_EQ(grade->itemText(1), ltr(u"أولى"_s) + u" (تحمّل 50%)"_s);
    // Nothing is chosen in advance: -1 means the desk has to pick the grade.
    EXPECT_EQ(grade->currentIndex(), -1);
    EXPECT_EQ(named<QCheckBox>(u"referralLetter"_s)->text(), u"أحضر المريض جواب التحويل (مطلوب)"_s);
    EXPECT_EQ(named<QLabel>(u"companyTermsText"_s)->text(), u"شروط التعاقد: خطاب من جهة العمل"_s);
    EXPECT_EQ(named(u"discountCard"_s), nullptr);

    // Emitting activated stands in for a pick by the user. It does not move the box's own index,
    // so the result is read from the controller.
    grade->activated(1);
    EXPECT_EQ(controller.companyGrade(3), u"أولى"_s);
    ASSERT_TRUE(click(named<QCheckBox>(u"referralLetter"_s)));
    EXPECT_TRUE(controller.referralLetter());
    ASSERT_TRUE(typeText(input(u"employer"_s), u"بنك مصر"_s));
    EXPECT_EQ(dumpJson(bodyOf(controller.extras(nile))),
              QByteArray(R"({"age_unit":"years","employer":"بنك مصر","result_delivery":"pickup",)"
                         R"("company_grade":"أولى","referral_letter":true})"));
}

TEST_F(DeskExtrasFieldsTest, AnotherCompanyStartsWithoutTheFormerGrade) {
    make(nile);
    named<QComboBox>(u"grade-3"_s)->activated(0);
    ASSERT_EQ(controller.companyGrade(3), u"ممتاز"_s);

    // The same company read afresh (the catalogue reloaded) keeps its grade.
    Json reread = nile;
    // Only the terms change and the id stays 3, so this counts as the same company and its grade
    // must be selected again in the box.
    reread["terms"] = "شروط جديدة";
    fields->setCompany(reread);
    EXPECT_EQ(named<QComboBox>(u"grade-3"_s)->currentIndex(), 0);
    EXPECT_EQ(named<QLabel>(u"companyTermsText"_s)->text(), u"شروط التعاقد: شروط جديدة"_s);
    EXPECT_EQ(bodyOf(controller.extras(reread))["company_grade"], "ممتاز");

    fields->setCompany(delta);
    // The box carries the company id in its name, so the old one must be gone and a new one must
    // stand in its place.
    EXPECT_EQ(named(u"grade-3"_s), nullptr);
    auto* deltaGrade = named<QComboBox>(u"grade-4"_s);
    ASSERT_NE(deltaGrade, nullptr);
    EXPECT_EQ(deltaGrade->currentIndex(), -1);
    EXPECT_FALSE(bodyOf(controller.extras(delta)).contains("company_grade"));
    EXPECT_EQ(named<QCheckBox>(u"referralLetter"_s)->text(), u"أحضر المريض جواب التحويل"_s);
    EXPECT_EQ(named(u"companyTerms"_s), nullptr);

    // Back to the first company: its grade was dropped with the change.
    fields->setCompany(nile);
    EXPECT_EQ(named<QComboBox>(u"grade-3"_s)->currentIndex(), -1);
    EXPECT_FALSE(bodyOf(controller.extras(nile)).contains("company_grade"));

    // A discount card typed while the patient paid comes back with its field.
    fields->setCompany(std::nullopt);
    ASSERT_TRUE(typeText(input(u"discountCard"_s), u"DC-9"_s));
    fields->setCompany(nile);
    // The text stays in the controller while its field is off the page; it is merely left out of a
    // company's body.
    EXPECT_FALSE(bodyOf(controller.extras(nile)).contains("discount_card"));
    fields->setCompany(std::nullopt);
    EXPECT_EQ(input(u"discountCard"_s)->text(), u"DC-9"_s);
    EXPECT_EQ(bodyOf(controller.extras(std::nullopt))["discount_card"], "DC-9");
}

TEST_F(DeskExtrasFieldsTest, TheReadyTimeIsPickedDayThenTimeWithinSixtyDays) {
    make();
    picker->scriptDate(QDate(2025, 3, 7));
    picker->scriptTime(QTime(8, 30));
    ASSERT_TRUE(click(named<QAbstractButton>(u"readyTile"_s)));
    // The picks are answered asynchronously, so the test waits for the value instead of reading it
    // right after the click.
    ASSERT_TRUE(waitUntil([&] { return controller.readyAt().has_value(); }));
    ASSERT_EQ(picker->dateRequests.size(), 1);
    const kit::DatePickRequest asked = picker->dateRequests.front();
    EXPECT_EQ(asked.first, QDate(2025, 3, 5));
    // 5,184,000 seconds are 60 days of 86,400, so the last day offered is 4 May 2025.
    EXPECT_EQ(asked.last, now.addSecs(5'184'000).date());
    EXPECT_EQ(asked.initial, QDate(2025, 3, 5));
    // From 21:05, three hours pass midnight and give 00:05. Just the time of day is offered; the
    // day stays the one picked before.
    EXPECT_EQ(picker->timeRequests, QList<QTime>{QTime(0, 5)}); // three hours ahead of now
    const QDateTime picked(QDate(2025, 3, 7), QTime(8, 30));
    EXPECT_EQ(controller.readyAt(), picked);
    EXPECT_EQ(readySubtitle(), Fmt::dateTime(picked));
    EXPECT_EQ(bodyOf(controller.extras(std::nullopt))["ready_at"], "2025-03-07 08:30");
    EXPECT_TRUE(named<QToolButton>(u"readyClearButton"_s)->isVisible());

    // Picking again starts from the time set.
    picker->scriptDate(std::nullopt);
    ASSERT_TRUE(click(named<QAbstractButton>(u"readyTile"_s)));
    // A cancelled pick leaves the value as it was, so the test has to wait for the second request
    // instead.
    ASSERT_TRUE(waitUntil([&] { return picker->dateRequests.size() == 2; }));
    EXPECT_EQ(picker->dateRequests[1].initial, QDate(2025, 3, 7));
    EXPECT_EQ(controller.readyAt(), picked); // cancelled: unchanged

    ASSERT_TRUE(click(named<QToolButton>(u"readyClearButton"_s)));
    EXPECT_EQ(controller.readyAt(), std::nullopt);
    EXPECT_EQ(readySubtitle(), u"تلقائي حسب أبطأ تحليل في الطلب"_s);
    EXPECT_FALSE(bodyOf(controller.extras(std::nullopt)).contains("ready_at"));
}

TEST_F(DeskExtrasFieldsTest, ACancelledTimeOrAClosedSectionChangesNothing) {
    make();
    picker->scriptDate(QDate(2025, 3, 6));
    picker->scriptTime(std::nullopt);
    ASSERT_TRUE(click(named<QAbstractButton>(u"readyTile"_s)));
    ASSERT_TRUE(waitUntil([&] { return picker->timeRequests.size() == 1; }));
    EXPECT_EQ(controller.readyAt(), std::nullopt);

    // The section goes away while the calendar is open: no time is asked.
    picker->scriptDate(QDate(2025, 3, 6));
    picker->scriptTime(QTime(9, 0));
    // Deletes the section from inside the pick. Its parent window forgets it at once, so nothing
    // is deleted twice, and whatever runs after the pick must notice that the section is gone.
    picker->onPick = [this] { delete fields.data(); };
    ASSERT_TRUE(click(named<QAbstractButton>(u"readyTile"_s)));
    ASSERT_TRUE(waitUntil([&] { return fields.isNull(); }));
    // The one request is left from the first half of the test; the second half must add none,
    // though a time was scripted for it.
    EXPECT_EQ(picker->timeRequests.size(), 1);
    EXPECT_EQ(controller.readyAt(), std::nullopt);
}

TEST_F(DeskExtrasFieldsTest, ChoicesAndClearFollowTheController) {
    make(nile);
    ASSERT_TRUE(click(named<QPushButton>(u"delivery-whatsapp"_s)));
    EXPECT_EQ(controller.resultDelivery(), ResultDelivery::whatsapp);
    EXPECT_FALSE(named<QPushButton>(u"delivery-pickup"_s)->isChecked());
    ASSERT_TRUE(click(named<QPushButton>(u"delivery-whatsapp"_s))); // cannot be emptied
    EXPECT_TRUE(named<QPushButton>(u"delivery-whatsapp"_s)->isChecked());

    // The source box sits under this header, and the visibility check below fails if the click
    // does not open it.
    ASSERT_TRUE(click(named<QAbstractButton>(u"moreExtrasHeader"_s)));
    auto* heard = named<QComboBox>(u"heardFrom"_s);
    ASSERT_TRUE(heard->isVisible());
    // Entry 0 is the dash for no answer, so the real sources start at 1 and friendOrRelative is at
    // 3.
    EXPECT_EQ(heard->itemText(0), u"—"_s);
    EXPECT_EQ(heard->itemText(3), u"صديق أو قريب"_s);
    heard->activated(3);
    EXPECT_EQ(controller.heardFrom(), HeardFrom::friendOrRelative);
    // Sixteen Arabic digits are typed and the field keeps 14.
    ASSERT_TRUE(typeText(input(u"nationalId"_s), u"٢٩٥٠١٠١١٢٣٤٥٦٧٨٩"_s));
    EXPECT_EQ(input(u"nationalId"_s)->text().size(), 14);
    ASSERT_TRUE(typeText(input(u"email"_s), u"mona@example.com"_s));
    named<QComboBox>(u"grade-3"_s)->activated(0);

    // Called on the controller, not on a widget: each check below passes only if the section
    // listens and takes the values back. The source box returns to its dash at 0, the grade box to
    // -1.
    controller.clear();
    EXPECT_TRUE(named<QPushButton>(u"delivery-pickup"_s)->isChecked());
    EXPECT_EQ(heard->currentIndex(), 0);
    EXPECT_EQ(named<QComboBox>(u"grade-3"_s)->currentIndex(), -1);
    EXPECT_FALSE(named<QCheckBox>(u"referralLetter"_s)->isChecked());
    for (const QString& key :
         {u"nationalId"_s, u"email"_s, u"address"_s, u"salesRep"_s, u"employer"_s})
        EXPECT_TRUE(input(key)->text().isEmpty()) << key.toStdString();
    // There is no answer after clear() already, so this checks that picking the dash is not taken
    // for a source.
    heard->activated(0);
    EXPECT_EQ(controller.heardFrom(), std::nullopt);
}

TEST_F(DeskExtrasFieldsTest, TheAgeUnitIsAlwaysOneOfThree) {
    // Lives on the stack with the window as parent. It is destroyed at the end of the test, before
    // the window, and so takes itself out of the window's children first.
    AgeUnitPicker unit(&controller, window.get());
    unit.show();
    auto* years = findByName<QPushButton>(&unit, u"ageUnit-years"_s);
    auto* months = findByName<QPushButton>(&unit, u"ageUnit-months"_s);
    ASSERT_NE(years, nullptr);
    ASSERT_NE(months, nullptr);
    EXPECT_TRUE(years->isChecked());
    EXPECT_TRUE(years->icon().isNull()); // no check mark
    ASSERT_TRUE(click(months));
    EXPECT_EQ(controller.ageUnit(), AgeUnit::months);
    // A second click on the chosen unit must not switch it off, since an age needs a unit.
    ASSERT_TRUE(click(months));
    EXPECT_TRUE(months->isChecked());
    EXPECT_EQ(controller.ageUnit(), AgeUnit::months);
    controller.clear();
    EXPECT_TRUE(years->isChecked());
    EXPECT_FALSE(months->isChecked());
}

} // namespace
} // namespace zuvo::test
