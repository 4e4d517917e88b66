/*
 * Drives the lab's companies page as a user would, by pressing cards, tabs and dialog buttons, and
 * judges it by what it shows and by which requests reach the test server. A test first registers
 * the server's answers, then opens the page, acts, and waits for a condition before it counts
 * requests, since loading and saving run asynchronously. Request counts are the main evidence: a
 * second GET of the list means a reload, and an unchanged count means that nothing was sent. Tests
 * that loop over cases discard the app after each round and build another, so counts start again
 * from zero.
 */
#include "core/src/fmt/fmt.h"
#include "core/src/providers_screens.h"
#include "lab/features/companies/companies_data.h"
#include "tests/lab/features/companies/companies_fixture.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/ltr.h"
#include "ui/src/common/screen_page.h"

#include <QtTest/QTest>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QVBoxLayout>

#include <chrono>
#include <vector>

namespace zuvo::test {
namespace {

using namespace std::chrono_literals;

// Three records, which between them cover the forms a value may take: a number, a number in text,
// text that is no number, and a missing balance. Tests address cards by position and rely on this
// order: 0 is company 7, 1 is company 8 and 2 is company 9.
const char* twoCompanies = R"({"data":[
    {"id":7,"name":"مصر للتأمين","discount_percent":10,"cover_percent":80,"balance":"250"},
    {"id":8,"name":"Nile Care","discount_percent":"12.5","cover_percent":100.0,"balance":"كثير"},
    {"id":9,"name":"بلا رصيد","discount_percent":0,"cover_percent":50}]})";

// Adds the steps these tests share to the companies fixture. The helpers report failure through
// their result (null or false) rather than asserting, so the caller has to wrap them in an ASSERT
// to stop at the right place.
class LabCompaniesScreenTest : public CompaniesFixture {
protected:
    // Null whenever the current page is another one, such as a company's statement, so it also
    // serves to wait for the return to the list.
    lab::LabCompaniesScreen* screen() const {
        return qobject_cast<lab::LabCompaniesScreen*>(page());
    }
    // Presses the floating button, or the edit button of the company card at index.
    QDialog* startEdit(std::optional<int> card = std::nullopt) {
        // A press that fails gives null at once, without waiting for a dialog that cannot come.
        if (card ? !pressEdit(*card) : !click(addButton()))
            return nullptr;
        return openDialog(view.get());
    }
    bool idle() {
        // The cards are read again on every poll, because a reload may replace them or change
        // their number while this waits. A missing floating button counts as not idle, so a page
        // that is not there cannot pass for a settled one.
        return waitUntil([&] {
            if (!addButton() || addButton()->isBusy())
                return false;
            for (int place = 0; place < int(companies().size()); ++place)
                if (editBusy(place))
                    return false;
            return true;
        });
    }
    // Each text replaces what the field held: an empty cover typed over the opening 100 is sent as
    // 0.0. Typing stops at the first field that fails.
    bool fill(QDialog* dialog, const QString& name, const QString& discount, const QString& cover) {
        return typeText(input(dialog, u"name"_s), name) &&
               typeText(input(dialog, u"discount_percent"_s), discount) &&
               typeText(input(dialog, u"cover_percent"_s), cover);
    }
};

TEST_F(LabCompaniesScreenTest, TheCompaniesTabComesFirstWithOneCardPerCompanyInOrder) {
    answer(companiesPath, twoCompanies);
    openCompanies();
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(screen()->title(), u"الشركات والتحويلات"_s);
    QTabBar* tabs = screen()->tabBar();
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), u"الشركات"_s);
    EXPECT_EQ(tabs->tabText(1), u"المحوّلين"_s);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(count(get, referralsPath), 0); // a tab loads when it is first shown

    EXPECT_EQ(companyNames(),
              (QStringList{rtl(u"مصر للتأمين"_s), rtl(u"Nile Care"_s), rtl(u"بلا رصيد"_s)}));
    // Percentages as the server sends them; a balance in text reads as its number, one that is
    // no number (or none) as 0.
    QStringList terms;
    // The lines of all cards go into one list, so a card with an extra or a missing line fails the
    // comparison as well.
    for (const OfficeRow& row : companies())
        terms += row.lines;
    EXPECT_EQ(terms, (QStringList{u"خصم 10% · تدفع 80% · عليها "_s + Fmt::money(250),
                                  u"خصم 12.5% · تدفع 100.0% · عليها "_s + Fmt::money(0),
                                  u"خصم 0% · تدفع 50% · عليها "_s + Fmt::money(0)}));
    for (const OfficeRow& row : companies()) {
        // An ASSERT, because first() on an empty list is undefined behaviour.
        ASSERT_EQ(row.buttons.size(), 1);
        EXPECT_EQ(row.buttons.first().name, u"تعديل"_s);
    }
    // The expected balances above are built with Fmt::money itself, so this literal is what pins
    // the format down.
    EXPECT_EQ(Fmt::money(250), u"٢٥٠ ج.م"_s);
    EXPECT_TRUE(texts(u"companiesHint"_s).isEmpty());

    // Room under the last card for the floating button.
    auto* list = named<BodyColumn>(u"companiesList"_s);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->column()->contentsMargins().bottom(), ScreenPage::kFloatingRoom);
}

