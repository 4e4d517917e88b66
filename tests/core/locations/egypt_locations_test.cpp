#include "core/src/locations/egypt_locations.h"

#include "tests/support/core/json_text.h"
#include "tests/support/core/qt_printers.h"
#include "tests/support/core/run_task.h"
#include "tests/support/core/stand_in_server.h"

#include <QtNetwork/QTcpServer>

#include <algorithm>

#include <gtest/gtest.h>

using namespace zuvo;
using namespace zuvo::test;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// The counts are written out beside the names, not worked out from them, so the table and the
// lists are checked against each other twice. Changing a city means changing its row's name list,
// its counts and the totals in the test below.
struct ExpectedGovernorate {
    QString name;
    int cities;
    int districts; // with the two-name lists
    QStringList cityNames;
};

// Every governorate in the order offered, with its counts and its cities in order.
const std::vector<ExpectedGovernorate>& expectedTable() {
    // Built on the first call and shared from then on, which lets callers keep references into it.
    // Rows are matched to governorates() by index, so their order is part of what is tested.
    static const std::vector<ExpectedGovernorate> table = {
        {u"القاهرة"_s,
         14,
         52,
         {u"مدينة نصر"_s, u"مصر الجديدة"_s, u"المعادي"_s, u"التجمع الخامس"_s, u"الشروق"_s,
          u"الرحاب ومدينتي"_s, u"شبرا"_s, u"وسط البلد"_s, u"الزمالك"_s, u"المطرية وعين شمس"_s,
          u"المقطم"_s, u"حلوان"_s, u"السيدة زينب والمنيل"_s, u"العباسية والنزهة"_s}},
        {u"الجيزة"_s,
         9,
         27,
         {u"الدقي والمهندسين"_s, u"الهرم وفيصل"_s, u"6 أكتوبر"_s, u"الشيخ زايد"_s,
          u"حدائق الأهرام"_s, u"إمبابة والوراق"_s, u"العياط"_s, u"أوسيم"_s, u"الصف"_s}},
        {u"الإسكندرية"_s,
         7,
         24,
         {u"سموحة"_s, u"سيدي جابر"_s, u"ستانلي والإبراهيمية"_s, u"المنتزه"_s,
          u"العجمي والهانوفيل"_s, u"العطارين ووسط الإسكندرية"_s, u"برج العرب"_s}},
        {u"القليوبية"_s,
         8,
         24,
         {u"بنها"_s, u"شبرا الخيمة"_s, u"قليوب"_s, u"الخانكة"_s, u"العبور"_s, u"الخصوص"_s,
          u"كفر شكر"_s, u"طوخ"_s}},
        {u"الشرقية"_s,
         8,
         22,
         {u"الزقازيق"_s, u"العاشر من رمضان"_s, u"بلبيس"_s, u"أبو حماد"_s, u"منيا القمح"_s,
          u"فاقوس"_s, u"ههيا"_s, u"ديرب نجم"_s}},
        {u"الدقهلية"_s,
         7,
         16,
         {u"المنصورة"_s, u"طلخا"_s, u"ميت غمر"_s, u"دكرنس"_s, u"السنبلاوين"_s, u"أجا"_s,
          u"بلقاس"_s}},
        {u"الغربية"_s,
         6,
         17,
         {u"طنطا"_s, u"المحلة الكبرى"_s, u"كفر الزيات"_s, u"زفتى"_s, u"سمنود"_s, u"بسيون"_s}},
        {u"المنوفية"_s,
         6,
         15,
         {u"شبين الكوم"_s, u"مدينة السادات"_s, u"منوف"_s, u"أشمون"_s, u"الباجور"_s, u"قويسنا"_s}},
        {u"البحيرة"_s,
         6,
         15,
         {u"دمنهور"_s, u"كفر الدوار"_s, u"رشيد"_s, u"إيتاي البارود"_s, u"أبو حمص"_s,
          u"وادي النطرون"_s}},
        {u"كفر الشيخ"_s, 5, 12, {u"كفر الشيخ"_s, u"دسوق"_s, u"بلطيم"_s, u"فوه"_s, u"سيدي سالم"_s}},
        {u"دمياط"_s,
         5,
         14,
         {u"دمياط"_s, u"دمياط الجديدة"_s, u"رأس البر"_s, u"فارسكور"_s, u"كفر سعد"_s}},
        {u"بورسعيد"_s, 1, 4, {u"بورسعيد"_s}},
        {u"الإسماعيلية"_s, 4, 11, {u"الإسماعيلية"_s, u"التل الكبير"_s, u"فايد"_s, u"القنطرة"_s}},
        {u"السويس"_s, 3, 9, {u"السويس"_s, u"الأربعين"_s, u"عتاقة"_s}},
        {u"شمال سيناء"_s, 4, 10, {u"العريش"_s, u"الشيخ زويد"_s, u"رفح"_s, u"بئر العبد"_s}},
        {u"جنوب سيناء"_s,
         5,
         11,
         {u"شرم الشيخ"_s, u"الطور"_s, u"دهب"_s, u"نويبع"_s, u"سانت كاترين"_s}},
        {u"البحر الأحمر"_s,
         5,
         11,
         {u"الغردقة"_s, u"سفاجا"_s, u"مرسى علم"_s, u"القصير"_s, u"رأس غارب"_s}},
        {u"الفيوم"_s, 5, 13, {u"الفيوم"_s, u"سنورس"_s, u"إطسا"_s, u"طامية"_s, u"يوسف الصديق"_s}},
        {u"بني سويف"_s, 5, 12, {u"بني سويف"_s, u"الواسطى"_s, u"ناصر"_s, u"إهناسيا"_s, u"ببا"_s}},
        {u"المنيا"_s,
         6,
         14,
         {u"المنيا"_s, u"ملوي"_s, u"مغاغة"_s, u"سمالوط"_s, u"بني مزار"_s, u"أبو قرقاص"_s}},
        {u"أسيوط"_s, 5, 13, {u"أسيوط"_s, u"ديروط"_s, u"منفلوط"_s, u"أبنوب"_s, u"القوصية"_s}},
        {u"سوهاج"_s, 5, 12, {u"سوهاج"_s, u"أخميم"_s, u"جرجا"_s, u"طهطا"_s, u"المراغة"_s}},
        {u"قنا"_s, 5, 12, {u"قنا"_s, u"نجع حمادي"_s, u"دشنا"_s, u"قوص"_s, u"أبو تشت"_s}},
        {u"الأقصر"_s, 4, 10, {u"الأقصر"_s, u"إسنا"_s, u"أرمنت"_s, u"الطود"_s}},
        {u"أسوان"_s, 5, 12, {u"أسوان"_s, u"كوم أمبو"_s, u"إدفو"_s, u"دراو"_s, u"أبو سمبل"_s}},
        {u"مطروح"_s, 4, 11, {u"مرسى مطروح"_s, u"العلمين"_s, u"الضبعة"_s, u"سيوة"_s}},
        {u"الوادي الجديد"_s, 4, 8, {u"الخارجة"_s, u"الداخلة"_s, u"الفرافرة"_s, u"باريس"_s}},
    };
    return table;
}

} // namespace

