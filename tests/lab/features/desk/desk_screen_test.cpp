/*
 * Drives the desk screen from the first keystroke to the sent order, against a scripted server.
 * Tests fill the widgets, let the hand-driven debounce timers elapse so that a patient lookup goes
 * out, and poll with waitUntil for replies, dialogs and rebuilt forms. They then read back what
 * the server received, by method and path; those counts keep growing through a test, so repeated
 * steps compare against an earlier value. Answers are registered before the step that requests
 * them.
 */
#include "core/src/fmt/fmt.h"
#include "lab/features/companies/lab_companies_screen.h"
#include "lab/features/desk/worklist_screen.h"
#include "tests/lab/features/desk/desk_fixture.h"
#include "tests/support/widgets/widget_helpers.h"
#include "ui/src/common/ltr.h"

#include <QtGui/QAction>
#include <QtTest/QAbstractItemModelTester>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>

#include <chrono>
#include <set>

namespace zuvo::test {
namespace {

using namespace std::chrono_literals;

// Makes n matches with ids 1 to n, each phone being ten fixed digits plus the id: patients(1)
// gives 01000000001. From id 10 on, the phone would have twelve digits instead of eleven.
Json patients(int n) {
    Json rows = Json::array();
    for (int i = 1; i <= n; ++i)
        rows.push_back({{"id", i},
                        {"name", "مريض " + std::to_string(i)},
                        {"phone", "0100000000" + std::to_string(i)}});
    return {{"data", rows}};
}

// Marks a visible chip with + and a hidden one with -. The result is the failure text when a chip
// is not found.
QStringList chips(QWidget* root) {
    QStringList texts;
    for (auto* chip : root->findChildren<QPushButton*>(u"chosenChip"_s))
        texts.append(chip->text() + (chip->isVisible() ? u"+"_s : u"-"_s));
    return texts;
}

class DeskScreenTest : public DeskFixture {
protected:
    // A new patient with a gender and an age, ready to be saved once something is ticked.
    void fillPatient() {
        // An ASSERT that fails here leaves only this helper, so the calling test still goes on to
        // its next line.
        ASSERT_TRUE(typeText(input(u"phone"_s), u"01001234567"_s));
        ASSERT_TRUE(typeText(input(u"name"_s), u"منى علي"_s));
        ASSERT_TRUE(typeText(input(u"age"_s), u"30"_s));
        ASSERT_TRUE(click(named(u"gender-female"_s)));
    }
    // Empty until an order has been sent, so a test can poll has_value() after pressing save and
    // then read the body of the newest order.
    std::optional<Json> lastOrder() {
        const auto sent = server().requestsTo(post, ordersPath);
        return sent.isEmpty() ? std::nullopt : sent.back().json;
    }
    // The same member, signed in, now with role.
    void changeRole(const char* role) {
        // The new /me answer has to be in place before refresh() runs, and the membership is read
        // only afterwards, so that select() is given the one with the new role.
        server().on(get, u"/me"_s, userAnswer(memberUser(role)));
        auto& session = container().notifier(lab::sessionProvider);
        runTask(session.refresh());
        session.select(container().read(lab::sessionProvider).memberships.at(0));
    }
    // The total is a number and the paid amount a string. The answer stands for later saves too,
    // unlike one added with queue(), which is used up first.
    void answerOrders(
        const char* body = R"({"data":{"id":5,"code":"L-5","total":130,"paid_amount":"100"}})") {
        server().on(post, ordersPath, Answer::json(json(body)));
    }
};

// Walks through seven role values. One with no shortcuts also gets no form, a hidden clear button
// and no catalogue request.
TEST_F(DeskScreenTest, EachRoleSeesExactlyItsShortcuts) {
    const std::set<QString> all{u"scan"_s,      u"worklist"_s, u"catalog"_s, u"qc"_s,
                                u"companies"_s, u"panels"_s,   u"shift"_s};
    const struct {
        const char* role;
        std::set<QString> shortcuts;
    } cases[] = {
        {"owner", all},
        {"manager", all},
        {"technician", {u"scan"_s, u"worklist"_s, u"catalog"_s, u"qc"_s, u"shift"_s}},
        {"receptionist", {u"scan"_s, u"shift"_s}},
        {"cashier", {u"scan"_s, u"shift"_s}},
        {"accountant", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.role);
        // Replaces the app, so each role starts with its own session and request counts; the
        // accountant's zero catalogue requests would otherwise include those of the roles before.
        // The override hands the new app the test's timers.
        app.emplace(std::vector<kit::Override>{debounceTimersProvider.overrideWithValue(
            std::shared_ptr<kit::DebounceTimers>(timers))});
        openDesk(c.role);
        auto* screen = desk();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->title(), u"الشباك"_s);
        std::set<QString> shown;
        for (const QString& key : all)
            if (auto* chip = named(key + u"Shortcut"_s); chip && chip->isVisible())
                shown.insert(key);
        EXPECT_EQ(shown, c.shortcuts);
        const bool desk = !c.shortcuts.empty();
        EXPECT_EQ(named<QWidget>(u"deskForm"_s) != nullptr, desk);
        EXPECT_EQ(named(u"clearButton"_s)->isVisible(), desk);
        if (!desk) {
            EXPECT_EQ(count(get, catalogPath), 0);
        }
        // Released here so that neither outlives the app that the next emplace() destroys.
        view.reset();
        router.reset();
    }
}

// A lookup needs at least three characters and 400 ms without typing. Two digits send nothing even
// after 1000 ms; three send nothing at 399 ms and one request at 400. Of the eight matches
// returned, five are listed.
TEST_F(DeskScreenTest, TheLookupWaitsForAPauseAndListsFive) {
    openDesk();
    server().on(get, patientsPath, Answer::json(patients(8)));
    ASSERT_TRUE(typeText(input(u"phone"_s), u"٠١"_s));
    timers->elapse(1000ms);
    EXPECT_EQ(count(get, patientsPath), 0);
    ASSERT_TRUE(typeText(input(u"phone"_s), u"٠١٢"_s));
    timers->elapse(399ms);
    EXPECT_EQ(count(get, patientsPath), 0);
    timers->elapse(1ms);
    ASSERT_TRUE(
        waitUntil([&] { return page()->findChildren<QWidget*>(u"lookupResult"_s).size() == 5; }));
    const auto sent = server().requestsTo(get, patientsPath);
    ASSERT_EQ(sent.size(), 1);
    // Arabic-Indic digits are turned into ASCII before sending: ٠١٢ goes out as 012.
    EXPECT_EQ(sent[0].query, (QList<QPair<QString, QString>>{{u"q"_s, u"012"_s}}));

    // Back under three characters: the list empties, nothing is sent.
    QTest::keyClick(input(u"phone"_s), Qt::Key_Backspace);
    EXPECT_TRUE(page()->findChildren<QWidget*>(u"lookupResult"_s).isEmpty());
    timers->elapse(1000ms);
    EXPECT_EQ(count(get, patientsPath), 1);
}

// Sets up two answers that arrive in the wrong order: the one for 0100 is held back 300 ms, the
// one for 01002 comes at once. elapse() moves only the debounce timers, so the delay runs while
// waitUntil polls.
TEST_F(DeskScreenTest, AnAnswerOvertakenByALaterQueryIsDropped) {
    openDesk();
    Json first = patients(1);
    first["data"][0]["name"] = "قديم";
    Json second = patients(1);
    second["data"][0]["name"] = "جديد";
    server().on(get, patientsPath + u"?q=0100"_s, Answer::json(first).after(300ms));
    server().on(get, patientsPath + u"?q=01002"_s, Answer::json(second));
    ASSERT_TRUE(typeText(input(u"phone"_s), u"0100"_s));
    timers->elapse(400ms);
    // Without this wait the second query could follow before the first had reached the server, and
    // there would be no late answer to drop.
    ASSERT_TRUE(waitUntil([&] { return count(get, patientsPath) == 1; }));
    // keyClicks adds to the text already there, giving 01002, whereas typeText() replaces the
    // field's content.
    QTest::keyClicks(input(u"phone"_s), u"2"_s);
    timers->elapse(400ms);
    ASSERT_TRUE(waitUntil([&] { return label(u"lookupName"_s) == rtl(u"جديد"_s); }));
    // The first answer arrives 300 ms after its query, later than the second: it must not win.
    EXPECT_FALSE(waitUntil([&] { return label(u"lookupName"_s) == rtl(u"قديم"_s); }, 1500ms));

    // Cleared while an answer is on its way: the empty form stays empty.
    server().on(get, patientsPath + u"?q=0100"_s, Answer::json(first).after(200ms));
    ASSERT_TRUE(typeText(input(u"phone"_s), u"0100"_s));
    timers->elapse(400ms);
    // The third lookup, after 0100 and 01002. It has to have left before the form is cleared, or
    // only a pending timer would be tested.
    ASSERT_TRUE(waitUntil([&] { return count(get, patientsPath) == 3; }));
    ASSERT_TRUE(click(named(u"clearButton"_s)));
    EXPECT_FALSE(waitUntil(
        [&] { return !page()->findChildren<QWidget*>(u"lookupResult"_s).isEmpty(); }, 1000ms));
}

TEST_F(DeskScreenTest, ARoleWithoutADeskDropsTheLookupThatWaits) {
    openDesk();
    server().on(get, patientsPath, Answer::json(patients(3)).after(300ms));
    const auto results = [&] { return page()->findChildren<QWidget*>(u"lookupResult"_s).size(); };
    // The role changes at two moments: first while the debounce timer still waits, then after the
    // request has gone out.
    for (const bool onItsWay : {false, true}) {
        SCOPED_TRACE(onItsWay ? "the answer on its way" : "the timer pending");
        // Counts run on across the passes. The first pass sends nothing until its closing lookup
        // for 0101, so the second starts with before at 1 and expects 2.
        const qsizetype before = count(get, patientsPath);
        ASSERT_TRUE(typeText(input(u"phone"_s), u"0100"_s));
        if (onItsWay) {
            timers->elapse(400ms);
            ASSERT_TRUE(waitUntil([&] { return count(get, patientsPath) == before + 1; }));
        }
        changeRole("accountant");
        ASSERT_TRUE(waitUntil([&] { return named<QWidget>(u"deskClosed"_s) != nullptr; }));
        // The timer has to be cancelled, not just ignored when it fires. On the second pass it has
        // already fired.
        EXPECT_EQ(timers->pending(), 0);
        timers->elapse(1000ms);
        // The answer has no form to go into any more.
        EXPECT_FALSE(waitUntil([&] { return results() > 0; }, 600ms));
        EXPECT_EQ(count(get, patientsPath), before + (onItsWay ? 1 : 0));

        // Back at the desk, a new form looks up as before.
        changeRole("receptionist");
        ASSERT_TRUE(waitUntil([&] { return named<QWidget>(u"catalogList"_s) != nullptr; }));
        EXPECT_EQ(results(), 0);
        ASSERT_TRUE(typeText(input(u"phone"_s), u"0101"_s));
        timers->elapse(400ms);
        ASSERT_TRUE(waitUntil([&] { return results() == 3; }));
    }
}

TEST_F(DeskScreenTest, APickedPatientIsShownAndClosingBringsTheFieldsBack) {
    openDesk();
    Json answer = patients(1);
    answer["data"][0]["age"] = 30;
    answer["data"][0]["has_app"] = true;
    server().on(get, patientsPath, Answer::json(answer));
    ASSERT_TRUE(typeText(input(u"name"_s), u"مريض"_s));
    timers->elapse(400ms);
    ASSERT_TRUE(waitUntil([&] { return named<QWidget>(u"lookupResult"_s) != nullptr; }));
    ASSERT_TRUE(click(named(u"lookupResult"_s)));
    EXPECT_TRUE(named<QWidget>(u"pickedPatient"_s)->isVisible());
    EXPECT_EQ(label(u"pickedName"_s), rtl(u"مريض 1"_s));
    EXPECT_EQ(label(u"pickedSubtitle"_s), ltr(u"01000000001"_s) + u" · 30 سنة · عنده التطبيق"_s);
    // Picking hides the fields but keeps them, so the name typed before is still there after
    // unpicking.
    EXPECT_FALSE(input(u"name"_s)->isVisible());

    // A picked patient skips the name check and the question, and is sent by id.
    answerOrders();
    ASSERT_TRUE(tick(u"CBC"_s));
    ASSERT_TRUE(click(named(u"saveButton"_s)));
    ASSERT_TRUE(waitUntil([&] { return lastOrder().has_value(); }));
    // The expected prefix is exactly 30 characters long. Comparing only that much shows that the
    // body starts with the patient's id, with no name or phone in front, and leaves the rest of
    // the order open.
    EXPECT_EQ(lastOrder()->dump().substr(0, 30), std::string(R"({"patient_id":1,"test_ids":[1])"));
    QDialog* saved = openDialog(view.get());
    ASSERT_NE(saved, nullptr);
    ASSERT_TRUE(click(findByName<QPushButton>(saved, u"newPatientButton"_s)));

    ASSERT_TRUE(typeText(input(u"name"_s), u"مريض"_s));
    timers->elapse(400ms);
    ASSERT_TRUE(waitUntil([&] { return named<QWidget>(u"lookupResult"_s) != nullptr; }));
    ASSERT_TRUE(click(named(u"lookupResult"_s)));
    ASSERT_TRUE(click(named(u"unpickButton"_s)));
    EXPECT_TRUE(input(u"name"_s)->isVisible());
    EXPECT_EQ(input(u"name"_s)->text(), u"مريض"_s);
}

TEST_F(DeskScreenTest, TicksTotalsChipsAndThePayAllButton) {
    openDesk();
    auto* list = named<lab::CatalogList>(u"catalogList"_s);
    // Watches the model from here on and aborts the test on an inconsistent signal or index while
    // rows are filtered and ticked.
    QAbstractItemModelTester tester(list->rows(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(list->rows()->rowCount(), 4);
    EXPECT_EQ(list->rows()->record(0).name, u"باقة الكلى"_s); // panels first
    // tick() returns false when no row has that name. True means only that the row was found:
    // Vitamin D returns true, yet the title below counts 2, not 3.
    EXPECT_FALSE(tick(u"nothing"_s));
    ASSERT_TRUE(tick(u"Vitamin D"_s)); // no price: cannot be ticked
    ASSERT_TRUE(tick(u"سكر صائم"_s));
    ASSERT_TRUE(tick(u"CBC"_s));
    EXPECT_EQ(label(u"testsTitle"_s), u"التحاليل (2)"_s);
    ASSERT_TRUE(typeText(input(u"discount"_s), u"20"_s));
    // The two ticked tests come to 150; less the discount of 20 that leaves 130.
    EXPECT_EQ(label(u"totalLine"_s), u"الإجمالي "_s + Fmt::money(130));

    // The search looks in names, codes and aliases.
    ASSERT_TRUE(typeText(input(u"search"_s), u" SUGAR "_s));
    // The match ignores case and surrounding spaces. The row's name is Arabic, so SUGAR finds it
    // through its code or an alias.
    ASSERT_EQ(list->rows()->rowCount(), 1);
    EXPECT_EQ(list->rows()->record(0).name, u"سكر صائم"_s);
    ASSERT_TRUE(typeText(input(u"search"_s), u"hem"_s));
    ASSERT_EQ(list->rows()->rowCount(), 1);
    ASSERT_TRUE(typeText(input(u"search"_s), QString()));

    // A company: its discount and cover, no discount field.
    auto* company = named<QComboBox>(u"companyChoice"_s);
    ASSERT_EQ(company->count(), 3);
    company->setCurrentIndex(1);
    // Qt emits activated only when the user picks an entry, so the test emits it after setting the
    // index for the form to take the choice.
    Q_EMIT company->activated(1);
    EXPECT_EQ(label(u"totalLine"_s), u"على المريض "_s + Fmt::money(27));
    EXPECT_FALSE(named<QWidget>(u"discount"_s)->isVisible());
    EXPECT_TRUE(named<QWidget>(u"memberNo"_s)->isVisible());
    // Pay-all is an action inside the paid field, so it is looked for there and triggered
    // directly. It writes the patient's share, 27, with two decimals.
    auto* all = input(u"paid"_s)->findChild<QAction*>(u"payAllButton"_s);
    ASSERT_NE(all, nullptr);
    all->trigger();
    EXPECT_EQ(input(u"paid"_s)->text(), u"27.00"_s);

    // The panel and the test share id 1: removing the test's chip keeps the panel.
    ASSERT_TRUE(tick(u"باقة الكلى"_s));
    EXPECT_EQ(label(u"testsTitle"_s), u"التحاليل (3)"_s);
    QPushButton* cbc = nullptr;
    for (auto* chip : page()->findChildren<QPushButton*>(u"chosenChip"_s))
        if (chip->text() == rtl(u"CBC"_s))
            cbc = chip;
    ASSERT_NE(cbc, nullptr) << chips(page()).join(u'|').toStdString();
    ASSERT_TRUE(click(cbc));
    ASSERT_TRUE(waitUntil([&] { return label(u"testsTitle"_s) == u"التحاليل (2)"_s; }));
    QStringList chips;
    for (auto* chip : page()->findChildren<QPushButton*>(u"chosenChip"_s))
        chips.append(chip->text());
    EXPECT_EQ(chips, (QStringList{rtl(u"باقة الكلى"_s), rtl(u"سكر صائم"_s)}));
}

TEST_F(DeskScreenTest, AFailedCatalogueOffersARetryAndTheFormComesWithIt) {
    // The queued failure is used up by the first load; the standing answer then serves the retry.
    // That makes two catalogue requests, and no form until the second one succeeds.
    server().queue(get, catalogPath, Answer::json(json(R"({"message":"تعذر التحميل"})"), 500));
    server().on(get, catalogPath, Answer::json(json(kCatalog)));
    openDesk("receptionist", nullptr);
    ASSERT_TRUE(waitUntil([&] { return named<QWidget>(u"errorRetry"_s) != nullptr; }));
    EXPECT_EQ(named<QWidget>(u"deskForm"_s), nullptr);
    ASSERT_TRUE(click(named(u"retryButton"_s)));
    ASSERT_TRUE(waitUntil([&] { return named<QWidget>(u"catalogList"_s) != nullptr; }));
    EXPECT_EQ(count(get, catalogPath), 2);
}

// A grade belongs to the company it was chosen for. Index 1 is company 7, whose grade box is named
// grade-7; moving on to index 2, company 8, has to leave company_grade out of the body altogether.
TEST_F(DeskScreenTest, AnotherCompanySendsNoGradeOfTheFirst) {
    openDesk();
    answerOrders();
    ASSERT_TRUE(tick(u"CBC"_s));
    fillPatient();
    auto* company = named<QComboBox>(u"companyChoice"_s);
    company->setCurrentIndex(1);
    Q_EMIT company->activated(1);
    auto* grade = named<QComboBox>(u"grade-7"_s);
    ASSERT_NE(grade, nullptr);
    grade->setCurrentIndex(0);
    Q_EMIT grade->activated(0);
    company->setCurrentIndex(2);
    Q_EMIT company->activated(2);
    ASSERT_TRUE(click(named(u"saveButton"_s)));
    ASSERT_TRUE(waitUntil([&] { return lastOrder().has_value(); }));
    EXPECT_EQ(lastOrder()->at("company_id"), 8);
    EXPECT_FALSE(lastOrder()->contains("company_grade"));
}

// With nothing chosen the name is missing as well, yet the message is about the tests, so that
// check comes before the one for the name. The other cases tick CBC to get past it.
TEST_F(DeskScreenTest, TheChecksRunInTheirOrderAndStopTheSave) {
    openDesk();
    answerOrders();
    const struct {
        const char* what;
        std::function<void()> fill;
        QString message;
    } cases[] = {
        {"nothing chosen", [] {}, u"اختر تحليلًا واحدًا على الأقل."_s},
        {"one-letter name",
         [&] {
             tick(u"CBC"_s);
             typeText(input(u"phone"_s), u"010"_s);
             typeText(input(u"name"_s), u"م"_s);
         },
         u"اكتب اسم المريض وموبايله."_s},
        {"extras problem",
         [&] {
             tick(u"CBC"_s);
             fillPatient();
             // textEdited stands for typing and is not sent when text is set from code, so it is
             // emitted by hand to reach the form.
             named<FormField>(u"email"_s)->setText(u"mona"_s);
             Q_EMIT named<FormField>(u"email"_s)->input()->textEdited(u"mona"_s);
         },
         u"البريد الإلكتروني غير صحيح."_s},
        {"paid with a letter",
         [&] {
             tick(u"CBC"_s);
             fillPatient();
             typeText(input(u"paid"_s), u"12x"_s);
         },
         u"توجد خانة أرقام مكتوبة بشكل غير صحيح."_s},
        {"decimal age",
         [&] {
             tick(u"CBC"_s);
             fillPatient();
             typeText(input(u"age"_s), u"2.5"_s);
         },
         u"اكتب السن رقمًا صحيحًا."_s},
        {"a bad discount hidden by a company",
         [&] {
             tick(u"CBC"_s);
             fillPatient();
             // Typed before the company hides the field. Text that is no number still stops the
             // save, while a valid hidden discount is simply dropped, as the test of the body
             // shows.
             typeText(input(u"discount"_s), u"abc"_s);
             auto* company = named<QComboBox>(u"companyChoice"_s);
             company->setCurrentIndex(2);
             Q_EMIT company->activated(2);
         },
         u"توجد خانة أرقام مكتوبة بشكل غير صحيح."_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        desk()->clear();
        c.fill();
        ASSERT_TRUE(click(named(u"saveButton"_s)));
        // Two cases expect the same number message, but another case stands between them, so a
        // message left over from the case before cannot pass for the new one.
        EXPECT_TRUE(waitUntil([&] { return message() == c.message; }));
        EXPECT_EQ(openDialog(view.get(), 50ms), nullptr);
        EXPECT_EQ(count(post, ordersPath), 0);
    }
}

// One gap is enough for the question: the age is given here and only the gender is missing.
TEST_F(DeskScreenTest, WithoutAgeOrGenderTheSaveAsksFirst) {
    openDesk();
    answerOrders();
    ASSERT_TRUE(tick(u"CBC"_s));
    ASSERT_TRUE(typeText(input(u"phone"_s), u"010"_s));
    ASSERT_TRUE(typeText(input(u"name"_s), u"منى"_s));
    ASSERT_TRUE(typeText(input(u"age"_s), u"30"_s));
    ASSERT_TRUE(click(named(u"saveButton"_s)));
    QDialog* ask = openDialog(view.get());
    ASSERT_NE(ask, nullptr);
    EXPECT_NE(findByText<QLabel>(ask, u"بدون سن أو نوع؟"_s), nullptr);
    ASSERT_TRUE(click(findByText<QPushButton>(ask, u"رجوع"_s)));
    // Going back leaves the save busy for a moment; pressing again before it is idle would be
    // ignored.
    ASSERT_TRUE(waitUntil([&] { return !named<BusyButton>(u"saveButton"_s)->isBusy(); }));
    EXPECT_EQ(count(post, ordersPath), 0);

    ASSERT_TRUE(click(named(u"saveButton"_s)));
    ask = openDialog(view.get());
    ASSERT_NE(ask, nullptr);
    ASSERT_TRUE(click(findByText<QPushButton>(ask, u"متابعة على أي حال"_s)));
    ASSERT_TRUE(waitUntil([&] { return count(post, ordersPath) == 1; }));
}

// The body is compared as text, so the order of the keys counts and not just their values. Typed
// spaces are trimmed, and Arabic-Indic digits become ASCII or numbers: ٣٠ is sent as 30 and ١٢٠ as
// 120.0.
TEST_F(DeskScreenTest, TheBodyKeepsItsKeyOrderWithACompany) {
    openDesk();
    answerOrders();
    // clear() makes a new reference from the clock, so the clock is set first. The part after the
    // dash is not known beforehand, so ref is read here and spliced into the expected body.
    clock->set(QDateTime(QDate(2026, 1, 1), QTime(8, 0)));
    desk()->clear();
    const QString ref = desk()->clientRef();
    EXPECT_TRUE(ref.startsWith(QString::number(clock->microsSinceEpoch()) + u'-'));
    // Ids are sent in the order of ticking, tests and panels apart: tests 2 and 1 give [2,1], and
    // the panel ticked between them goes to panel_ids.
    ASSERT_TRUE(tick(u"سكر صائم"_s));
    ASSERT_TRUE(tick(u"باقة الكلى"_s));
    ASSERT_TRUE(tick(u"CBC"_s));
    ASSERT_TRUE(typeText(input(u"phone"_s), u" ٠١٠٠١٢٣٤٥٦٧ "_s));
    ASSERT_TRUE(typeText(input(u"name"_s), u" منى علي "_s));
    ASSERT_TRUE(typeText(input(u"age"_s), u"٣٠"_s));
    ASSERT_TRUE(click(named(u"gender-female"_s)));
    ASSERT_TRUE(typeText(input(u"referredBy"_s), u" د. أحمد "_s));
    ASSERT_TRUE(typeText(input(u"discount"_s), u"5"_s)); // hidden and dropped with the company
    auto* company = named<QComboBox>(u"companyChoice"_s);
    company->setCurrentIndex(1);
    Q_EMIT company->activated(1);
    ASSERT_TRUE(typeText(input(u"memberNo"_s), u" M-77 "_s));
    auto* grade = named<QComboBox>(u"grade-7"_s);
    ASSERT_NE(grade, nullptr);
    grade->setCurrentIndex(0);
    Q_EMIT grade->activated(0);
    ASSERT_TRUE(click(named(u"referralLetter"_s)));
    ASSERT_TRUE(typeText(input(u"paid"_s), u"١٢٠"_s));
    ASSERT_TRUE(click(named(u"method-wallet"_s)));
    ASSERT_TRUE(click(named(u"saveButton"_s)));
    ASSERT_TRUE(waitUntil([&] { return lastOrder().has_value(); }));
    // age_unit and result_delivery are never set in this test, so years and pickup are the form's
    // defaults. They follow client_ref, together with the grade and the letter.
    const std::string expected =
        R"({"name":"منى علي","phone":"01001234567","gender":"female","age":30,"test_ids":[2,1],)"
        R"("panel_ids":[1],"company_id":7,"member_no":"M-77","paid":120.0,"method":"wallet",)"
        R"("referred_by":"د. أحمد","client_ref":")" +
        ref.toStdString() +
        R"(","age_unit":"years","result_delivery":"pickup","company_grade":"A","referral_letter":true})";
    EXPECT_EQ(lastOrder()->dump(), expected);
}

TEST_F(DeskScreenTest, ASavedOrderClearsTheFormAndOffersItsReceipt) {
    openDesk();
    // A failure first: the form keeps everything, the retry sends the same reference.
    server().queue(post, ordersPath, Answer::json(json(R"({"message":"السيرفر مشغول"})"), 500));
    answerOrders();
    server().on(post, u"/provider/12/orders/5/receipt-link"_s,
                Answer::json(json(R"({"url":"https://print.example/r/5"})")));
    ASSERT_TRUE(tick(u"CBC"_s));
    fillPatient();
    ASSERT_TRUE(click(named(u"method-card"_s)));
    const QString ref = desk()->clientRef();
    ASSERT_TRUE(click(named(u"saveButton"_s)));
    ASSERT_TRUE(waitUntil([&] { return message() == u"السيرفر مشغول"_s; }));
    EXPECT_EQ(input(u"name"_s)->text(), u"منى علي"_s);
    ASSERT_TRUE(waitUntil([&] { return !named<BusyButton>(u"saveButton"_s)->isBusy(); }));

    // Takes the place of the immediate answer; the 300 ms keep the save in flight long enough to
    // see the button busy and press it again.
    server().on(
        post, ordersPath,
        Answer::json(json(R"({"data":{"id":5,"code":"L-5","total":130,"paid_amount":"100"}})"))
            .after(300ms));
    ASSERT_TRUE(click(named(u"saveButton"_s)));
    // Busy while it sends: more presses send nothing more.
    auto* save = named<BusyButton>(u"saveButton"_s);
    EXPECT_TRUE(save->isBusy());
    QTest::mouseClick(save, Qt::LeftButton);
    QDialog* saved = openDialog(view.get(), 3s);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(count(post, ordersPath), 2);
    const auto sent = server().requestsTo(post, ordersPath);
    EXPECT_EQ(sent[0].json->at("client_ref"), sent[1].json->at("client_ref"));
    EXPECT_EQ(QString::fromStdString(sent[1].json->at("client_ref").get<std::string>()), ref);
    EXPECT_NE(findByText<QLabel>(saved, u"سُجِّل "_s + ltr(u"L-5"_s)), nullptr);
    EXPECT_EQ(findByName<QLabel>(saved, u"savedAmounts"_s)->text(),
              u"الإجمالي "_s + ltr(u"130"_s) + u" ج · المدفوع "_s + ltr(u"100"_s) + u" ج"_s);
    // Cleared beneath the dialog, with a new reference; the method stays.
    EXPECT_TRUE(input(u"name"_s)->text().isEmpty());
    EXPECT_EQ(label(u"testsTitle"_s), u"التحاليل (0)"_s);
    EXPECT_NE(desk()->clientRef(), ref);
    EXPECT_TRUE(named(u"method-card"_s)->isChecked());
    EXPECT_TRUE(save->isBusy()); // until the dialog is closed

    ASSERT_TRUE(click(findByName<QPushButton>(saved, u"printReceiptButton"_s)));
    ASSERT_TRUE(waitUntil([&] { return opener->opened.size() == 1; }));
    EXPECT_EQ(opener->opened[0], QUrl(u"https://print.example/r/5"_s));
    EXPECT_TRUE(saved->isVisible());
    // A link that is not a web page is never opened.
    server().on(post, u"/provider/12/orders/5/receipt-link"_s,
                Answer::json(json(R"({"url":"file:///etc/passwd"})")));
    ASSERT_TRUE(waitUntil(
        [&] { return findByName<QPushButton>(saved, u"printReceiptButton"_s)->isEnabled(); }));
    ASSERT_TRUE(click(findByName<QPushButton>(saved, u"printReceiptButton"_s)));
    ASSERT_TRUE(
        waitUntil([&] { return count(post, u"/provider/12/orders/5/receipt-link"_s) == 2; }));
    // Only when the button is enabled again has the second link been handled; checking earlier
    // would pass merely because the answer had not come yet.
    ASSERT_TRUE(waitUntil(
        [&] { return findByName<QPushButton>(saved, u"printReceiptButton"_s)->isEnabled(); }));
    EXPECT_EQ(opener->opened.size(), 1);

    ASSERT_TRUE(click(findByName<QPushButton>(saved, u"openOrderButton"_s)));
    ASSERT_TRUE(waitUntil([&] { return router->location() == u"/orders/5"_s; }));
}

TEST_F(DeskScreenTest, TheFormStaysUnderPushedPagesAndTheScanOpensResults) {
    openDesk("owner");
    ASSERT_TRUE(tick(u"CBC"_s));
    ASSERT_TRUE(typeText(input(u"name"_s), u"منى"_s));
    server().on(get, u"/provider/12/shift"_s, Answer::json(json(R"({"data":null})")));
    server().on(get, u"/provider/12/shifts"_s, Answer::json(json(R"({"data":[]})")));
    ASSERT_TRUE(click(named(u"shiftShortcut"_s)));
    ASSERT_TRUE(waitUntil([&] { return page() && page()->objectName() == u"shiftScreen"_s; }));
    router->pop();
    ASSERT_TRUE(waitUntil([&] { return desk() != nullptr; }));
    EXPECT_EQ(input(u"name"_s)->text(), u"منى"_s);
    EXPECT_EQ(label(u"testsTitle"_s), u"التحاليل (1)"_s);
    // Coming back shows the form kept underneath; a rebuilt one would have fetched the catalogue a
    // second time.
    EXPECT_EQ(count(get, catalogPath), 1);

    server().on(get, u"/provider/12/lab-worklist"_s, Answer::json(json(R"({"data":[]})")));
    ASSERT_TRUE(click(named(u"worklistShortcut"_s)));
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<lab::WorklistScreen*>(page()) != nullptr; }));
    router->pop();
    ASSERT_TRUE(waitUntil([&] { return desk() != nullptr; }));

    ASSERT_TRUE(click(named(u"catalogShortcut"_s)));
    ASSERT_TRUE(waitUntil([&] { return router->location() == u"/lab-tests"_s; }));
    router->pop();
    ASSERT_TRUE(waitUntil([&] { return desk() != nullptr; }));

    ASSERT_TRUE(click(named(u"qcShortcut"_s)));
    ASSERT_TRUE(waitUntil([&] { return router->location() == u"/lab-qc"_s; }));
    router->pop();
    ASSERT_TRUE(waitUntil([&] { return desk() != nullptr; }));

    ASSERT_TRUE(click(named(u"companiesShortcut"_s)));
    ASSERT_TRUE(
        waitUntil([&] { return qobject_cast<lab::LabCompaniesScreen*>(page()) != nullptr; }));
    router->pop();
    ASSERT_TRUE(waitUntil([&] { return desk() != nullptr; }));

    server().on(get, u"/provider/12/lab-samples/find"_s,
                Answer::json(json(R"({"data":{"order_id":44}})")));
    ASSERT_TRUE(click(named(u"scanShortcut"_s)));
    QDialog* scan = openDialog(view.get());
    ASSERT_NE(scan, nullptr);
    // The code is trimmed before it is sent, so the query below carries S-9; the order_id 44 in
    // the answer makes the page /lab-results/44.
    ASSERT_TRUE(typeText(scan->findChild<QLineEdit*>(), u" S-9 "_s));
    ASSERT_TRUE(click(findByName<QPushButton>(scan, u"doneButton"_s)));
    ASSERT_TRUE(waitUntil([&] { return router->location() == u"/lab-results/44"_s; }));
    EXPECT_EQ(server().requestsTo(get, u"/provider/12/lab-samples/find"_s)[0].query,
              (QList<QPair<QString, QString>>{{u"code"_s, u"S-9"_s}}));

    // An answer without the order's id opens nothing and says so.
    router->pop();
    ASSERT_TRUE(waitUntil([&] { return desk() != nullptr; }));
    server().on(get, u"/provider/12/lab-samples/find"_s, Answer::json(json(R"({"data":{}})")));
    ASSERT_TRUE(click(named(u"scanShortcut"_s)));
    scan = openDialog(view.get());
    ASSERT_NE(scan, nullptr);
    ASSERT_TRUE(typeText(scan->findChild<QLineEdit*>(), u"S-10"_s));
    ASSERT_TRUE(click(findByName<QPushButton>(scan, u"doneButton"_s)));
    ASSERT_TRUE(waitUntil([&] { return message() == u"حدثت مشكلة. حاول مرة أخرى."_s; }));
    EXPECT_EQ(router->location(), u"/"_s);
}

} // namespace
} // namespace zuvo::test
