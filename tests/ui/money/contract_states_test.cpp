/*
 * Opens a stored contract from the list, replaces its terms, saves, and compares the request's
 * method, path and body with what the record calls for. Each case runs on an app of its own, as
 * the requests are counted from zero.
 */
#include "tests/support/widgets/row_clicks.h"
#include "tests/ui/money/money_fixture.h"
#include "ui/src/common/busy_button.h"
#include "ui/src/common/office_rows.h"
#include "ui/src/money/contracts_screen.h"

#include <QtWidgets/QPlainTextEdit>

#include <vector>

namespace zuvo::test {
namespace {

using contracts_screen::ContractForm;

class ContractStatesTest : public MoneyFixture {};

// What a stored contract's save sends: a record the server gave no id goes as a new one, and
// terms emptied on an edit go as null.
TEST_F(ContractStatesTest, AStoredContractIsSavedAsItStands) {
    struct Case {
        const char* name;
        const char* list;
        QString terms; // typed over the stored terms
        QString method;
        QString path;
        QByteArray body;
    };
    // The id decides the route: without one the save is a post to the list's path, with id 4 a
    // patch to that contract. Fields the record lacks are still sent, such as a discount of 0.0
    // and an empty list of grades. The terms "  \n " hold only white space and therefore go as
    // null.
    const std::vector<Case> cases = {
        {"a record without id", R"({"data":[{"name":"شركة","cover_percent":50,"is_active":true}]})",
         u"بالكارنيه"_s, post, contractsPath,
         R"({"name":"شركة","discount_percent":0.0,"cover_percent":50.0,"terms":"بالكارنيه",)"
         R"("requires_letter":false,"is_active":true,"grades":[]})"},
        {"blank terms on an edit",
         R"({"data":[{"id":4,"name":"شركة","cover_percent":50,"terms":"بالكارنيه",)"
         R"("is_active":true}]})",
         u"  \n "_s, patch, contractsPath + u"/4"_s,
         R"({"name":"شركة","discount_percent":0.0,"cover_percent":50.0,"terms":null,)"
         R"("requires_letter":false,"is_active":true,"grades":[]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server().on(get, contractsPath, Answer::json(json(c.list)));
        // Both routes get an answer in both cases, so a save that took the wrong one would be
        // counted there.
        server().on(post, contractsPath, Answer::json(json(R"({"data":{"id":9}})")));
        server().on(patch, contractsPath + u"/4"_s, Answer::json(json("{}")));
        open([this](const kit::PageContext& page) {
            return new ContractsScreen(container(), kFacility, page);
        });
        ASSERT_TRUE(waitUntil([&] { return named<OfficeRowList>(u"contractsList"_s) != nullptr; }));
        ASSERT_TRUE(clickRow(named<OfficeRowList>(u"contractsList"_s), 0));
        ASSERT_TRUE(waitUntil([&] { return qobject_cast<ContractForm*>(page()) != nullptr; }));
        ContractForm* form = qobject_cast<ContractForm*>(page());
        findByName<QPlainTextEdit>(form, u"terms"_s)->setPlainText(c.terms);
        ASSERT_TRUE(click(form->saveButton()));
        ASSERT_TRUE(waitUntil([&] { return count(c.method, c.path) == 1; }));
        EXPECT_EQ(lastBody(c.method, c.path), c.body);
        // Looks at the route the case must not take: after a post no patch may have been sent, and
        // the other way round.
        EXPECT_EQ(count(c.method == post ? patch : post,
                        c.method == post ? contractsPath + u"/4"_s : contractsPath),
                  0);
        // Clears the counts, so that the next case's wait for exactly one request starts from
        // zero; the new app also serves the fixture's own TearDown at the end.
        TearDown();
        app.emplace();
    }
}

} // namespace
} // namespace zuvo::test