TEST_F(LabCompaniesScreenTest, AnEmptyListShowsItsCentredText) {
    answer(companiesPath, R"({"data":[]})");
    openCompanies();
    EXPECT_EQ(texts(u"companiesHint"_s), QStringList{u"أضف الشركات التي ترسل لك مرضى بسعر خاص."_s});
    EXPECT_TRUE(named<QLabel>(u"companiesHint"_s)->alignment().testFlag(Qt::AlignHCenter));
    // With no companies there is no row container at all, rather than an empty one.
    EXPECT_EQ(companyRows(), nullptr);
}

TEST_F(LabCompaniesScreenTest, TheReferrersTabShowsItsNoteThenOneCardPerReferrer) {
    answer(companiesPath, R"({"data":[]})");
    answer(referralsPath, R"({"data":[
        {"name":"د. سامي","patients":12,"orders":15,"total":"3400.5"},
        {"name":"Dr. Adel","patients":"3","orders":3,"total":"غير معروف"}]})");
    openCompanies();
    screen()->tabBar()->setCurrentIndex(1);
    // The referrers are requested only on the switch above, so their list has to be waited for.
    ASSERT_TRUE(waitUntil([&] { return loaded(u"referrersList"_s); }));
    EXPECT_EQ(count(get, referralsPath), 1);
    auto* note = named<QLabel>(u"referrersNote"_s);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), u"منذ أول الشهر. أعداد فقط، دون حساب عمولات."_s);
    auto* list = named<BodyColumn>(u"referrersList"_s);
    EXPECT_EQ(list->column()->itemAt(0)->widget(), note); // the first line
    EXPECT_EQ(texts(u"referrerName"_s), (QStringList{rtl(u"د. سامي"_s), rtl(u"Dr. Adel"_s)}));
    // Counts read the same whether they come as text or as numbers: "3" patients and 3 orders both
    // show as 3.
    EXPECT_EQ(texts(u"referrerCounts"_s),
              (QStringList{u"12 مريض · 15 طلب"_s, u"3 مريض · 3 طلب"_s}));
    // The same rule as for balances: the text "3400.5" counts as 3400.5, and text that is no
    // number as 0.
    EXPECT_EQ(texts(u"referrerTotal"_s), (QStringList{Fmt::money(3400.5), Fmt::money(0)}));
    // The tab has no actions of its own; the floating button stays.
    EXPECT_EQ(companyRows(), nullptr);
    EXPECT_TRUE(addButton()->isVisible());
    EXPECT_EQ(addButton()->label(), u"شركة"_s);
    EXPECT_EQ(list->column()->contentsMargins().bottom(), ScreenPage::kFloatingRoom);

    // Back and forth: each tab keeps what it loaded.
    screen()->tabBar()->setCurrentIndex(0);
    screen()->tabBar()->setCurrentIndex(1);
    EXPECT_EQ(count(get, referralsPath), 1);
    EXPECT_EQ(count(get, companiesPath), 1);
}

