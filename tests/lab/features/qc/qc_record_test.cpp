#include "lab/features/qc/qc_run_dialog.h"
#include "tests/lab/features/qc/qc_fixture.h"
#include "ui/src/common/ltr.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>

#include <chrono>
#include <vector>

namespace zuvo::test {
namespace {

using namespace std::chrono_literals;
using lab::lab_qc_screen::newRun;
using lab::lab_qc_screen::RunInput;

// The middle row has no id and is not offered, so position 1 in the form is test 4, not the second
// row here.
const char* kCatalogue = R"({"data":[{"id":3,"name":"CBC"},{"name":"no id"},
    {"id":4,"name":"سكر صائم"}]})";
// An overview without rows is enough here: these tests use the record button and only count how
// often the overview is fetched.
const char* kOverview = R"({"data":[],"out_of_control_tests":[]})";

// Arabic digits read, but the Arabic decimal sign does not: "٢.٥" gives 2.5, while "٠٫٢" as a
// deviation drops the pair and "١٢٫٥" as a reading gives no run at all. A bad reading stops the
// run; a bad mean or deviation only leaves both of them out.
TEST(QcRunBody, SendsRealNumbersAndTheTargetOnlyAsAPairWithADeviationAboveZero) {
    struct Case {
        const char* value;
        const char* mean;
        const char* sd;
        const char* body; // nullptr: the reading does not read, nothing is sent
    };
    const std::vector<Case> cases = {
        // A whole reading still goes as a real number.
        {"5", "", "", R"({"test_id":3,"level":"normal","value":5.0})"},
        {" 12.5 ", "", "", R"({"test_id":3,"level":"normal","value":12.5})"},
        {"١٠٥", "١٠٠", "٢.٥",
         R"({"test_id":3,"level":"normal","value":105.0,"mean":100.0,"sd":2.5})"},
        {"-0.5", "0", "1", R"({"test_id":3,"level":"normal","value":-0.5,"mean":0.0,"sd":1.0})"},
        // A mean without a usable deviation, or the other way round: neither goes.
        {"5", "5", "", R"({"test_id":3,"level":"normal","value":5.0})"},
        {"5", "5", "0", R"({"test_id":3,"level":"normal","value":5.0})"},
        {"5", "5", "-1", R"({"test_id":3,"level":"normal","value":5.0})"},
        {"5", "", "0.2", R"({"test_id":3,"level":"normal","value":5.0})"},
        {"5", "خمسة", "0.2", R"({"test_id":3,"level":"normal","value":5.0})"},
        {"5", "5", "٠٫٢", R"({"test_id":3,"level":"normal","value":5.0})"},
        {"5", "1e1", "1", R"({"test_id":3,"level":"normal","value":5.0})"},
        // Readings that do not read.
        {"", "5", "1", nullptr},
        {"   ", "", "", nullptr},
        {"١٢٫٥", "", "", nullptr},
        {"12,5", "", "", nullptr},
        {"1e3", "", "", nullptr}, // no exponents: plain decimals only
        {"5 mg", "", "", nullptr},
        {"NaN", "", "", nullptr},
        {"inf", "", "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const RunInput input{3, u"normal"_s, QString::fromUtf8(c.value), QString::fromUtf8(c.mean),
                             QString::fromUtf8(c.sd)};
        const std::optional<QcRunInput> run = newRun(input);
        // Leaves before the dereference below, as there is no run to turn into a body.
        if (!c.body) {
            EXPECT_FALSE(run.has_value());
            continue;
        }
        ASSERT_TRUE(run.has_value());
        // Compared as text, since 5 and 5.0 are equal as numbers: only the bytes show that a whole
        // reading goes as a real one. This fixes the order of the keys too.
        EXPECT_EQ(dumpJson(bodyOf(*run)), QByteArray(c.body));
    }
}

class QcRecordTest : public QcFixture {
protected:
    // The same address as overviewPath: a POST records a run and a GET loads the overview, so each
    // count has to name its method.
    static inline const QString recordPath = u"/provider/12/lab-qc"_s;

