/*
 * Tests the reading of money data from JSON: incoming payments, payment accounts, the deposit
 * share of a facility, its stored position, and contracts. Each test parses a literal text and
 * checks the record or value made from it, including values of the wrong type. Single fields are
 * lenient and fall back to none, other, false or zero, whereas a contract list that is malformed
 * as a whole throws RecordError.
 */
#include "core/src/json/record_reader.h"
#include "core/src/models/contract.h"
#include "core/src/models/money_records.h"
#include "tests/support/core/json_text.h"
#include "tests/support/core/qt_printers.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace zuvo;
using namespace Qt::Literals::StringLiterals;

namespace {

using zuvo::test::parsed;

} // namespace

// Ids and amounts arrive as numbers or as texts, so "7" gives 7 and "250.5" gives 250.5. The
// payable id goes the other way and is held as text: 44 becomes "44".
TEST(MoneyRecordsTest, APaymentReadsLeniently) {
    const IncomingPayment full = IncomingPayment::fromJson(parsed(R"({"id":"7","status":"confirmed",
        "amount":"250.5","account":"0100","kind":"wallet","patient":"منى","payable_type":"order",
        "payable_id":44,"created_at":"2026-03-01T10:00:00Z","reference":"TX1","refund_due":true,
        "reject_reason":"x","proof_id":"9"})"));
    EXPECT_EQ(full.id, 7);
    EXPECT_EQ(full.status, PaymentStatus::confirmed);
    EXPECT_EQ(full.amount, 250.5);
    EXPECT_EQ(full.account, u"0100"_s);
    EXPECT_EQ(full.kind, PaymentKind::wallet);
    EXPECT_TRUE(full.forOrder);
    EXPECT_EQ(full.payableId, u"44"_s);
    EXPECT_TRUE(full.createdAt.has_value());
    EXPECT_TRUE(full.refundDue);
    EXPECT_EQ(full.proofId, 9);

    // Values of another type read as absent; only "order" is an order, only true is due.
    const IncomingPayment odd = IncomingPayment::fromJson(parsed(R"({"id":1.5,"status":"lost",
        "amount":"مية","kind":"gold","payable_type":"ORDER","refund_due":"true",
        "created_at":"yesterday","proof_id":2.5,"account":null})"));
    EXPECT_EQ(odd.id, std::nullopt);
    EXPECT_EQ(odd.status, PaymentStatus::other);
    EXPECT_EQ(odd.amount, std::nullopt);
    EXPECT_EQ(odd.kind, PaymentKind::other);
    EXPECT_FALSE(odd.forOrder);
    EXPECT_FALSE(odd.refundDue);
    EXPECT_EQ(odd.createdAt, std::nullopt);
    EXPECT_EQ(odd.proofId, std::nullopt);
    EXPECT_EQ(odd.account, std::nullopt);
}

// The original kind text is held beside the parsed kind, since every unknown kind parses to the
// same value, other.
TEST(MoneyRecordsTest, AnAccountKeepsAnUnknownKindAndTellsTextsFromOtherValues) {
    const PaymentAccount unknown = PaymentAccount::fromJson(
        parsed(R"({"id":3,"kind":"crypto","account":"","holder":null,"is_active":1})"));
    EXPECT_EQ(unknown.kindText, u"crypto"_s);
    EXPECT_EQ(unknown.kind, PaymentKind::other);
    EXPECT_TRUE(unknown.accountIsText); // an empty text stays in the subtitle
    EXPECT_FALSE(unknown.holderIsText);
    // The number 1 is not the JSON value true, so the account reads as inactive.
    EXPECT_FALSE(unknown.active);
    const PaymentAccount bare = PaymentAccount::fromJson(parsed(R"({"account":120})"));
    // Without a kind key the text defaults to "instapay" while the parsed kind is other, so
    // neither field can be derived from the other.
    EXPECT_EQ(bare.kindText, u"instapay"_s);
    EXPECT_EQ(bare.kind, PaymentKind::other);
    EXPECT_EQ(bare.account, u"120"_s);
    // The number 120 is readable as "120", and this flag is what still tells it from a text that
    // was sent.
    EXPECT_FALSE(bare.accountIsText);
}

