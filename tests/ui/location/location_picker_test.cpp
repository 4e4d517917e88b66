/*
 * Exercises the governorate, city and district lists, where a choice in one decides what the next
 * one holds and whether it can be used. The fixture plays the owning form: an activated entry
 * makes the picker report a value, and the callback records that value and passes it back through
 * setValue. The tests then read the picker's value, the lists and the recorded changes. They also
 * cover values that the lists don't contain, validation and server messages, and how a district is
 * joined to the address.
 */
#include "ui/src/location/location_picker.h"

#include "tests/support/core/qt_printers.h"
#include "tests/support/widgets/widget_helpers.h"

#include <gtest/gtest.h>

#include <QtWidgets/QComboBox>

#include <memory>
#include <vector>

namespace zuvo::test {
namespace {

using namespace Qt::StringLiterals;
using location_picker::Drop;

const QString kChoose = u"اختر من القائمة"_s;

// An absent value prints as "-", which keeps it distinct from an empty string in failure output.
std::string text(const std::optional<QString>& value) {
    return value ? value->toStdString() : "-";
}

// A form holding the picker: it keeps the value it is given and hands it back, as a form does.
class LocationPickerTest : public ::testing::Test {
protected:
    void SetUp() override { make({}); }

    void make(LocationValue start, QMap<QString, QString> errors = {}) {
        picker = std::make_unique<LocationPicker>(
            start,
            [this](const LocationValue& value) {
                changes.push_back(value);
                // Runs while the picker is still reporting its change, so setValue has to work
                // when it is called from inside that callback. Without this line the lists would
                // not be given the new value by their owner.
                picker->setValue(value);
            },
            errors);
        picker->resize(400, 400);
        picker->show();
    }

    Drop* drop(const char* name) const {
        return findByName<Drop>(picker.get(), QString::fromLatin1(name));
    }
    // Chooses the item as a user would: opens nothing, activates the entry of that text.
    void choose(const char* name, const QString& item) {
        QComboBox* combo = drop(name)->combo();
        // A fatal assertion in this helper returns from choose only; the calling test carries on
        // and fails at its later expectations.
        ASSERT_TRUE(combo->isEnabled()) << name;
        const int index = combo->findText(item);
        ASSERT_GE(index, 0) << item.toStdString();
        combo->setCurrentIndex(index);
        // QComboBox emits activated for user interaction only, not for setCurrentIndex, so the
        // signal is raised by hand after the index is set.
        Q_EMIT combo->activated(index);
    }

