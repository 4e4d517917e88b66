/*
 * Runs the order, facility and registration repositories against the fixture's server, checking
 * what they send and what they make of the answers. A test sets an answer for a method and path,
 * drives the returned coroutine to its end with runTask, then compares the decoded result or the
 * recorded request. JSON bodies are compared byte for byte and multipart forms as ordered pairs,
 * so the order of keys and parts counts. Answers and recorded requests last for the whole test, so
 * loops clear the requests before the next call.
 */
#include "core/src/json/record_reader.h"
#include "core/src/repositories/provider_order_repository.h"
#include "core/src/repositories/provider_repository.h"
#include "core/src/repositories/registration_repository.h"
#include "tests/core/repositories/repository_fixture.h"

#include <functional>
#include <optional>
#include <vector>

using namespace zuvo;
using namespace zuvo::test;

namespace {

using Pairs = QList<QPair<QString, QString>>;

class ProviderOrderRepositoryTest : public RepositoryFixture {
protected:
    // Bound to facility 12, which is where the /provider/12 prefix of the expected paths comes
    // from.
    ProviderOrderRepository repo{api, 12};
};

// Sets only the name and price. The quantity of 1, and the availability and substitute flags a
// test doesn't change, come from the defaults of QuoteLine and show up in the expected bodies.
QuoteLine quoteLine(const char* name, double price) {
    QuoteLine line;
    line.name = q(name);
    line.unitPrice = price;
    return line;
}

// Fields and files of a multipart body as (name, value) pairs; a file's value is its name.
Pairs partsOf(const RecordedRequest& request) {
    // A list of pairs, not a map, because a form repeats names such as files[] and the order of
    // its parts is under test.
    Pairs parts;
    for (const RecordedPart& p : request.parts)
        parts.append({p.name, p.fileName ? *p.fileName : QString::fromUtf8(p.bytes)});
    return parts;
}

// The name is part of the content, so two files can be told apart by their bytes: b.pdf holds
// "%PDF-1.4 b.pdf".
UploadFile pdf(const char* name) {
    return {q(name), QByteArray("%PDF-1.4 ") + name, QStringLiteral("application/pdf")};
}

} // namespace

TEST_F(ProviderOrderRepositoryTest, ListAsksForTheStatusesAndPageOne) {
    struct Case {
        QStringList statuses;
        Pairs query;
    };
    // Several statuses travel as one comma-joined parameter ahead of the page. With no statuses
    // the parameter is left out altogether instead of being sent empty.
    const std::vector<Case> cases = {
        {{QStringLiteral("pending"), QStringLiteral("quoted")},
         {{QStringLiteral("status"), QStringLiteral("pending,quoted")},
          {QStringLiteral("page"), QStringLiteral("1")}}},
        {{}, {{QStringLiteral("page"), QStringLiteral("1")}}},
    };
    server.on(get, QStringLiteral("/provider/12/orders"),
              Answer::json(parsed(R"({"data":[{"id":8},{"id":3}],"meta":{"current_page":1}})")));
    for (const Case& c : cases) {
        server.clearRequests();
        const Paged<Order> page = runTask(repo.list(c.statuses));
        // Fatal on purpose: the indexing below would run past the end of a shorter list. The ids 8
        // and 3 then show that the server's order is kept, not sorted.
        ASSERT_EQ(page.items.size(), 2);
        EXPECT_EQ(page.items[0].id, 8);
        EXPECT_EQ(page.items[1].id, 3);
        const RecordedRequest request = onlyRequest();
        EXPECT_EQ(request.method, get);
        EXPECT_EQ(request.path, QStringLiteral("/provider/12/orders"));
        EXPECT_EQ(request.query, c.query);
        EXPECT_TRUE(request.body.isEmpty());
    }
}