// The dialog of a new or an existing company: its title and first values, and the exact body it
// sends. Percentages go as real numbers (10.0), an empty one as 0.0.
TEST_F(LabCompaniesScreenTest, TheCompanyDialogSendsTheTermsAsRealNumbersInKeyOrder) {
    struct Case {
        const char* name;
        std::optional<int> card; // none: the floating button
        QStringList opensWith;   // title, name, discount, cover
        QStringList typed;       // name, discount, cover; empty: left as they open
        QString method;
        QString path;
        const char* body;
    };
    // Traced through the second case: the name loses its outer spaces, " ١٠ " becomes 10.0 and
    // "٨٠" becomes 80.0. In the fourth, "٩٠.٥" with an ordinary point becomes 90.5. The fourth
    // also shows that the field opens with "100.0", the server's own spelling, not a tidied 100.
    const std::vector<Case> cases = {
        {"a new company keeps its first terms",
         std::nullopt,
         {u"شركة جديدة"_s, u""_s, u"0"_s, u"100"_s},
         {},
         post,
         companiesPath,
         R"({"name":"","discount_percent":0.0,"cover_percent":100.0})"},
        {"Arabic-Indic digits and spaces",
         std::nullopt,
         {u"شركة جديدة"_s, u""_s, u"0"_s, u"100"_s},
         {u"  مصر للتأمين "_s, u" ١٠ "_s, u"٨٠"_s},
         post,
         companiesPath,
         R"({"name":"مصر للتأمين","discount_percent":10.0,"cover_percent":80.0})"},
        {"fractions and empty percentages",
         std::nullopt,
         {u"شركة جديدة"_s, u""_s, u"0"_s, u"100"_s},
         {u"Nile"_s, u"12.5"_s, u""_s},
         post,
         companiesPath,
         R"({"name":"Nile","discount_percent":12.5,"cover_percent":0.0})"},
        {"an existing company opens with its terms as sent and is changed at its id",
         1,
         {u"Nile Care"_s, u"Nile Care"_s, u"12.5"_s, u"100.0"_s},
         {u"Nile Care"_s, u"15"_s, u"٩٠.٥"_s},
         patch,
         statementPath(8),
         R"({"name":"Nile Care","discount_percent":15.0,"cover_percent":90.5})"},
        {"an existing company saved as it opens",
         0,
         {u"مصر للتأمين"_s, u"مصر للتأمين"_s, u"10"_s, u"80"_s},
         {},
         patch,
         statementPath(7),
         R"({"name":"مصر للتأمين","discount_percent":10.0,"cover_percent":80.0})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answer(companiesPath, twoCompanies);
        // The answer is the same for every case, even for the change of company 8; only the
        // request sent matters here.
        server().on(c.method, c.path, Answer::json(json(R"({"data":{"id":7}})")));
        openCompanies();
        QDialog* dialog = startEdit(c.card);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialogTitle(dialog), c.opensWith.at(0));
        EXPECT_EQ(input(dialog, u"name"_s)->text(), c.opensWith.at(1));
        EXPECT_EQ(input(dialog, u"discount_percent"_s)->text(), c.opensWith.at(2));
        EXPECT_EQ(input(dialog, u"cover_percent"_s)->text(), c.opensWith.at(3));
        for (const QString& label : {u"اسم الشركة"_s, u"خصم على سعر القائمة %"_s,
                                     u"كم % تدفع الشركة (والباقي على المريض)"_s})
            EXPECT_NE(findByText<QLabel>(dialog, label), nullptr) << label.toStdString();
        EXPECT_EQ(confirm(dialog)->text(), u"حفظ"_s);
        // An empty list means the fields are not touched at all, so the body then shows what the
        // dialog sends from its opening values.
        if (!c.typed.isEmpty()) {
            ASSERT_TRUE(fill(dialog, c.typed.at(0), c.typed.at(1), c.typed.at(2)));
        }
        ASSERT_TRUE(click(confirm(dialog)));
        // The second GET is the reload that follows the save. Counting before it arrives could
        // find two requests instead of three.
        ASSERT_TRUE(waitUntil([&] { return count(get, companiesPath) == 2; }));
        ASSERT_TRUE(idle());
        EXPECT_EQ(count(c.method, c.path), 1);
        EXPECT_EQ(server().requests().size(), 3); // GET, the change, GET
        // Compared as raw bytes, so a different key order, or 10 in place of 10.0, fails even
        // though the JSON would mean the same.
        EXPECT_EQ(lastBody(c.method, c.path), QByteArray(c.body));
        EXPECT_TRUE(message().isEmpty());
        // Called by hand to end this round; GoogleTest calls it again after the test body, so it
        // has to cope with running more than once per test.
        TearDown();
        // The new app needs the laboratory override again, and the next round registers its
        // answers and opens the page anew. A failed ASSERT leaves the whole test, so the remaining
        // cases do not run.
        app.emplace(std::vector<kit::Override>{lab::labIdProvider.overrideWithValue(qint64(12))});
    }
}

