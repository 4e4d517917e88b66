/*
 * Tests the screen of payment accounts, its editor dialog and the building of the request body.
 * openScreen() sets both answers, opens the page and waits for the accounts and the deposit
 * choices, so a case starts with one GET of each behind it and counts later reloads from there.
 * Changes made on the screen itself, namely the deposit share, an account's switch and a deletion,
 * reload accounts and profile together. A save in the editor reloads the accounts alone, and one
 * that the server refuses reloads nothing.
 */
#include "tests/ui/money/money_fixture.h"
#include "ui/src/common/busy_button.h"
#include "ui/src/common/ltr.h"
#include "ui/src/common/switch.h"
#include "ui/src/common/zuvo_style.h"
#include "ui/src/money/payment_accounts_screen.h"

#include <QtGui/QWheelEvent>
#include <QtTest/QTest>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QToolButton>

#include <chrono>
#include <vector>

namespace zuvo::test {
namespace {

using namespace std::chrono_literals;
using payment_accounts::AccountInput;

// The application's own style while it lives, as the program installs it.
struct AppStyle {
    // QApplication takes ownership of the style and deletes it when the next one is set, so
    // nothing here frees it.
    AppStyle() { QApplication::setStyle(new ZuvoStyle(ZuvoTheme::light())); }
    ~AppStyle() { QApplication::setStyle(u"Fusion"_s); }
    AppStyle(const AppStyle&) = delete;
    AppStyle& operator=(const AppStyle&) = delete;
};

// A turn of the wheel down over the middle of widget, as the mouse sends it.
void turnWheel(QWidget* widget) {
    const QPointF at = QRectF(widget->rect()).center();
    // Qt counts the wheel in eighths of a degree: 120 is one notch of a common mouse, and the
    // minus sign turns it down, which on a combo box would move to the next item.
    QWheelEvent turn(at, widget->mapToGlobal(at), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    // Delivered before sendEvent() returns, so a caller can check the outcome on the next line.
    QApplication::sendEvent(widget, &turn);
}

class PaymentAccountsTest : public MoneyFixture {
protected:
    // The wait for eight choices fits a profile whose share adds one to the standing seven, as the
    // default 15 does. A profile without a whole share leaves seven, so such a case must open the
    // screen by itself.
    void openScreen(const char* accounts,
                    const char* profile = R"({"data":{"deposit_percent":15}})") {
        server().on(get, accountsPath, Answer::json(json(accounts)));
        server().on(get, facilityPath, Answer::json(json(profile)));
        open([this](const kit::PageContext& page) {
            return new PaymentAccountsScreen(container(), kFacility, page);
        });
        ASSERT_TRUE(waitUntil([&] { return named<QWidget>(u"accountsList"_s) != nullptr; }));
        // 15 % is among the choices once the profile has come.
        ASSERT_TRUE(waitUntil([&] { return depositItems().size() == 8; }));
    }
    QComboBox* depositBox() const { return named<QComboBox>(u"depositBox"_s); }
    QStringList depositItems() const {
        QStringList items;
        if (QComboBox* box = depositBox())
            for (int i = 0; i < box->count(); ++i)
                items << box->itemText(i);
        return items;
    }
};

TEST_F(PaymentAccountsTest, TheBodyHasItsFiveKeysInOrder) {
    struct Case {
        const char* name;
        AccountInput input;
        const char* body; // empty: refused
    };
    // Inputs run kind, label, account, holder, instructions. In the bank case the blank label
    // becomes the kind's own, " EG12 " is trimmed to "EG12", the blank holder becomes null and the
    // instructions lose their outer spaces. Cash needs no account, and sends null for the account
    // and holder that were typed.
    const std::vector<Case> cases = {
        {"cash drops what was typed before the kind changed",
         {u"cash"_s, u""_s, u"0100"_s, u"منى"_s, u"  "_s},
         R"({"kind":"cash","label":"نقدًا","account":null,"holder":null,"instructions":null})"},
        {"a wallet of spaces", {u"wallet"_s, u"x"_s, u"   "_s, {}, {}}, ""},
        {"a blank label takes the kind's",
         {u"bank"_s, u" "_s, u" EG12 "_s, u" "_s, u" ادفع "_s},
         R"({"kind":"bank","label":"إيداع / تحويل بنكي","account":"EG12","holder":null,)"
         R"("instructions":"ادفع"})"},
        {"an unknown kind goes back unchanged",
         {u"crypto"_s, u"محفظتي"_s, u"abc"_s, u"منى"_s, {}},
         R"({"kind":"crypto","label":"محفظتي","account":"abc","holder":"منى","instructions":null})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const payment_accounts::AccountBody checked = payment_accounts::accountBody(c.input);
        if (QByteArray(c.body).isEmpty()) {
            EXPECT_EQ(checked.refusal, u"اكتب رقم أو عنوان الحساب."_s);
            EXPECT_FALSE(checked.fields);
        } else {
            ASSERT_TRUE(checked.fields);
            // Compared as bytes, so the order of the keys counts, and a blank field must be there
            // as null rather than left out.
            EXPECT_EQ(dumpJson(bodyOf(*checked.fields)), QByteArray(c.body));
        }
    }
}

// The subtitle joins kind, account and holder. Account 4 has neither a kind label nor a number,
// and still gets the separator before its holder; account 5 has no kind label and no holder, and
// reads as the bare number.
TEST_F(PaymentAccountsTest, CardsAndTheDepositChoices) {
    openScreen(R"({"data":[
        {"id":3,"kind":"wallet","label":"فودافون كاش","account":"0100","holder":null,"is_active":true},
        {"id":4,"kind":"crypto","label":"غريب","account":"","holder":"منى"},
        {"id":5,"label":"بلا نوع","account":"0111"},
        {"id":6,"kind":null,"label":"نوع فارغ","account":"0122"}]})");
    // A kind that is none of the four, absent or null included, has no label.
    EXPECT_EQ(texts(u"accountSubtitle"_s),
              (QStringList{u"محفظة · "_s + ltr(u"0100"_s), u" · "_s + rtl(u"منى"_s), ltr(u"0111"_s),
                           ltr(u"0122"_s)}));
    const QList<Switch*> switches = page()->findChildren<Switch*>(u"accountSwitch"_s);
    ASSERT_EQ(switches.size(), 4);
    // is_active has to be true to switch an account on; account 4 lacks the key and shows as off.
    EXPECT_TRUE(switches[0]->isChecked());
    EXPECT_FALSE(switches[1]->isChecked());
    EXPECT_EQ(depositItems(), (QStringList{u"من غير"_s, u"10%"_s, u"15%"_s, u"20%"_s, u"25%"_s,
                                           u"30%"_s, u"50%"_s, u"100%"_s}));
    EXPECT_EQ(depositBox()->currentText(), u"15%"_s);
}

TEST_F(PaymentAccountsTest, AShareThatIsNoWholeNumberShowsNone) {
    for (const char* profile : {R"({"data":{"deposit_percent":12.5}})", R"({"data":{}})",
                                R"({"data":{"deposit_percent":null}})"}) {
        SCOPED_TRACE(profile);
        server().on(get, accountsPath, Answer::json(json(R"({"data":[]})")));
        server().on(get, facilityPath, Answer::json(json(profile)));
        open([this](const kit::PageContext& page) {
            return new PaymentAccountsScreen(container(), kFacility, page);
        });
        ASSERT_TRUE(waitUntil([&] { return count(get, facilityPath) == 1 && depositBox(); }));
        // Seven: the standing choices alone, since 12.5, null and a missing share add none.
        ASSERT_TRUE(waitUntil([&] { return depositItems().size() == 7; }));
        EXPECT_EQ(depositBox()->currentText(), u"من غير"_s);
        EXPECT_EQ(texts(u"accountsEmpty"_s),
                  QStringList{u"لم تضف طريقة دفع بعد. سيدفع المرضى نقدًا لديك حتى تضيف."_s});
        restart();
    }
}

// Emitting activated() stands for a choice by hand; Qt does not send that signal when code sets
// the index.
TEST_F(PaymentAccountsTest, ChangesShowTheStoredValueUntilBothListsReload) {
    openScreen(R"({"data":[{"id":3,"kind":"cash","label":"نقدًا","is_active":true}]})");
    server().on(patch, facilityPath, Answer::json(json("{}")).after(300ms));
    server().on(patch, accountsPath + u"/3"_s,
                Answer::json(json(R"({"message":"ممنوع"})"), 403).after(300ms));

    // "من غير" sends 0, and the box shows 15 % until the profile reloads.
    Q_EMIT depositBox()->activated(0);
    EXPECT_EQ(depositBox()->currentText(), u"15%"_s);
    ASSERT_TRUE(waitUntil([&] { return count(patch, facilityPath) == 1; }));
    EXPECT_EQ(lastBody(patch, facilityPath), QByteArray(R"({"deposit_percent":0})"));

    Switch* active = named<Switch>(u"accountSwitch"_s);
    ASSERT_NE(active, nullptr);
    ASSERT_TRUE(click(active));
    // The click asks for off, yet the switch keeps showing the stored value, while the body below
    // carries the new one.
    EXPECT_TRUE(active->isChecked());
    ASSERT_TRUE(waitUntil([&] { return count(patch, accountsPath + u"/3"_s) == 1; }));
    EXPECT_EQ(lastBody(patch, accountsPath + u"/3"_s), QByteArray(R"({"is_active":false})"));
    EXPECT_FALSE(active->isEnabled()); // busy while it runs
    ASSERT_TRUE(waitUntil([&] { return message() == u"ممنوع"_s; }));
    // Both lists reload after each change, failed or not.
    ASSERT_TRUE(
        waitUntil([&] { return count(get, accountsPath) >= 3 && count(get, facilityPath) >= 3; }));
    // One load at the start and one for each of the two changes make the three awaited above; the
    // refused PATCH itself is not repeated.
    EXPECT_EQ(count(patch, accountsPath + u"/3"_s), 1);
}

TEST_F(PaymentAccountsTest, TheWheelOverAClosedDropDownChangesNothing) {
    // Qt asks the style whether the wheel may change a closed combo box, so the application's own
    // has to be in place. It needs a name: a temporary would be gone at the end of the statement.
    const AppStyle style;
    openScreen(R"({"data":[{"id":3,"kind":"wallet","label":"محفظة","account":"0100"}]})");
    server().on(patch, facilityPath, Answer::json(json("{}")));
    turnWheel(depositBox());
    EXPECT_EQ(depositBox()->currentText(), u"15%"_s);
    // A choice made afterwards is the only one sent.
    Q_EMIT depositBox()->activated(0);
    // The reload comes after the PATCH has been answered, so a PATCH set off by the wheel would be
    // in the count by now.
    ASSERT_TRUE(waitUntil([&] { return count(get, facilityPath) >= 2; }));
    EXPECT_EQ(count(patch, facilityPath), 1);
    EXPECT_EQ(lastBody(patch, facilityPath), QByteArray(R"({"deposit_percent":0})"));

    ASSERT_TRUE(click(named<QAbstractButton>(u"accountCard"_s)));
    auto* dialog = qobject_cast<payment_accounts::AccountDialog*>(openDialog(view.get()));
    ASSERT_NE(dialog, nullptr);
    turnWheel(dialog->kindBox());
    EXPECT_EQ(dialog->kindBox()->currentData().toString(), u"wallet"_s);
    dialog->reject();
}

TEST_F(PaymentAccountsTest, AnUnknownKindIsShownAndKeptByTheEditor) {
    openScreen(R"({"data":[{"id":4,"kind":"crypto","label":"غريب","account":"abc"}]})");
    server().on(patch, accountsPath + u"/4"_s, Answer::json(json("{}")));
    ASSERT_TRUE(click(named<QAbstractButton>(u"accountCard"_s)));
    auto* dialog = qobject_cast<payment_accounts::AccountDialog*>(openDialog(view.get()));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialogTitle(dialog), u"تعديل طريقة الدفع"_s);
    EXPECT_EQ(dialog->kindBox()->currentData().toString(), u"crypto"_s);
    // The four known kinds and, for this account, its own unknown one.
    EXPECT_EQ(dialog->kindBox()->count(), 5);
    // The instructions are a field of two lines: Enter starts the second.
    auto* instructions = dialog->findChild<QPlainTextEdit*>(u"instructions"_s);
    ASSERT_NE(instructions, nullptr);
    ASSERT_TRUE(typeText(instructions, u" حوّل قبل الموعد"_s));
    QTest::keyClick(instructions, Qt::Key_Return);
    detail::sendCharacters(instructions, u"وأرسل الإيصال "_s);
    // Measured in lines of the field's own font, so the bounds do not hang on one font size: room
    // for two lines with their frame, but not for four.
    const int line = instructions->fontMetrics().lineSpacing();
    EXPECT_GE(instructions->height(), 2 * line);
    EXPECT_LT(instructions->height(), 4 * line);
    ASSERT_TRUE(click(dialog->saveButton()));
    ASSERT_TRUE(waitUntil([&] { return count(patch, accountsPath + u"/4"_s) == 1; }));
    // The spaces at both ends are trimmed, and the line break from Enter stays within the text.
    EXPECT_EQ(lastBody(patch, accountsPath + u"/4"_s),
              QByteArray(R"({"kind":"crypto","label":"غريب","account":"abc","holder":null,)"
                         R"("instructions":"حوّل قبل الموعد\nوأرسل الإيصال"})"));
    ASSERT_TRUE(waitUntil([&] { return count(get, accountsPath) == 2; }));
    EXPECT_EQ(count(get, facilityPath), 1); // the editor reloads the accounts only
}

TEST_F(PaymentAccountsTest, TheAccountFieldIsNamedForItsKind) {
    openScreen(R"({"data":[]})");
    ASSERT_TRUE(click(named<BusyButton>(u"addAccountButton"_s)));
    auto* dialog = qobject_cast<payment_accounts::AccountDialog*>(openDialog(view.get()));
    ASSERT_NE(dialog, nullptr);
    struct Case {
        const char* kind;
        QString label; // empty: the field is hidden
    };
    const std::vector<Case> cases = {{"instapay", u"عنوان إنستاباي"_s},
                                     {"wallet", u"رقم المحفظة"_s},
                                     {"bank", u"رقم الحساب / IBAN"_s},
                                     {"cash", {}}};
    // Looked up once: the same widget is renamed or hidden as the kind changes.
    QWidget* account = findByName<QWidget>(dialog, u"account"_s);
    ASSERT_NE(account, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The items carry the kind's key as their data, so the case does not depend on their order
        // or wording.
        dialog->kindBox()->setCurrentIndex(
            dialog->kindBox()->findData(QString::fromLatin1(c.kind)));
        // isVisibleTo() asks about the field's state within the dialog, whether or not the dialog
        // itself is on the screen.
        EXPECT_EQ(account->isVisibleTo(dialog), !c.label.isEmpty());
        if (!c.label.isEmpty()) {
            EXPECT_EQ(findByName<QLabel>(account, u"label"_s)->text(), c.label);
        }
    }
    dialog->reject();
}

TEST_F(PaymentAccountsTest, AFailedSaveShowsTheServersWordsAndReloadsNothing) {
    openScreen(R"({"data":[]})");
    server().on(post, accountsPath, Answer::json(json(R"({"message":"الحساب مكرر"})"), 422));
    ASSERT_TRUE(click(named<BusyButton>(u"addAccountButton"_s)));
    auto* dialog = qobject_cast<payment_accounts::AccountDialog*>(openDialog(view.get()));
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(typeText(input(dialog, u"account"_s), u"me@pay"_s));
    ASSERT_TRUE(click(dialog->saveButton()));
    ASSERT_TRUE(waitUntil([&] { return message() == u"الحساب مكرر"_s; }));
    EXPECT_EQ(count(post, accountsPath), 1);
    EXPECT_EQ(count(get, accountsPath), 1);
    EXPECT_EQ(count(get, facilityPath), 1);
}

TEST_F(PaymentAccountsTest, ARefusedAccountSendsNothingAndADeletionAsksFirst) {
    openScreen(R"({"data":[{"id":3,"kind":"wallet","label":"محفظة","account":"0100"}]})");
    ASSERT_TRUE(click(named<BusyButton>(u"addAccountButton"_s)));
    auto* dialog = qobject_cast<payment_accounts::AccountDialog*>(openDialog(view.get()));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->kindBox()->currentData().toString(), u"instapay"_s);
    ASSERT_TRUE(typeText(input(dialog, u"account"_s), u"   "_s));
    ASSERT_TRUE(click(dialog->saveButton()));
    ASSERT_TRUE(waitUntil([&] { return message() == u"اكتب رقم أو عنوان الحساب."_s; }));
    // The blank account is refused by the dialog, in the words of accountBody(), before a request
    // is made.
    EXPECT_EQ(count(post, accountsPath), 0);

    server().on(del, accountsPath + u"/3"_s, Answer::json(json("{}")));
    ASSERT_TRUE(click(named<QToolButton>(u"deleteAccountButton"_s)));
    QDialog* question = openDialog(view.get());
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(dialogTitle(question), u"حذف طريقة الدفع؟"_s);
    ASSERT_TRUE(answer(true));
    ASSERT_TRUE(waitUntil([&] { return count(del, accountsPath + u"/3"_s) == 1; }));
    ASSERT_TRUE(
        waitUntil([&] { return count(get, accountsPath) == 2 && count(get, facilityPath) == 2; }));
}

} // namespace
} // namespace zuvo::test