TEST_F(ProviderOrderRepositoryTest, OrderCallsSendTheirPathsAndBodies) {
    struct Case {
        const char* name;
        // Holds a callable and not a started task, so the request is made only when the loop runs
        // the case, after the answers are set and the old requests cleared.
        std::function<QCoro::Task<Order>()> call;
        QString method;
        QString path;
        QByteArray body; // empty: no body at all
    };
    QuoteLine substitute = quoteLine("CBC", 80);
    // A substitute is sent under the name that was asked for: the body carries "CBC" from
    // requestedName, while "CBC CBC" appears nowhere in it.
    substitute.requestedName = QStringLiteral("CBC");
    substitute.name = QStringLiteral("CBC CBC");
    substitute.substitute = true;
    QuoteLine unavailable = quoteLine("ESR", 0);
    // A line without a price still sends the key, as unit_price 0.0, and is told apart from a free
    // item by available being false.
    unavailable.unitPrice.reset();
    unavailable.available = false;
    const QList<QuoteLine> lines = {substitute, unavailable};
    const QByteArray items =
        R"([{"name":"CBC","quantity":1,"unit_price":80.0,"available":true,"is_substitute":true},)"
        R"({"name":"ESR","quantity":1,"unit_price":0.0,"available":false,"is_substitute":false}])";

    // The lambdas capture repo and lines by reference, so the table must not outlive this test.
    // The texts are trimmed before they are sent, and one that is blank after trimming drops its
    // key; when nothing else remains, as in rejecting with spaces, no body is sent.
    const std::vector<Case> cases = {
        {"show", [&] { return repo.show(5); }, get, QStringLiteral("/provider/12/orders/5"), {}},
        {"reject with a reason", [&] { return repo.reject(5, q("  النتيجة متأخرة ")); }, post,
         QStringLiteral("/provider/12/orders/5/reject"), R"({"reason":"النتيجة متأخرة"})"},
        {"reject with spaces",
         [&] { return repo.reject(5, q("   ")); },
         post,
         QStringLiteral("/provider/12/orders/5/reject"),
         {}},
        {"advance",
         [&] { return repo.advance(5, false); },
         post,
         QStringLiteral("/provider/12/orders/5/advance"),
         {}},
        {"advance by force", [&] { return repo.advance(5, true); }, post,
         QStringLiteral("/provider/12/orders/5/advance"), R"({"force":true})"},
        {"quote with items only",
         [&] { return repo.quote(5, lines, std::nullopt, std::nullopt, q("  ")); }, post,
         QStringLiteral("/provider/12/orders/5/quote"), R"({"items":)" + items + "}"},
        {"quote with everything",
         [&] {
             // Fills all the optional arguments to fix the key order: contract, items,
             // delivery_fee, note. The integer 25 goes out as 25.0. In the cases after it, a
             // default ContractReply means accept with no note, and a fee of 0 is still sent,
             // since only nullopt leaves the key out.
             return repo.quote(5, lines, ContractReply{ContractDecision::reject, q("منتهي")}, 25,
                               q(" جاهز غدًا "));
         },
         post, QStringLiteral("/provider/12/orders/5/quote"),
         R"({"contract":{"decision":"reject","note":"منتهي"},"items":)" + items +
             R"(,"delivery_fee":25.0,"note":"جاهز غدًا"})"},
        {"quote accepting a contract without a note",
         [&] { return repo.quote(5, {}, ContractReply{}, std::nullopt, QString()); }, post,
         QStringLiteral("/provider/12/orders/5/quote"),
         R"({"contract":{"decision":"accept"},"items":[]})"},
        {"quote with a fee of 0", [&] { return repo.quote(5, {}, std::nullopt, 0, QString()); },
         post, QStringLiteral("/provider/12/orders/5/quote"), R"({"items":[],"delivery_fee":0.0})"},
    };

    // Both methods are answered on all four paths, so a call that uses the wrong one of the two
    // still completes and is caught by the method comparison, with the case's name in the message.
    for (const auto& method : {get, post}) {
        for (const char* path : {"/provider/12/orders/5", "/provider/12/orders/5/reject",
                                 "/provider/12/orders/5/advance", "/provider/12/orders/5/quote"})
            server.on(method, q(path),
                      Answer::json(parsed(R"({"data":{"id":5,"status":"quoted"}})")));
    }
    for (const Case& c : cases) {
        server.clearRequests();
        const Order order = runTask(c.call());
        EXPECT_EQ(order.id, 5) << c.name;
        EXPECT_EQ(order.status, OrderStatus::quoted) << c.name;
        const RecordedRequest request = onlyRequest();
        EXPECT_EQ(request.method, c.method) << c.name;
        EXPECT_EQ(request.path, c.path) << c.name;
        EXPECT_FALSE(request.rawQuery) << c.name;
        EXPECT_EQ(request.body, c.body) << c.name;
        // The header must be there exactly when there is a body: advancing without force has
        // neither, advancing by force has both.
        EXPECT_EQ(request.header("Content-Type").has_value(), !c.body.isEmpty()) << c.name;
    }
}