TEST(BuiltInLocationsTest, GovernoratesCitiesAndCountsInOrder) {
    const QStringList governorates = LocationLists().governorates();
    // The table has 27 rows. Stopping here on any other size keeps the index into it within
    // bounds.
    ASSERT_EQ(governorates.size(), 27);
    int cities = 0;
    int districts = 0;
    for (qsizetype i = 0; i < governorates.size(); ++i) {
        const ExpectedGovernorate& expected = expectedTable()[i];
        EXPECT_EQ(governorates[i], expected.name) << i;
        // A new LocationLists is made for each question, so the answers can come only from the
        // built-in table.
        const QStringList names = LocationLists().cities(expected.name);
        EXPECT_EQ(names, expected.cityNames) << expected.name.toStdString();
        EXPECT_EQ(names.size(), expected.cities) << expected.name.toStdString();
        // Adds up the districts of the governorate's cities. A city with no list of its own still
        // adds two, the names of the fallback list.
        int count = 0;
        for (const QString& city : names)
            count += int(LocationLists().districts(expected.name, city).size());
        EXPECT_EQ(count, expected.districts) << expected.name.toStdString();
        cities += int(names.size());
        districts += count;
    }
    // These are the sums of the two count columns. They also catch a row whose count was changed
    // along with the lists when the total should have stayed the same.
    EXPECT_EQ(cities, 151);
    EXPECT_EQ(districts, 411);
    // The static functions and an object that was never refreshed have to agree.
    EXPECT_EQ(EgyptLocations::governorates(), governorates);
}