// The edit dialog keeps the company it opened on while a reload reorders and changes the list.
TEST_F(LabCompaniesScreenTest, AReloadDuringTheEditKeepsItsCompany) {
    answer(companiesPath, twoCompanies);
    server().on(patch, statementPath(8), Answer::json(json(R"({"data":{"id":8}})")));
    openCompanies();
    // Card 1 is company 8 at this point; after the reload below the same position belongs to
    // company 7.
    QDialog* dialog = startEdit(1);
    ASSERT_NE(dialog, nullptr);
    answer(companiesPath, R"({"data":[
        {"id":8,"name":"نايل كير","discount_percent":20,"cover_percent":70},
        {"id":7,"name":"مصر للتأمين","discount_percent":10,"cover_percent":80}]})");
    // Makes the page fetch the list again while the dialog is open, now with the answer registered
    // just above.
    container().invalidate(getProvider(companiesPath));
    // Waits for the cards themselves to change, not just for the request, so that the save below
    // happens after the reorder.
    ASSERT_TRUE(waitUntil([&] { return companies().size() == 2 && companies()[0].key == 8; }));
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_TRUE(typeText(input(dialog, u"discount_percent"_s), u"15"_s));
    ASSERT_TRUE(click(confirm(dialog)));
    ASSERT_TRUE(waitUntil([&] { return count(patch, statementPath(8)) == 1; }));
    // The name and cover are those from the opening, not "نايل كير" and 70 from the reload; only
    // the discount was typed.
    EXPECT_EQ(lastBody(patch, statementPath(8)),
              QByteArray(R"({"name":"Nile Care","discount_percent":15.0,"cover_percent":100.0})"))
        << "what the dialog held when it opened, with the discount typed";
    // A change sent here would mean that the dialog followed the card's position instead of its
    // company.
    EXPECT_EQ(count(patch, statementPath(7)), 0);
}

// Mistyped percentages are refused before anything goes out; nothing reloads either.
TEST_F(LabCompaniesScreenTest, APercentageThatIsNoNumberIsRefusedAndNothingIsSent) {
    struct Case {
        const char* name;
        QString discount;
        QString cover;
    };
    // In each case one field is wrong and the other acceptable, so the refusal can only come from
    // the wrong one. The empty cover beside "1.2.3" is valid, as an empty percentage counts as 0.
    // Arabic-Indic digits are accepted with an ordinary point, but not with the separator "٫".
    const std::vector<Case> cases = {
        {"a discount in letters", u"عشرة"_s, u"80"_s},
        {"a cover in letters", u"10"_s, u"مية"_s},
        {"a percent sign", u"10%"_s, u"80"_s},
        {"an Arabic decimal separator", u"١٢٫٥"_s, u"80"_s},
        {"a letter o for a zero", u"10"_s, u"8o"_s},
        {"two points", u"1.2.3"_s, u""_s},
    };
    answer(companiesPath, twoCompanies);
    openCompanies();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No card stands for the floating button, so each mistake is tried on a new company and on
        // an existing one.
        for (const std::optional<int> card : {std::optional<int>(), std::optional<int>(0)}) {
            QDialog* dialog = startEdit(card);
            ASSERT_NE(dialog, nullptr);
            ASSERT_TRUE(fill(dialog, u"مصر للتأمين"_s, c.discount, c.cover));
            ASSERT_TRUE(click(confirm(dialog)));
            ASSERT_TRUE(waitUntil([&] { return !message().isEmpty(); }));
            EXPECT_EQ(message(), u"توجد خانة أرقام مكتوبة بشكل غير صحيح."_s);
            ASSERT_TRUE(idle());
            // The zero wait looks only at the present moment: the refusal has closed the dialog as
            // well as shown the message.
            EXPECT_EQ(openDialog(view.get(), 0ms), nullptr);
        }
    }
    EXPECT_EQ(count(post, companiesPath), 0);
    EXPECT_EQ(count(patch, statementPath(7)), 0);
    // Still the opening load only. A save that the server refuses does reload the list; a refusal
    // before sending does not.
    EXPECT_EQ(count(get, companiesPath), 1);
}

TEST_F(LabCompaniesScreenTest, GoingBackSendsNothing) {
    answer(companiesPath, twoCompanies);
    openCompanies();
    for (const std::optional<int> card : {std::optional<int>(), std::optional<int>(2)}) {
        QDialog* dialog = startEdit(card);
        ASSERT_NE(dialog, nullptr);
        // This text would be refused if it were saved, so the empty message at the end also shows
        // that going back does not check the fields.
        ASSERT_TRUE(typeText(input(dialog, u"discount_percent"_s), u"عشرة"_s));
        ASSERT_TRUE(click(findByName<QPushButton>(dialog, u"backButton"_s)));
        ASSERT_TRUE(idle());
    }
    // The one request is the list's first load.
    EXPECT_EQ(server().requests().size(), 1);
    EXPECT_TRUE(message().isEmpty());
}