    // Sets the catalogue before the page opens, so that it is there by the time the record button
    // is pressed.
    void openPage(const char* role = "receptionist") {
        server().on(get, testsPath, Answer::json(json(kCatalogue)));
        open(role, kOverview);
    }
    // Presses "تشغيل ضابط" and waits for the form.
    QDialog* startRecord() {
        // Null when the button cannot be clicked or no form opens, so callers assert the result
        // before using it.
        if (!click(recordButton()))
            return nullptr;
        return openDialog(view.get());
    }
    static QComboBox* choice(QDialog* dialog, const char* name) {
        return findByName<QComboBox>(dialog, QString::fromLatin1(name));
    }
    // Fills the form and presses "تسجيل".
    static bool fill(QDialog* dialog, int test, int level, const QString& value,
                     const QString& mean = {}, const QString& sd = {}) {
        // Both numbers are positions in the lists, not ids: test 1 with level 2 is sent as test_id
        // 4 and "high". The form must be open, with both choices in it.
        choice(dialog, "qcTestChoice")->setCurrentIndex(test);
        choice(dialog, "qcLevelChoice")->setCurrentIndex(level);
        // Empty text is not typed and the field stays as the form made it, which is how the case
        // of an empty reading comes about.
        if (!value.isEmpty() && !typeText(input(dialog, u"value"_s), value))
            return false;
        if (!mean.isEmpty() && !typeText(input(dialog, u"mean"_s), mean))
            return false;
        if (!sd.isEmpty() && !typeText(input(dialog, u"sd"_s), sd))
            return false;
        // True means only that the button was clicked; whether the form accepted the reading shows
        // later, in the message and the requests.
        return click(findByName<QPushButton>(dialog, u"recordButton"_s));
    }
};

TEST_F(QcRecordTest, TheFormOffersTheCatalogueAndTheLevelsStartingAtTheFirstTestAndNormal) {
    openPage();
    QDialog* dialog = startRecord();
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(findByText(dialog, u"تشغيل ضابط جديد"_s), nullptr);
    for (const QString& label :
         {u"التحليل"_s, u"مستوى المادة الضابطة"_s, u"القراءة"_s, u"المتوسط (المدير، لوت جديد)"_s,
          u"الانحراف المعياري"_s, u"رجوع"_s, u"تسجيل"_s})
        EXPECT_NE(findByText(dialog, label), nullptr) << label.toStdString();
    QComboBox* tests = choice(dialog, "qcTestChoice");
    ASSERT_NE(tests, nullptr);
    ASSERT_EQ(tests->count(), 2); // the row without an id is not offered
    EXPECT_EQ(tests->currentIndex(), 0);
    // The item data carries the id that is sent as test_id.
    EXPECT_EQ(tests->itemData(0).toLongLong(), 3);
    EXPECT_EQ(tests->itemData(1).toLongLong(), 4);
    QComboBox* levels = choice(dialog, "qcLevelChoice");
    ASSERT_EQ(levels->count(), 3);
    EXPECT_EQ(levels->itemText(0), u"منخفض"_s);
    EXPECT_EQ(levels->itemText(1), u"طبيعي"_s);
    EXPECT_EQ(levels->itemText(2), u"مرتفع"_s);
    EXPECT_EQ(levels->currentText(), u"طبيعي"_s);
    EXPECT_TRUE(recordButton()->isBusy()); // one form at a time

    // Going back sends nothing.
    ASSERT_TRUE(click(findByName<QPushButton>(dialog, u"backButton"_s)));
    ASSERT_TRUE(recordIdle());
    EXPECT_EQ(count(post, recordPath), 0);
    // The one GET is the first load of the page; a second would mean that going back had reloaded
    // it.
    EXPECT_EQ(count(get, overviewPath), 1);
}

TEST_F(QcRecordTest, ARunIsSentOnceTheListReloadsAndTheVerdictIsShown) {
    openPage();
    // The delay keeps the run on its way long enough for the double click below to land while the
    // button is still busy.
    server().on(post, recordPath,
                Answer::json(json(R"({"data":{"status":"warning","z":2.5}})")).after(300ms));
    QDialog* dialog = startRecord();
    ASSERT_NE(dialog, nullptr);
    // Position 1 is test 4 and level 2 is "high". The Arabic digits and the spaces around 100 must
    // be gone from the body: 105.0, 100.0 and 2.5.
    ASSERT_TRUE(fill(dialog, 1, 2, u"١٠٥"_s, u" 100 "_s, u"٢.٥"_s));
    ASSERT_TRUE(waitUntil([&] { return count(post, recordPath) == 1; }));
    EXPECT_TRUE(recordButton()->isBusy());
    QTest::mouseDClick(recordButton(), Qt::LeftButton);
    ASSERT_TRUE(
        waitUntil([&] { return message() == u"تحذير (انحراف "_s + ltr(u"2.5"_s) + u")."_s; }));
    ASSERT_TRUE(recordIdle());
    // Checked only once the button is idle again, so a second run started by the double click
    // would have been counted.
    EXPECT_EQ(count(post, recordPath), 1);
    EXPECT_EQ(server().requestsTo(post, recordPath).front().body,
              QByteArray(R"({"test_id":4,"level":"high","value":105.0,"mean":100.0,"sd":2.5})"));
    // The reload may reach the server after the message is shown, so it is waited for.
    ASSERT_TRUE(waitUntil([&] { return count(get, overviewPath) == 2; }));
}

