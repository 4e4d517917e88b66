/*
 * Opens the payment accounts screen on one stored wallet account, taps its card and steps the
 * dialog through the account kinds, checking the account field's label, its visibility and that
 * its text survives each change.
 */
#include "tests/ui/money/money_fixture.h"
#include "ui/src/common/form_field.h"
#include "ui/src/money/payment_accounts_screen.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>

#include <vector>

namespace zuvo::test {
namespace {

class AccountFieldLabelTest : public MoneyFixture {};

// The editor's account field is named for the kind chosen, and cash has none.
TEST_F(AccountFieldLabelTest, TheAccountFieldIsNamedForItsKind) {
    server().on(get, accountsPath,
                Answer::json(json(R"({"data":[{"id":3,"kind":"wallet","label":"فودافون كاش",)"
                                  R"("account":"0100","is_active":true}]})")));
    // The facility is answered as well, with its deposit percentage, beside the list of accounts.
    server().on(get, facilityPath, Answer::json(json(R"({"data":{"deposit_percent":15}})")));
    open([this](const kit::PageContext& page) {
        return new PaymentAccountsScreen(container(), kFacility, page);
    });
    ASSERT_TRUE(waitUntil([&] { return named<QAbstractButton>(u"accountCard"_s) != nullptr; }));
    ASSERT_TRUE(click(named<QAbstractButton>(u"accountCard"_s)));
    auto* dialog = qobject_cast<payment_accounts::AccountDialog*>(openDialog(view.get()));
    ASSERT_NE(dialog, nullptr);
    struct Case {
        QString kind;
        QString label; // empty: no account field
    };
    // The wallet comes again after cash: the field has to return from being hidden with the right
    // label and its number 0100 still in it.
    const std::vector<Case> cases = {
        {u"wallet"_s, u"رقم المحفظة"_s},     {u"instapay"_s, u"عنوان إنستاباي"_s},
        {u"bank"_s, u"رقم الحساب / IBAN"_s}, {u"cash"_s, {}},
        {u"wallet"_s, u"رقم المحفظة"_s},
    };
    QComboBox* kinds = dialog->kindBox();
    auto* account = findByName<FormField>(dialog, u"account"_s);
    ASSERT_NE(account, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind.toStdString());
        // The kind is looked up by its stored data, so the order of the entries doesn't matter;
        // findData gives -1 for a kind the box lacks.
        const int index = kinds->findData(c.kind);
        ASSERT_GE(index, 0);
        kinds->setCurrentIndex(index);
        // An empty label stands for cash, where the whole field has to be hidden and not just left
        // without a name.
        EXPECT_EQ(account->isVisible(), !c.label.isEmpty());
        if (!c.label.isEmpty()) {
            EXPECT_EQ(account->findChild<QLabel*>(u"label"_s)->text(), c.label);
            EXPECT_EQ(account->text(), u"0100"_s) << "what was typed stays";
        }
    }
}

} // namespace
} // namespace zuvo::test