TEST_F(ProviderOrderRepositoryTest, UploadResultSendsTheTitleThenTheFiles) {
    const QString path = QStringLiteral("/provider/12/orders/5/results");
    server.on(post, path, Answer::json(parsed(R"({"message":"ok"})")));
    struct Case {
        QString title;
        QString sent;
    };
    // Unlike a blank note or reason, a blank title is still sent, as an empty part. Comparing with
    // a null QString works because Qt treats null and empty strings as equal.
    for (const Case& c : {Case{q("   "), QString()}, Case{q(" صورة الدم "), q("صورة الدم")}}) {
        server.clearRequests();
        runTask(repo.uploadResult(5, {pdf("نتيجة.pdf"), pdf("b.pdf")}, c.title));
        const RecordedRequest request = onlyRequest();
        EXPECT_EQ(request.method, post);
        EXPECT_EQ(request.path, path);
        // The title part comes first and the files follow in the order given, both under the
        // repeated name files[].
        EXPECT_EQ(partsOf(request), (Pairs{{QStringLiteral("title"), c.sent},
                                           {QStringLiteral("files[]"), q("نتيجة.pdf")},
                                           {QStringLiteral("files[]"), QStringLiteral("b.pdf")}}));
        // Guards the fixed indexes below, where part 0 is the title and parts 1 and 2 are the
        // files.
        ASSERT_EQ(request.parts.size(), 3);
        EXPECT_EQ(request.parts[1].contentType, QByteArray("application/pdf"));
        EXPECT_EQ(request.parts[2].bytes, QByteArray("%PDF-1.4 b.pdf"));
    }
}

