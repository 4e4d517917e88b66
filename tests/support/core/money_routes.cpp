#include "tests/support/core/money_routes.h"
#include "tests/support/core/json_text.h"

namespace zuvo::test::money {

using namespace Qt::Literals::StringLiterals;

namespace {} // namespace

// Amounts and ids come both as text and as numbers ("250" and 1200.5, 44 and "5"), and keys such
// as account, patient and proof_id are absent from some rows, so a reader has to cope with both.
Json paymentsAnswer() {
    return parsed(R"({"data":[
      {"id":7,"status":"pending","amount":"250","account":"0100 123 4567","kind":"wallet",
       "patient":"منى علي","payable_type":"order","payable_id":44,
       "created_at":"2026-12-01T10:15:00Z","reference":"TX-99812","proof_id":31},
      {"id":8,"status":"pending","amount":1200.5,"kind":"instapay","patient":"Ahmed Samir",
       "payable_type":"booking","payable_id":"5","created_at":"2026-12-01T09:00:00Z",
       "refund_due":true},
      {"id":9,"status":"rejected","amount":80,"kind":"cash","payable_type":"order",
       "payable_id":46,"created_at":"2026-11-30T18:20:00Z","reject_reason":"لم يصل المبلغ"}]})");
}

// Account 4 has no is_active key and accounts 4 and 5 carry null fields, which exercises defaults
// as well as plain values.
Json accountsAnswer() {
    return parsed(R"({"data":[
      {"id":3,"kind":"wallet","label":"فودافون كاش","account":"01001234567","holder":"منى علي",
       "is_active":true},
      {"id":4,"kind":"instapay","label":"إنستاباي","account":"lab@instapay","holder":null},
      {"id":5,"kind":"cash","label":"نقدًا","account":null,"holder":null,"is_active":true}]})");
}

Json profileAnswer() {
    return parsed(R"({"data":{"id":12,"deposit_percent":25,"lat":30.0444,"lng":31.2357}})");
}

Json servicesAnswer() {
    return parsed(R"({"data":[
      {"id":1,"kind":"visit","name":"كشف منزلي","price":"300","is_active":true},
      {"id":2,"kind":"procedure","name":"سحب عينة من المنزل","price":150,"is_active":false},
      {"id":3,"kind":"other","name":"تقرير مطبوع إضافي","price":"25.5","is_active":true}]})");
}

// The second contract leaves out is_active, grades, requires_letter, terms and balance.
Json contractsAnswer() {
    return parsed(R"({"data":[
      {"id":1,"name":"نقابة المهندسين","is_active":true,"discount_percent":10,"cover_percent":80,
       "grades":[{"name":"عضو عامل","cover_percent":90},{"name":"عضو منتسب","cover_percent":70}],
       "requires_letter":true,"terms":"يقدم المريض كارنيه النقابة ساري.","balance":"1500"},
      {"id":2,"name":"شركة النور للتأمين","discount_percent":"12.5","cover_percent":100}]})");
}

// Facility 12 with "/services" gives "/provider/12/services". There is no "/api" in front, because
// the server cuts it off before it looks up a route.
QString pathOf(qint64 facilityId, const QString& tail) {
    return u"/provider/"_s + QString::number(facilityId) + tail;
}

void serveMoney(StandInServer& server, qint64 facilityId) {
    const Answer done = Answer::json(parsed(R"({"message":"تم"})"));
    server.on(u"GET"_s, pathOf(facilityId, u"/payments"_s), Answer::json(paymentsAnswer()));
    server.on(u"GET"_s, pathOf(facilityId, u"/payment-accounts"_s), Answer::json(accountsAnswer()));
    server.on(u"GET"_s, pathOf(facilityId), Answer::json(profileAnswer()));
    server.on(u"PATCH"_s, pathOf(facilityId), done);
    server.on(u"GET"_s, pathOf(facilityId, u"/services"_s), Answer::json(servicesAnswer()));
    server.on(u"GET"_s, pathOf(facilityId, u"/lab-companies"_s), Answer::json(contractsAnswer()));
    server.on(u"POST"_s, pathOf(facilityId, u"/payment-accounts"_s), done);
    server.on(u"POST"_s, pathOf(facilityId, u"/services"_s), done);
    server.on(u"POST"_s, pathOf(facilityId, u"/lab-companies"_s), done);
    // These are the ids in paymentsAnswer(). A payment added there needs its id here too, or its
    // changes are answered with 404.
    for (const char* id : {"7", "8", "9"})
        for (const char* verb : {"/confirm", "/reject", "/refund"})
            server.on(u"POST"_s,
                      pathOf(facilityId,
                             u"/payments/"_s + QString::fromLatin1(id) + QString::fromLatin1(verb)),
                      done);
}

} // namespace zuvo::test::money