    std::unique_ptr<LocationPicker> picker;
    std::vector<LocationValue> changes;
};

TEST_F(LocationPickerTest, EachListDependsOnTheOneBefore) {
    EXPECT_EQ(drop("governorate")->items().size(), 27);
    EXPECT_EQ(drop("governorate")->items().value(0), u"القاهرة"_s);
    EXPECT_TRUE(drop("governorate")->combo()->isEnabled());
    EXPECT_EQ(drop("governorate")->selected(), std::nullopt);
    // With no governorate there is nothing to list, so the city starts both disabled and empty,
    // and the district is disabled too.
    EXPECT_FALSE(drop("city")->combo()->isEnabled());
    EXPECT_TRUE(drop("city")->items().isEmpty());
    EXPECT_FALSE(drop("district")->combo()->isEnabled());

    choose("governorate", u"القاهرة"_s);
    EXPECT_EQ(picker->value(), (LocationValue{u"القاهرة"_s, {}, {}}));
    EXPECT_EQ(drop("city")->items().size(), 14);
    EXPECT_TRUE(drop("city")->combo()->isEnabled());
    EXPECT_FALSE(drop("district")->combo()->isEnabled());

    choose("city", u"مدينة نصر"_s);
    EXPECT_EQ(drop("district")->items().size(), 6);
    EXPECT_TRUE(drop("district")->combo()->isEnabled());
    choose("district", u"مكرم عبيد"_s);
    EXPECT_EQ(picker->value(), (LocationValue{u"القاهرة"_s, u"مدينة نصر"_s, u"مكرم عبيد"_s}));

    // Another governorate clears the city and the district.
    choose("governorate", u"الجيزة"_s);
    EXPECT_EQ(picker->value(), (LocationValue{u"الجيزة"_s, {}, {}}));
    EXPECT_EQ(drop("city")->selected(), std::nullopt);
    EXPECT_EQ(drop("city")->items().size(), 9);
    EXPECT_EQ(drop("district")->selected(), std::nullopt);
    EXPECT_FALSE(drop("district")->combo()->isEnabled());

    // A city without districts of its own offers the two names.
    choose("city", u"العياط"_s);
    EXPECT_EQ(drop("district")->items(), (QStringList{u"وسط المدينة"_s, u"أخرى"_s}));
    // Another city clears the district only.
    choose("district", u"أخرى"_s);
    choose("city", u"6 أكتوبر"_s);
    EXPECT_EQ(picker->value(), (LocationValue{u"الجيزة"_s, u"6 أكتوبر"_s, {}}));
    EXPECT_EQ(drop("district")->selected(), std::nullopt);
    // Seven calls to choose gave seven reports: three for the first full address, then one
    // governorate, one city, one district and one more city. Clearing the lower levels therefore
    // belongs to the same report as the choice that caused it and adds none of its own.
    EXPECT_EQ(changes.size(), 7u);
}

TEST_F(LocationPickerTest, AValueOutsideTheListsShowsNothingSelected) {
    struct Case {
        LocationValue value;
        std::optional<QString> governorate, city, district;
        // Whether a list is enabled follows from the value above it being present, not from that
        // value being found. In the first row the city belongs to another governorate, so no city
        // is selected, yet the district list is enabled. The unknown governorate likewise leaves
        // the city enabled.
        bool cityEnabled, districtEnabled;
    };
    const std::vector<Case> cases = {
        {{u"القاهرة"_s, u"العياط"_s, {}}, u"القاهرة"_s, std::nullopt, std::nullopt, true, true},
        {{u"لندن"_s, {}, {}}, std::nullopt, std::nullopt, std::nullopt, true, false},
        {{u"الجيزة"_s, u"العياط"_s, u"مكرم عبيد"_s},
         u"الجيزة"_s,
         u"العياط"_s,
         std::nullopt,
         true,
         true},
        {{u"الجيزة"_s, u"العياط"_s, u"أخرى"_s}, u"الجيزة"_s, u"العياط"_s, u"أخرى"_s, true, true},
        {{}, std::nullopt, std::nullopt, std::nullopt, false, false},
    };
    for (const Case& c : cases) {
        picker->setValue(c.value);
        SCOPED_TRACE(text(c.value.governorate) + " / " + text(c.value.city));
        EXPECT_EQ(drop("governorate")->selected(), c.governorate);
        // An unknown value must leave the combo box at index -1 rather than at its first entry,
        // which would look like a choice.
        EXPECT_EQ(drop("governorate")->combo()->currentIndex() >= 0, c.governorate.has_value());
        EXPECT_EQ(drop("city")->selected(), c.city);
        EXPECT_EQ(drop("district")->selected(), c.district);
        EXPECT_EQ(drop("city")->combo()->isEnabled(), c.cityEnabled);
        EXPECT_EQ(drop("district")->combo()->isEnabled(), c.districtEnabled);
    }
    // Values set from outside are never reported back, not even those that match no entry. A
    // report here would have the form's own update return to it as a user's change.
    EXPECT_TRUE(changes.empty());
}

TEST_F(LocationPickerTest, EveryListMustHoldAChoiceAndTheServerMessagesGoOneLevelUp) {
    // The check marks all three lists at once, including the city and district that are still
    // disabled.
    EXPECT_FALSE(picker->validate());
    for (const char* name : {"governorate", "city", "district"})
        EXPECT_EQ(drop(name)->message(), kChoose) << name;

    // A list filled afresh drops the earlier check's message.
    choose("governorate", u"أسوان"_s);
    EXPECT_EQ(drop("governorate")->message(), std::nullopt);
    EXPECT_EQ(drop("city")->message(), std::nullopt);
    // The second check puts back the city's message, which shows that refilling the list removed
    // the message but not the requirement.
    EXPECT_FALSE(picker->validate());
    EXPECT_EQ(drop("city")->message(), kChoose);
    choose("city", u"إدفو"_s);
    choose("district", u"وسط المدينة"_s);
    EXPECT_TRUE(picker->validate());

    // The server's keys sit one level below the lists: "city" lands on the governorate and "area"
    // on the city. "address" reaches none of the three lists, so the district stays without a
    // message.
    picker->setServerErrors({{u"city"_s, u"المدينة غير مدعومة"_s},
                             {u"area"_s, u"المنطقة مطلوبة"_s},
                             {u"address"_s, u"العنوان قصير"_s}});
    EXPECT_EQ(drop("governorate")->message(), u"المدينة غير مدعومة"_s);
    EXPECT_EQ(drop("city")->message(), u"المنطقة مطلوبة"_s);
    EXPECT_EQ(drop("district")->message(), std::nullopt);
    // An empty map clears the messages set before it, so each call replaces the earlier set
    // instead of adding to it.
    picker->setServerErrors({});
    EXPECT_EQ(drop("governorate")->message(), std::nullopt);
}

// A real district goes in front of the trimmed address with an Arabic comma between them, and
// stands alone when the trimmed address is empty. With no district, or with the catch-all entry
// "أخرى", the address is sent exactly as typed, outer spaces included: "  شارع النيل " keeps all
// three of them.
TEST(LocationValueTest, WithDistrictFoldsTheDistrictIntoTheAddress) {
    struct Case {
        std::optional<QString> district;
        QString address;
        QString sent;
    };
    const std::vector<Case> cases = {
        {u"الزمالك"_s, u"  شارع ٢٦ يوليو  "_s, u"الزمالك، شارع ٢٦ يوليو"_s},
        {u"الزمالك"_s, u"   "_s, u"الزمالك"_s},
        {u"الزمالك"_s, u""_s, u"الزمالك"_s},
        {u"أخرى"_s, u"  شارع النيل "_s, u"  شارع النيل "_s},
        {std::nullopt, u" شارع النيل"_s, u" شارع النيل"_s},
    };
    for (const Case& c : cases) {
        const LocationValue value{u"القاهرة"_s, u"الزمالك"_s, c.district};
        EXPECT_EQ(value.withDistrict(c.address), c.sent) << text(c.district);
    }
}

} // namespace
} // namespace zuvo::test