TEST(BuiltInLocationsTest, DistrictsOfAGovernorateAndCity) {
    // The list given to a city that has none of its own in the table, in this order.
    const QStringList twoNames = {u"وسط المدينة"_s, u"أخرى"_s};
    // An empty optional stands for no choice made, which is not the same as a name the table does
    // not know.
    struct Case {
        std::optional<QString> governorate;
        std::optional<QString> city;
        QStringList districts;
    };
    // The lookup goes by the pair of names, not by the city alone. A pair that is not in the
    // table, through an unknown city, an unknown governorate or a city asked for under the wrong
    // one, gives the two fallback names. Only when either half is absent is the list empty.
    const std::vector<Case> cases = {
        {u"القاهرة"_s,
         u"مدينة نصر"_s,
         {u"الحي السابع"_s, u"الحي الثامن"_s, u"الحي العاشر"_s, u"المنطقة السادسة"_s,
          u"عباس العقاد"_s, u"مكرم عبيد"_s}},
        {u"القاهرة"_s, u"الزمالك"_s, {u"الزمالك"_s}},
        {u"القاهرة"_s, u"حلوان"_s, {u"حلوان"_s, u"المعصرة"_s, u"التبين"_s, u"15 مايو"_s}},
        {u"الجيزة"_s,
         u"6 أكتوبر"_s,
         {u"الحي المتميز"_s, u"الحي الأول"_s, u"الحي السابع"_s, u"دريم لاند"_s, u"الواحة"_s}},
        // An explicit list may hold "وسط المدينة" itself.
        {u"دمياط"_s, u"دمياط"_s, {u"وسط المدينة"_s, u"الأعصر"_s, u"السنانية"_s, u"غيط النصارى"_s}},
        {u"مطروح"_s,
         u"مرسى مطروح"_s,
         {u"علم الروم"_s, u"كليوباترا"_s, u"الكيلو 4"_s, u"وسط المدينة"_s}},
        {u"بورسعيد"_s, u"بورسعيد"_s, {u"حي الشرق"_s, u"حي العرب"_s, u"حي المناخ"_s, u"بورفؤاد"_s}},
        // The same city name under the governorate of that name, not under another.
        {u"كفر الشيخ"_s,
         u"كفر الشيخ"_s,
         {u"حي شرق"_s, u"حي غرب"_s, u"سخا"_s, u"القنطرة البيضاء"_s}},
        {u"الجيزة"_s, u"كفر الشيخ"_s, twoNames},
        {u"الجيزة"_s, u"العياط"_s, twoNames},
        {u"الوادي الجديد"_s, u"باريس"_s, twoNames},
        {u"القاهرة"_s, u"مدينة لا يعرفها الجدول"_s, twoNames},
        {u"محافظة لا يعرفها الجدول"_s, u"مدينة نصر"_s, twoNames},
        {std::nullopt, u"مدينة نصر"_s, {}},
        {u"القاهرة"_s, std::nullopt, {}},
        {std::nullopt, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        // A dash stands in for an absent name in the failure message, since an empty optional has
        // no text to print.
        EXPECT_EQ(LocationLists().districts(c.governorate, c.city), c.districts)
            << c.governorate.value_or(u"-"_s).toStdString() << " / "
            << c.city.value_or(u"-"_s).toStdString();
        EXPECT_EQ(EgyptLocations::districts(c.governorate, c.city), c.districts);
    }
}

TEST(BuiltInLocationsTest, CitiesOfNoOrAnUnknownGovernorateAreEmpty) {
    EXPECT_TRUE(LocationLists().cities(std::nullopt).isEmpty());
    // An unknown governorate has no cities at all, whereas districts() answers an unknown name
    // with its fallback list.
    EXPECT_TRUE(LocationLists().cities(u"لندن"_s).isEmpty());
    // value(0) gives an empty text if the list is empty, so a lost table shows as a failed
    // comparison and not as a read out of bounds.
    EXPECT_EQ(EgyptLocations::cities(u"القاهرة"_s).value(0), u"مدينة نصر"_s);
}

TEST(LocationTableTextTest, ReadsBracketsAndRefusesBrokenLines) {
    // Each line is a dash, a governorate, a colon, its cities parted by semicolons, and a closing
    // full stop. Districts follow a city in brackets; here "ب" has two, while "هـ" and "ز" have no
    // brackets and take the fallback list. The blank line at the start is skipped.
    const LocationTree tree =
        readLocationTable(u"\n- \"أ\": \"ب\" (\"ج\", \"د\"); \"هـ\".\n- \"و\": \"ز\".\n"_s);
    const LocationTree expected = {
        {u"أ"_s, {{u"ب"_s, {u"ج"_s, u"د"_s}}, {u"هـ"_s, fallbackDistricts()}}},
        {u"و"_s, {{u"ز"_s, fallbackDistricts()}}},
    };
    EXPECT_EQ(tree, expected);
    // In turn: no closing full stop, no colon after the governorate, a bracket left open, and text
    // after the full stop. Each one throws; no partly read tree comes back.
    for (const QString& broken : {u"- \"أ\": \"ب\""_s, u"- \"أ\" \"ب\"."_s,
                                  u"- \"أ\": \"ب\" (\"ج\"."_s, u"- \"أ\": \"ب\". x"_s}) {
        EXPECT_THROW(readLocationTable(broken), std::invalid_argument) << broken.toStdString();
    }
}

namespace {

// GoogleTest builds a new fixture for each test, so each starts with lists that have had no
// refresh and a server with no answers set.
class LocationRefreshTest : public ::testing::Test {
protected:
    // Runs the refresh to its end before returning, so a test can look at the lists on its next
    // line.
    void refresh(std::chrono::milliseconds timeout = LocationLists::refreshTimeout) {
        runTask(lists.refresh(server.baseUrl(), timeout));
    }
    // Sets what the regions request gets from now on. Tests call it again between refreshes and
    // count on the later answer taking over.
    void answer(const Json& body) { server.on(u"GET"_s, u"/regions"_s, Answer::json(body)); }
    // Three signs that nothing was taken over: the flag, the governorates of a fresh object, and
    // the 14 cities of the built-in table for Cairo. The answers in the failure tests name at most
    // one city there, so even a partly applied one would show.
    void expectBuiltIn() {
        EXPECT_FALSE(lists.hasServerLists());
        EXPECT_EQ(lists.governorates(), LocationLists().governorates());
        EXPECT_EQ(lists.cities(u"القاهرة"_s).size(), 14);
    }

    StandInServer server;
    // Keeps its state from one refresh to the next within a test; the tests with several refreshes
    // depend on that.
    LocationLists lists;
};

using zuvo::test::parsed;

} // namespace

TEST_F(LocationRefreshTest, ServerListsReplaceGovernoratesAndCitiesOnly) {
    // Not in the table's order, and without most governorates of the table.
    answer(parsed(R"({"data":{"الجيزة":["العياط","حي جديد",6],
                             "القاهرة":["مدينة نصر"],
                             "فارغة":[],"نص":"ليس قائمة","رقم":7}})"));
    // Of the five entries two survive. An empty list, a text and a number in place of a list drop
    // their governorate without spoiling the rest, and the number 6 inside a list becomes the text
    // "6".
    refresh();
    ASSERT_TRUE(lists.hasServerLists());
    // The order is the server's, with الجيزة first, and not that of the table.
    EXPECT_EQ(lists.governorates(), (QStringList{u"الجيزة"_s, u"القاهرة"_s}));
    EXPECT_EQ(lists.cities(u"الجيزة"_s), (QStringList{u"العياط"_s, u"حي جديد"_s, u"6"_s}));
    EXPECT_EQ(lists.cities(u"القاهرة"_s), QStringList{u"مدينة نصر"_s});
    // A governorate the server leaves out is no longer offered, whatever the table holds.
    EXPECT_TRUE(lists.cities(u"الإسكندرية"_s).isEmpty());
    EXPECT_TRUE(lists.cities(u"فارغة"_s).isEmpty());
    // Districts still come from the table, by governorate and city.
    EXPECT_EQ(lists.districts(u"القاهرة"_s, u"مدينة نصر"_s).size(), 6);
    EXPECT_EQ(lists.districts(u"الإسكندرية"_s, u"سموحة"_s),
              (QStringList{u"سموحة"_s, u"فيكتوريا"_s, u"زيزينيا"_s}));
    // The server's new city is unknown to the table, so it gets the fallback districts.
    EXPECT_EQ(lists.districts(u"الجيزة"_s, u"حي جديد"_s), fallbackDistricts());

    const QList<RecordedRequest> sent = server.requestsTo(u"GET"_s, u"/regions"_s);
    // One refresh sends one request. The stop here also guards the reads of sent[0] below.
    ASSERT_EQ(sent.size(), 1);
    // Accept and only what HTTP itself needs: no token, no language, no compression.
    QList<QByteArray> names;
    // Header names ignore case and their order carries no meaning, so they are lowered and sorted
    // before comparing.
    for (const auto& [name, value] : sent[0].headers)
        names.append(name.toLower());
    std::sort(names.begin(), names.end());
    // The whole list is compared, so a header that Qt adds by itself, such as Accept-Encoding or
    // User-Agent, would fail the test.
    EXPECT_EQ(names, (QList<QByteArray>{"accept", "connection", "host"}));
    EXPECT_EQ(sent[0].header("Accept"), QByteArray("application/json"));
}