// The mean and deviation typed are a usable pair, so the refusal can come only from the reading.
TEST_F(QcRecordTest, AReadingThatDoesNotReadIsRefusedAndNothingIsSent) {
    for (const QString& reading : {u"١٢٫٥"_s, u""_s, u"عالي"_s}) {
        SCOPED_TRACE(reading.toStdString());
        openPage();
        QDialog* dialog = startRecord();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(fill(dialog, 0, 1, reading, u"5"_s, u"1"_s));
        ASSERT_TRUE(waitUntil([&] { return message() == u"اكتب القراءة رقمًا."_s; }));
        ASSERT_TRUE(recordIdle());
        EXPECT_EQ(count(post, recordPath), 0);
        EXPECT_EQ(count(get, overviewPath), 1);
        // Starts the next reading with a new app, no message on the bar and counts at zero. It is
        // done after the last reading as well, because gtest calls TearDown once more when the
        // body ends.
        TearDown();
        app.emplace();
    }
}

// A successful answer reloads the overview even when its data cannot be read and the general error
// is shown, as the run is already recorded. The 422 shows the server's own message and reloads
// nothing.
TEST_F(QcRecordTest, TheAnswerGivesTheVerdictOrAnError) {
    struct Case {
        const char* name;
        Answer answer;
        QString message;
        bool reloads; // the run was recorded
    };
    const QString general = u"حدثت مشكلة. حاول مرة أخرى."_s;
    const std::vector<Case> cases = {
        {"in control", Answer::json(json(R"({"data":{"status":"in_control","z":0.4}})")),
         u"في الحدود (انحراف "_s + ltr(u"0.4"_s) + u")."_s, true},
        {"out of control", Answer::json(json(R"({"data":{"status":"out","z":-3.25}})")),
         u"خارج السيطرة (انحراف "_s + ltr(u"-3.25"_s) + u")."_s, true},
        {"an unknown status, no z", Answer::json(json(R"({"data":{"status":"review"}})")),
         u"review (انحراف )."_s, true},
        {"data is no map", Answer::json(json(R"({"data":[1]})")), general, true},
        {"no data", Answer::json(json(R"({"status":"out","z":3})")), general, true},
        {"the server refuses", Answer::json(json(R"({"message":"القراءة خارج المدى"})"), 422),
         u"القراءة خارج المدى"_s, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openPage();
        server().on(post, recordPath, c.answer);
        QDialog* dialog = startRecord();
        ASSERT_NE(dialog, nullptr);
        // Positions 0 and 0 are test 3 and "low"; with no mean or deviation typed, the body has
        // neither key.
        ASSERT_TRUE(fill(dialog, 0, 0, u"4.8"_s));
        // Waits for any message and compares it afterwards, so a wrong text shows up in the
        // failure instead of as a timeout.
        ASSERT_TRUE(waitUntil([&] { return !message().isEmpty(); }));
        EXPECT_EQ(message(), c.message);
        ASSERT_TRUE(recordIdle());
        EXPECT_EQ(server().requestsTo(post, recordPath).front().body,
                  QByteArray(R"({"test_id":3,"level":"low","value":4.8})"));
        if (c.reloads)
            EXPECT_TRUE(waitUntil([&] { return count(get, overviewPath) == 2; }));
        else
            EXPECT_EQ(count(get, overviewPath), 1);
        TearDown();
        app.emplace();
    }
}

// Rows without an id are not offered, so a catalogue made only of them ends like an empty one,
// with the same message.
TEST_F(QcRecordTest, AnEmptyOrFailedCatalogueOpensNoForm) {
    struct Case {
        const char* name;
        Answer catalogue;
        QString message;
    };
    const std::vector<Case> cases = {
        {"no tests", Answer::json(json(R"({"data":[]})")), u"أضف التحاليل إلى الكتالوج أولًا."_s},
        {"no test with an id", Answer::json(json(R"({"data":[{"name":"CBC"}]})")),
         u"أضف التحاليل إلى الكتالوج أولًا."_s},
        {"the catalogue fails", Answer::json(json(R"({"message":"غير متاح"})"), 503),
         u"غير متاح"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open("owner", kOverview);
        // Set after the page is open, so the case works only if the press itself asks for the
        // catalogue.
        server().on(get, testsPath, c.catalogue);
        ASSERT_TRUE(click(recordButton()));
        ASSERT_TRUE(waitUntil([&] { return !message().isEmpty(); }));
        EXPECT_EQ(message(), c.message);
        // The message is already there, so a short wait is enough to see that no form follows it.
        EXPECT_EQ(openDialog(view.get(), 100ms), nullptr);
        // The button must be released on this path too, although no form was there to close.
        ASSERT_TRUE(recordIdle());
        EXPECT_EQ(count(post, recordPath), 0);
        TearDown();
        app.emplace();
    }
}

} // namespace
} // namespace zuvo::test