// The bad file comes second, after a valid one, so the empty request list shows that the failure
// happens before anything is sent, not halfway through an upload.
TEST_F(ProviderOrderRepositoryTest, AFileWithABadMediaTypeSendsNothing) {
    UploadFile bad = pdf("x.pdf");
    bad.mime = QStringLiteral("pdf");
    EXPECT_THROW(runTask(repo.uploadResult(5, {pdf("a.pdf"), bad}, QString())), FormatError);
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(ProviderOrderRepositoryTest, MalformedAnswersFailTheReading) {
    const QString path = QStringLiteral("/provider/12/orders/5");
    // In turn: no data, a list where one order is expected, an id given as text, and a number in
    // place of a flag inside a nested item. The last shows that a fault deep in the record fails
    // the whole order.
    for (const char* body : {R"({})", R"({"data":[{"id":5}]})", R"({"data":{"id":"5"}})",
                             R"({"data":{"id":5,"items":[{"id":1,"available":1}]}})"}) {
        server.queue(get, path, Answer::json(parsed(body)));
        EXPECT_THROW(runTask(repo.show(5)), RecordError) << body;
    }
    // A 200 with no content at all is reported as the same RecordError, so callers have one
    // exception type for unusable answers.
    server.queue(get, path, Answer::raw(200, {}, {}));
    EXPECT_THROW(runTask(repo.show(5)), RecordError) << "empty answer";

    const QString list = QStringLiteral("/provider/12/orders");
    // One faulty record fails the page: the order with id 5 is fine, but 6.5 is not a whole
    // number, and the list is not returned without it.
    for (const char* body : {R"({"data":{"id":5}})", R"({"data":[{"id":5},{"id":6.5}]})"}) {
        server.queue(get, list, Answer::json(parsed(body)));
        EXPECT_THROW(runTask(repo.list({})), RecordError) << body;
    }
}

TEST_F(ProviderOrderRepositoryTest, FailuresReachTheCallerUnchanged) {
    server.on(post, QStringLiteral("/provider/12/orders/5/advance"),
              Answer::json(parsed(R"({"message":"لا يمكن","code":"bad_state"})"), 422));
    // A try block is used because the fields of the exception are checked too, which EXPECT_THROW
    // alone can't do. ADD_FAILURE is reached only when nothing was thrown, and it records the
    // failure without throwing.
    try {
        runTask(repo.advance(5, false));
        ADD_FAILURE() << "expected an ApiException";
    } catch (const ApiException& e) {
        EXPECT_EQ(e.statusCode(), 422);
        EXPECT_EQ(e.message(), q("لا يمكن"));
        EXPECT_EQ(e.code(), QStringLiteral("bad_state"));
    }
    EXPECT_EQ(server.requests().size(), 1) << "no retry";
}

using ProviderRepositoryTest = RepositoryFixture;

TEST_F(ProviderRepositoryTest, DashboardProfileAndUpdate) {
    const ProviderRepository repo(api, 12);
    // The count arrives as the text "4" and is read as 4, so dashboard figures are read more
    // leniently than order ids, where "5" is refused.
    server.on(get, QStringLiteral("/provider/12/dashboard"),
              Answer::json(parsed(R"({"data":{"orders_pending":"4","revenue_today":99.5}})")));
    const ProviderDashboard dashboard = runTask(repo.dashboard());
    EXPECT_EQ(dashboard.ordersPending, 4);
    EXPECT_EQ(dashboard.revenueToday, 99.5);

    server.on(get, QStringLiteral("/provider/12"),
              Answer::json(parsed(R"({"data":{"id":12,"name":"Lab"}})")));
    EXPECT_EQ(runTask(repo.profile()).name, QStringLiteral("Lab"));

    server.on(QStringLiteral("PATCH"), QStringLiteral("/provider/12"),
              Answer::json(parsed(R"({"data":{"id":12,"response_minutes":15}})")));
    // The dashboard and profile requests are already recorded by now and would get in the way of
    // reading the update's request.
    server.clearRequests();
    // Four of the fields are set. The number and the flag left alone are still sent, as min_order
    // 0.0 and is_24h false, so an update made from partly filled terms also writes those defaults.
    ServiceTerms terms;
    terms.whatsapp = QStringLiteral("0100");
    terms.delivers = true;
    terms.deliveryFee = 25.5;
    terms.responseMinutes = 15;
    const ProviderProfile updated = runTask(repo.update(terms));
    EXPECT_EQ(updated.responseMinutes, 15);
    const RecordedRequest request = onlyRequest();
    EXPECT_EQ(request.method, QStringLiteral("PATCH"));
    // Empty texts of the keys sent only when given are left out; the others go as null.
    EXPECT_EQ(request.body, QByteArray(R"({"name_en":null,"whatsapp":"0100","min_order":0.0,)"
                                       R"("delivers":true,"delivery_fee":25.5,"is_24h":false,)"
                                       R"("response_minutes":15})"));
    server.clearRequests();
    // The body holds this one key, so changing the alert days doesn't resend the service terms.
    runTask(repo.setSupplyAlertDays(45));
    EXPECT_EQ(onlyRequest().body, QByteArray(R"({"supply_alert_days":45})"));

    // Setting the same route again takes the place of the earlier answer; data that is a number
    // and not an object then fails the reading.
    server.on(get, QStringLiteral("/provider/12/dashboard"), Answer::json(parsed(R"({"data":3})")));
    EXPECT_THROW(runTask(repo.dashboard()), RecordError);
}

using RegistrationRepositoryTest = RepositoryFixture;

TEST_F(RegistrationRepositoryTest, SubmitSendsTheFormInOrder) {
    const RegistrationRepository repo(api);
    const QString path = QStringLiteral("/provider-registrations");
    server.queue(post, path, Answer::json(parsed(R"({"message":"وصلنا طلبك"})"), 201));
    // The arguments are nearly all strings, so two swapped ones would still compile; distinct
    // values make such a mix-up visible in the form. They are padded with spaces to show the
    // trimming, which the password is exempt from: it is sent twice with its spaces intact. The
    // type "lab" is added by the repository, and the blank licence still goes out as an empty
    // field.
    const QString message = runTask(
        repo.submit(q(" معمل الشفاء "), q(" 01012345678 "), q(" القاهرة "), q(" مدينة نصر "),
                    q(" الحي السابع، 5 ش النصر "), q("  "), q(" أحمد "), q(" 01122334455 "),
                    q(" a@b.eg "), q(" pass word "), {pdf("license.pdf"), pdf("id.pdf")}));
    EXPECT_EQ(message, q("وصلنا طلبك"));
    const RecordedRequest request = onlyRequest();
    EXPECT_EQ(request.method, post);
    EXPECT_EQ(request.path, path);
    EXPECT_EQ(partsOf(request), (Pairs{
                                    {q("type"), q("lab")},
                                    {q("name_ar"), q("معمل الشفاء")},
                                    {q("phone"), q("01012345678")},
                                    {q("city"), q("القاهرة")},
                                    {q("area"), q("مدينة نصر")},
                                    {q("address"), q("الحي السابع، 5 ش النصر")},
                                    {q("license_number"), QString()},
                                    {q("owner_name"), q("أحمد")},
                                    {q("owner_phone"), q("01122334455")},
                                    {q("owner_email"), q("a@b.eg")},
                                    {q("password"), q(" pass word ")},
                                    {q("password_confirmation"), q(" pass word ")},
                                    {q("documents[]"), q("license.pdf")},
                                    {q("documents[]"), q("id.pdf")},
                                }));
}

TEST_F(RegistrationRepositoryTest, CompleteSendsTheNameTwiceAndTheLicenceOnlyWhenGiven) {
    const RegistrationRepository repo(api);
    const QString path = QStringLiteral("/provider/complete-registration");
    server.on(post, path, Answer::json(parsed(R"({"message":"تم"})")));
    // A blank licence leaves its field out here, whereas submit sends it empty. With " 77-A " the
    // trimmed value sits between the address and the documents.
    for (const char* licence : {"  ", " 77-A "}) {
        server.clearRequests();
        EXPECT_EQ(runTask(repo.complete(q(" معمل "), q("010"), q("الجيزة"), q("الدقي"), q("ش 1"),
                                        q(licence), {pdf("a.pdf")})),
                  q("تم"));
        // The single name argument fills both name_ar and name_en, trimmed in each.
        Pairs expected = {{q("name_ar"), q("معمل")}, {q("name_en"), q("معمل")},
                          {q("phone"), q("010")},    {q("city"), q("الجيزة")},
                          {q("area"), q("الدقي")},   {q("address"), q("ش 1")}};
        if (QString::fromUtf8(licence).trimmed() == u"77-A")
            expected.append({q("license_number"), q("77-A")});
        expected.append({q("documents[]"), q("a.pdf")});
        EXPECT_EQ(partsOf(onlyRequest()), expected) << licence;
    }
}

TEST_F(RegistrationRepositoryTest, MissingMessagesGiveTheFixedTexts) {
    const RegistrationRepository repo(api);
    const auto submit = [&] {
        return repo.submit(q("a"), q("b"), q("c"), q("d"), q("e"), q("f"), q("g"), q("h"), q("i"),
                           q("j"), {});
    };
    const auto complete = [&] {
        return repo.complete(q("a"), q("b"), q("c"), q("d"), q("e"), q("f"), {});
    };
    // Missing, empty, non-text, and an answer that isn't even an object: a success without a
    // usable message gives the fixed text instead of an error, since the message is only shown and
    // carries no record.
    for (const char* body : {R"({})", R"({"message":""})", R"({"message":5})", R"([])"}) {
        server.queue(post, QStringLiteral("/provider-registrations"), Answer::json(parsed(body)));
        EXPECT_EQ(runTask(submit()), q("تم استلام طلبك.")) << body;
        server.queue(post, QStringLiteral("/provider/complete-registration"),
                     Answer::json(parsed(body)));
        EXPECT_EQ(runTask(complete()), q("تم استكمال البيانات وتفعيل الحساب.")) << body;
    }
    // The fixed texts stand in only for successful answers; a 422 still throws, even though it
    // brings a message of its own.
    server.queue(post, QStringLiteral("/provider-registrations"),
                 Answer::json(parsed(R"({"message":"الهاتف مستخدم"})"), 422));
    EXPECT_THROW(runTask(submit()), ApiException);
}

TEST_F(ProviderOrderRepositoryTest, ALongPageReadsAsTheWholeAnswerReadInOrder) {
    // Long enough to be read a slice at a time as it is parsed.
    Json data = Json::array();
    // The notes alone give 600 × 80 = 48,000 bytes, and the other fields carry the page past the
    // size checked below. The ids run from 1 to 600, one ahead of the index.
    for (int i = 0; i < 600; ++i)
        data.push_back({{"id", i + 1},
                        {"code", "LAB-" + std::to_string(i)},
                        {"created_at", "2026-03-01T10:00:00Z"},
                        {"scheduled_for", "2026-03-01 12:30"},
                        {"notes", std::string(80, 'x')},
                        {"ready_at", "2026-03-02"}});
    const Json body = {{"data", data}, {"meta", {{"current_page", 1}, {"last_page", 2}}}};
    // Stops the test if the sample ever shrinks to 65,536 bytes or less, about 109 bytes a record,
    // because it would then no longer show that a long page is read correctly.
    ASSERT_GT(dumpJson(body).size(), 64 * 1024);
    server.on(get, QStringLiteral("/provider/12/orders"), Answer::json(body));
    const Paged<Order> page = runTask(repo.list({}));
    // Decoding the same JSON in one go serves as the reference, so a record lost, repeated or
    // reordered between slices makes the pages differ.
    EXPECT_EQ(page, Paged<Order>::fromJson(body, Order::fromJson));
    ASSERT_EQ(page.items.size(), 600);
    // Looks at the last record, with id 600, and at two date forms: one with T and Z, one with a
    // space and no seconds.
    EXPECT_TRUE(page.items[599].createdAt && page.items[599].scheduledFor);
    EXPECT_EQ(page.lastPage, 2);

    Json bad = body;
    // Index 450 held the number 451, so only the type changes. The 450 good records before it must
    // not come back as a partial page.
    bad["data"][450]["id"] = "451";
    server.on(get, QStringLiteral("/provider/12/orders"), Answer::json(bad));
    EXPECT_THROW(runTask(repo.list({})), RecordError);
}