TEST_F(LocationRefreshTest, AnUnusableAnswerOrAFailureKeepsTheBuiltInTable) {
    struct Case {
        const char* name;
        Answer answer;
        // Rows that leave this out use the normal limit. Only the slow row sets its own: the
        // answer comes after 3 s and the refresh gives up after 200 ms.
        std::chrono::milliseconds timeout = LocationLists::refreshTimeout;
    };
    // A body that would be accepted with a plain success. In the rows that use it, only the status
    // or the delay can be the reason for refusal.
    const Json good = parsed(R"({"data":{"القاهرة":["مدينة نصر"]}})");
    // Well-formed JSON whose one city name is 64 * 1024 * 1024 = 67108864 bytes long. With the
    // text around it the body is a little over 64 MiB.
    const QByteArray huge =
        u"{\"data\":{\"القاهرة\":[\""_s.toUtf8() + QByteArray(64 * 1024 * 1024, 'x') + "\"]}}";
    // Usable lists wait at the redirect's target, so a refresh that followed the redirect would
    // replace the table and fail the row.
    server.on(u"GET"_s, u"/elsewhere"_s, Answer::json(good));
    // Covers bodies of the wrong shape, refused statuses, transport failures and size. The last
    // row sends no length, so the size cannot be judged from a header and has to be noticed from
    // the body itself.
    const std::vector<Case> cases = {
        {"data an empty map", Answer::json(parsed(R"({"data":{}})"))},
        {"data a list", Answer::json(parsed(R"({"data":[{"القاهرة":["مدينة نصر"]}]})"))},
        {"only empty lists", Answer::json(parsed(R"({"data":{"القاهرة":[],"الجيزة":[]}})"))},
        {"no data", Answer::json(parsed(R"({"القاهرة":["مدينة نصر"]})"))},
        {"a list body", Answer::json(parsed(R"([1,2])"))},
        {"not JSON", Answer::raw(200, "<html>", "text/html")},
        {"an error status", Answer::json(good, 500)},
        {"unauthorised", Answer::json(good, 401)},
        {"the connection dropped", Answer::dropped()},
        {"too slow", Answer::json(good).after(3s), 200ms},
        {"a redirect", Answer::redirect(302, "/api/elsewhere")},
        // Lists that would be taken, were they not past the cap.
        {"64 MiB", Answer::raw(200, huge, "application/json")},
        {"64 MiB without a length", Answer::raw(200, huge, "application/json").withoutLength()},
    };
    for (const Case& c : cases) {
        server.on(u"GET"_s, u"/regions"_s, c.answer);
        // A failure does not reach the caller as an exception; it shows only in the lists being
        // unchanged. All rows share one lists object, so a row that slipped through would also
        // spoil the checks after it.
        EXPECT_NO_THROW(refresh(c.timeout)) << c.name;
        expectBuiltIn();
    }
}