// The share must be a whole number or its text; 12.5 and even 20.0 read as 0.
TEST(MoneyRecordsTest, TheDepositShareAndItsChoices) {
    struct Case {
        const char* profile;
        int share;
        QList<int> choices;
    };
    const QList<int> standard{0, 10, 20, 25, 30, 50, 100};
    // A share outside the standard choices is inserted in ascending order, so 15 lands between 10
    // and 20. One already there, such as 25, is not repeated. There is no cap at 100: 150 is kept
    // and added at the end.
    const std::vector<Case> cases = {
        {R"({"deposit_percent":15})", 15, {0, 10, 15, 20, 25, 30, 50, 100}},
        {R"({"deposit_percent":"25"})", 25, standard},
        {R"({"deposit_percent":12.5})", 0, standard},
        {R"({"deposit_percent":20.0})", 0, standard},
        {R"({"deposit_percent":null})", 0, standard},
        {R"({})", 0, standard},
        {R"({"deposit_percent":150})", 150, {0, 10, 20, 25, 30, 50, 100, 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        EXPECT_EQ(depositShare(parsed(c.profile)), c.share);
        EXPECT_EQ(depositChoices(c.share), c.choices);
    }
}

// Only lat decides, and it only has to be present and not null. Testing its value instead would
// lose a facility at latitude 0. A missing or null lng makes no difference.
TEST(MoneyRecordsTest, APositionIsStoredWhenLatIsPresentEvenAtZero) {
    EXPECT_TRUE(hasPosition(parsed(R"({"lat":0})")));
    EXPECT_TRUE(hasPosition(parsed(R"({"lat":"30.1","lng":null})")));
    EXPECT_FALSE(hasPosition(parsed(R"({"lat":null,"lng":31})")));
    EXPECT_FALSE(hasPosition(parsed(R"({"lng":31})")));
    // The record the money screens hold reads both alike.
    EXPECT_EQ(moneyProfileOf(parsed(R"({"deposit_percent":"15","lat":0})")),
              (FacilityMoneyProfile{15, true}));
    // A refused share of 12.5 and no lat give exactly the default profile.
    EXPECT_EQ(moneyProfileOf(parsed(R"({"deposit_percent":12.5})")), (FacilityMoneyProfile{}));
}

TEST(MoneyRecordsTest, AContractReadsItsStateOnceForTheListAndTheForm) {
    const QList<Contract> contracts = contractsOf(parsed(R"({"data":[
        {"id":1,"name":"نقابة المهندسين","discount_percent":10,"cover_percent":12.5,
         "grades":[{"name":"أ","cover_percent":80},{"cover_percent":"x"}],"requires_letter":true,
         "terms":null,"balance":"300"},
        {"name":"شركة","is_active":"true","grades":{"name":"أ"}}]})"));
    // The size is asserted first, because the indexing below would be out of bounds on a shorter
    // list.
    ASSERT_EQ(contracts.size(), 2);
    const Contract& first = contracts[0];
    EXPECT_FALSE(first.active); // absent is suspended
    // Percentages are held as texts, so 12.5 comes back as "12.5" and a non-numeric "x" in a grade
    // survives too.
    EXPECT_EQ(first.discount, u"10"_s);
    EXPECT_EQ(first.cover, u"12.5"_s);
    ASSERT_EQ(first.grades.size(), 2);
    EXPECT_EQ(first.grades[0], (ContractGrade{u"أ"_s, u"80"_s}));
    EXPECT_EQ(first.grades[1], (ContractGrade{QString(), u"x"_s}));
    EXPECT_TRUE(first.requiresLetter);
    EXPECT_EQ(first.terms, std::nullopt);
    EXPECT_EQ(first.balance, 300);
    const Contract& second = contracts[1];
    EXPECT_EQ(second.id, std::nullopt);
    EXPECT_FALSE(second.active);
    // Grades sent as an object instead of a list read as no grades, without failing the contract.
    EXPECT_TRUE(second.grades.isEmpty());

    // The list itself is strict: a missing, null or non-list data key throws, and so does a single
    // row that is not an object.
    for (const char* broken : {R"({})", R"({"data":null})", R"({"data":{}})", R"({"data":[1]})"})
        EXPECT_THROW(contractsOf(parsed(broken)), RecordError) << broken;
}