// The floating button, the card's edit button and the dialog's save stay busy until the answer:
// a double press sends once.
TEST_F(LabCompaniesScreenTest, EverySendingButtonIsBusyWhileItsRequestRuns) {
    answer(companiesPath, twoCompanies);
    // The delay keeps each request running long enough to press again and to look at the buttons
    // before the answer arrives.
    server().on(post, companiesPath, Answer::json(json("{}")).after(400ms));
    server().on(patch, statementPath(7), Answer::json(json("{}")).after(400ms));
    openCompanies();
    for (const std::optional<int> card : {std::optional<int>(), std::optional<int>(0)}) {
        const QString path = card ? statementPath(7) : companiesPath;
        const QString method = card ? patch : post;
        QDialog* dialog = startEdit(card);
        ASSERT_NE(dialog, nullptr);
        // A QPointer, because the dialog may be destroyed with its button; it then turns null
        // instead of dangling.
        QPointer<QPushButton> save = confirm(dialog);
        ASSERT_TRUE(typeText(input(dialog, u"name"_s), u"شركة"_s));
        ASSERT_TRUE(click(save));
        ASSERT_TRUE(waitUntil([&] { return count(method, path) == 1; }));
        // The dialog has to outlive the press: its save button stays, disabled, while the request
        // runs.
        ASSERT_FALSE(save.isNull());
        EXPECT_FALSE(save->isEnabled());
        // Pressed after the first request has been counted, so any further request would raise the
        // count checked below.
        QTest::mouseDClick(save, Qt::LeftButton);
        if (card) {
            EXPECT_TRUE(editBusy(*card));
        } else {
            EXPECT_TRUE(addButton()->isBusy());
        }
        // The count is read only after the answer has come and the buttons are free, so a late
        // second request is less likely to be missed.
        ASSERT_TRUE(idle());
        EXPECT_EQ(count(method, path), 1);
    }
    // One load on opening and one reload after each of the two saves.
    ASSERT_TRUE(waitUntil([&] { return count(get, companiesPath) == 3; }));
}

TEST_F(LabCompaniesScreenTest, AFailedSaveIsShownAndTheListReloadsAllTheSame) {
    struct Case {
        const char* name;
        Answer answer;
        QString shown;
    };
    // A message in the server's JSON is shown as it is; a body that is not JSON leads to the
    // general text, and "oops" never reaches the user.
    const std::vector<Case> cases = {
        {"the server's message", Answer::json(json(R"({"message":"الاسم مستخدم"})"), 422),
         u"الاسم مستخدم"_s},
        {"no message", Answer::raw(500, "oops", "text/plain"), u"حدثت مشكلة. حاول مرة أخرى."_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answer(companiesPath, twoCompanies);
        server().on(post, companiesPath, c.answer);
        openCompanies();
        QDialog* dialog = startEdit();
        ASSERT_NE(dialog, nullptr);
        // Saved with its opening values, including the empty name: the dialog lets that through,
        // and the refusal comes from the server.
        ASSERT_TRUE(click(confirm(dialog)));
        ASSERT_TRUE(waitUntil([&] { return !message().isEmpty(); }));
        EXPECT_EQ(message(), c.shown);
        // The list is loaded again after a failure too, hence the second GET.
        ASSERT_TRUE(waitUntil([&] { return count(get, companiesPath) == 2; }));
        ASSERT_TRUE(idle());
        TearDown();
        app.emplace(std::vector<kit::Override>{lab::labIdProvider.overrideWithValue(qint64(12))});
    }
}

TEST_F(LabCompaniesScreenTest, ACardOpensItsCompanysStatement) {
    answer(companiesPath, twoCompanies);
    answer(statementPath(8), R"({"data":{"name":"Nile Care"}})");
    openCompanies();
    ASSERT_EQ(companies().size(), 3);
    ASSERT_TRUE(pressCompany(1));
    // The cast stays null until the router has put the statement page in place of the list.
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<lab::CompanyStatementScreen*>(page()); }));
    auto* statement = qobject_cast<lab::CompanyStatementScreen*>(page());
    EXPECT_EQ(statement->companyId(), 8);
    EXPECT_EQ(statement->title(), u"كشف الشركة"_s);
    ASSERT_TRUE(waitUntil([&] { return count(get, statementPath(8)) == 1; }));
    ASSERT_TRUE(waitUntil([&] { return named<QWidget>(u"statement"_s) != nullptr; }));
    // Opening a statement does not load the list again.
    EXPECT_EQ(count(get, companiesPath), 1);

    // The statement's answer goes with its page; the next opening loads it afresh.
    router->pop();
    const auto member = lab::companies_screen::statementProvider(8);
    // The old answer has to be gone before the card is pressed again; otherwise the page could
    // reuse it and the count would stay at 1.
    ASSERT_TRUE(waitUntil([&] { return !container().exists(member); }));
    ASSERT_TRUE(waitUntil([&] { return screen() != nullptr; }));
    // The cards must be back before one can be pressed by its position.
    ASSERT_TRUE(waitUntil([&] { return companies().size() == 3; }));
    ASSERT_TRUE(pressCompany(1));
    ASSERT_TRUE(waitUntil([&] { return count(get, statementPath(8)) == 2; }));
    ASSERT_TRUE(waitUntil([&] { return named<QWidget>(u"statement"_s) != nullptr; }));
}