TEST_F(LocationRefreshTest, NoServerAtAllKeepsTheBuiltInTable) {
    QTcpServer closed;
    // Port 0 lets the system pick a free port. It is read before closing, because serverPort()
    // gives 0 once the server no longer listens, and after the close a connection to it finds
    // nobody there.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    EXPECT_NO_THROW(runTask(lists.refresh(u"http://127.0.0.1:%1/api"_s.arg(port))));
    expectBuiltIn();
}

TEST_F(LocationRefreshTest, ALaterRefreshReplacesTheListsAndAFailedOneKeepsThem) {
    answer(parsed(R"({"data":{"القاهرة":["مدينة نصر"]}})"));
    refresh();
    answer(parsed(R"({"data":{"أسوان":["أسوان","إدفو"]}})"));
    // The second answer replaces the first and is not merged with it: القاهرة came from the first
    // one and is gone.
    refresh();
    EXPECT_EQ(lists.governorates(), QStringList{u"أسوان"_s});
    EXPECT_TRUE(lists.cities(u"القاهرة"_s).isEmpty());

    // First an error status, then a success with no lists in it. Neither falls back to the
    // built-in table; the last lists that were good stay.
    server.on(u"GET"_s, u"/regions"_s, Answer::json(Json::object(), 503));
    refresh();
    answer(parsed(R"({"data":{}})"));
    refresh();
    EXPECT_EQ(lists.governorates(), QStringList{u"أسوان"_s});
    EXPECT_EQ(lists.cities(u"أسوان"_s), (QStringList{u"أسوان"_s, u"إدفو"_s}));
}