// A failed load shows its retry; the retry reloads every list of the page, the other tab too.
TEST_F(LabCompaniesScreenTest, TheRetryOfAFailedLoadReloadsTheWholeFamily) {
    answer(companiesPath, R"({"message":"تعذّر"})", 500);
    answer(referralsPath, R"({"data":[]})");
    openCompanies();
    // The referrers are loaded first, so that the retry has a second list to reload; a tab that
    // was never shown has made no request.
    screen()->tabBar()->setCurrentIndex(1);
    ASSERT_TRUE(waitUntil([&] { return loaded(u"referrersList"_s); }));
    screen()->tabBar()->setCurrentIndex(0);
    auto* retry = named<QPushButton>(u"retryButton"_s);
    ASSERT_NE(retry, nullptr);
    // Registered before the press, so that the retry meets a good answer.
    answer(companiesPath, twoCompanies);
    ASSERT_TRUE(click(retry));
    ASSERT_TRUE(waitUntil([&] { return companies().size() == 3; }));
    // The referrers had not failed, yet they are loaded a second time along with the companies.
    ASSERT_TRUE(waitUntil([&] { return count(get, referralsPath) == 2; }));
    EXPECT_EQ(count(get, companiesPath), 2);
}

// A list of the wrong shape is the list's error with its retry, never a spinner that stays.
TEST_F(LabCompaniesScreenTest, AListOfTheWrongShapeShowsItsRetry) {
    // Three ways to be wrong: an object where the list belongs, a list whose entry is not an
    // object, and plain text.
    for (const char* wrong : {R"({"data":{"id":4}})", R"({"data":[4]})", R"({"data":"x"})"}) {
        SCOPED_TRACE(wrong);
        answer(companiesPath, wrong);
        answer(referralsPath, wrong);
        openCompanies();
        // Looked up before the other tab is opened, so this is certainly the companies' own
        // button.
        auto* retry = named<QPushButton>(u"retryButton"_s);
        ASSERT_NE(retry, nullptr);
        EXPECT_EQ(named<QWidget>(u"companiesList"_s), nullptr);
        screen()->tabBar()->setCurrentIndex(1);
        // Searches the whole screen, hidden tab included, so two buttons mean that each tab shows
        // its own error.
        ASSERT_TRUE(waitUntil(
            [&] { return screen()->findChildren<QPushButton*>(u"retryButton"_s).size() == 2; }));
        answer(companiesPath, twoCompanies);
        answer(referralsPath, R"({"data":[]})");
        // Back to the first tab, since the button pressed next belongs to it.
        screen()->tabBar()->setCurrentIndex(0);
        ASSERT_TRUE(click(retry));
        ASSERT_TRUE(waitUntil([&] { return companies().size() == 3; }));
        // The one press on the companies' retry repairs the referrers' tab too.
        ASSERT_TRUE(waitUntil([&] { return named<QWidget>(u"referrersList"_s) != nullptr; }));
        TearDown();
        app.emplace(std::vector<kit::Override>{lab::labIdProvider.overrideWithValue(qint64(12))});
    }
}

} // namespace
} // namespace zuvo::test
