/*
 * Drives the facility registration page the way a user does and compares what it shows and sends
 * with what is expected, then checks the photo preparation functions on their own. open() brings
 * the page up in one of two forms, registering a facility with its owner or completing the
 * facility alone, and sets a good answer for both endpoints. A test then fills fields, picks
 * photos through a scripted picker, presses submit and reads the messages, the recorded requests
 * or the done dialog. Tests that need another answer set it after open(), since the later one
 * takes effect.
 */
#include "ui/src/registration/facility_registration_screen.h"

#include "kit/router/router.h"
#include "kit/widgets/router_view.h"
#include "tests/support/core/odd_files.h"
#include "tests/support/core/qt_printers.h"
#include "tests/support/ui/page_fixture.h"
#include "tests/support/ui/shown_message.h"
#include "tests/support/widgets/widget_helpers.h"
#include "ui/src/common/busy_button.h"
#include "ui/src/common/file_picker_provider.h"
#include "ui/src/common/form_field.h"
#include "ui/src/common/ltr.h"
#include "ui/src/common/message_bar.h"
#include "ui/src/location/location_picker.h"
#include "ui/src/registration/registration_photos.h"

#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtGui/QImage>
#include <QtGui/QImageReader>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <algorithm>
#include <memory>
#include <optional>

namespace zuvo::test {
namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using location_picker::Drop;

const QString kRegister = u"/provider-registrations"_s;
const QString kComplete = u"/provider/complete-registration"_s;

QByteArray imageBytes(int width, int height, const char* format) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

kit::FakeFilePicker::File photo(const QString& name, const char* format = "PNG") {
    return {name, imageBytes(40, 30, format)};
}

// The registration page pushed above a sign-in page, against a stand-in server; with a
// completion action it stands alone, as "/complete-profile" does.
struct RegistrationDoubles {
    // Kept in a base class listed before PageFixture, because bases are built in that order and
    // PageFixture's constructor already takes the picker as an override. As a member of
    // RegistrationTest it would not exist yet.
    std::shared_ptr<kit::FakeFilePicker> picker = std::make_shared<kit::FakeFilePicker>();
};

class RegistrationTest : protected RegistrationDoubles, public PageFixture {
protected:
    RegistrationTest()
        : PageFixture(
              {filePickerProvider.overrideWithValue(std::shared_ptr<kit::FilePicker>(picker))}) {}

    // Starts the router and returns once the page is on screen. Without completing, /register is
    // pushed over /login, which gives the page somewhere to go back to; with it, /register is the
    // first location and the page gets an action that counts its runs. An empty completion is what
    // makes the page a registration.
    void open(bool completing = false) {
        kit::RouteTable table;
        table.routes = {
            {u"/login"_s, [](const kit::PageContext&) { return emptyPage(u"loginPage"_s); }},
            {u"/register"_s, [this, completing](const kit::PageContext& page) {
                 FacilityRegistrationScreen::Completion completion;
                 if (completing)
                     completion = [this]() -> QCoro::Task<> {
                         ++completions;
                         co_return;
                     };
                 return new FacilityRegistrationScreen(container(), FacilityType::lab, completion,
                                                       page);
             }}};
        start(std::move(table), QSize(600, 1600), completing ? u"/register"_s : u"/login"_s);
        if (!completing)
            pushed.push_back(router->push(u"/register"_s));
        // The page may appear only after the event loop has run, so helpers that search below
        // screen() must not be used before this.
        ASSERT_TRUE(waitUntil([&] { return screen() != nullptr; }));
        server().on(u"POST"_s, kRegister, Answer::json(Json{{"message", "وصل طلبك"}}));
        server().on(u"POST"_s, kComplete, Answer::json(Json{{"message", "تم التفعيل"}}));
    }
    FacilityRegistrationScreen* screen() const {
        return findByName<FacilityRegistrationScreen>(view.get(), u"facilityRegistrationScreen"_s);
    }
    // Null when the page has no such field, which the completion test relies on.
    FormField* field(const QString& key) const { return findByName<FormField>(screen(), key); }
    Drop* drop(const char* name) const {
        return findByName<Drop>(screen(), QString::fromLatin1(name));
    }
    BusyButton* submit() const {
        return findByName<BusyButton>(screen(), u"submitRegistrationButton"_s);
    }
    QString bar() const { return shownMessage(view.get()); }
    QList<RecordedRequest> sent(const QString& path) {
        return server().requestsTo(u"POST"_s, path);
    }

    // Fields are found by the same keys the request uses for its parts. The helpers that assert
    // return void, as ASSERT macros leave the function they stand in with a bare return.
    void type(const char* key, const QString& text) {
        ASSERT_TRUE(typeText(field(QString::fromLatin1(key))->input(), text)) << key;
    }
    // Picks an item as a user would. The list must be enabled and hold the item, so the three
    // lists are chosen from the top down: governorate, city, district.
    void choose(const char* name, const QString& item) {
        QComboBox* combo = drop(name)->combo();
        ASSERT_TRUE(combo->isEnabled()) << name;
        const int index = combo->findText(item);
        ASSERT_GE(index, 0) << item.toStdString();
        combo->setCurrentIndex(index);
        // setCurrentIndex() does not emit activated(), which Qt keeps for the user's own choice,
        // so it is sent by hand for code that listens to it.
        Q_EMIT combo->activated(index);
    }
    // A form that passes every check.
    void fillValid(bool withOwner = true) {
        // The spaces around some texts and the Arabic digits in the phones matter: the request is
        // expected to carry them trimmed and as ASCII digits, such as ٠٢٢٥٥٥١١١١ becoming
        // 0225551111.
        type("name_ar", u" معمل النور "_s);
        type("phone", u"٠٢٢٥٥٥١١١١"_s);
        choose("governorate", u"القاهرة"_s);
        choose("city", u"مدينة نصر"_s);
        choose("district", u"مكرم عبيد"_s);
        type("address", u" 12 شارع عباس "_s);
        type("license_number", u"LAB-1234"_s);
        if (!withOwner)
            return;
        type("owner_name", u"منى علي"_s);
        type("owner_phone", u"٠١٠١٢٣٤٥٦٧٨"_s);
        type("owner_email", u" mona@lab.eg "_s);
        type("password", u"secret 12"_s);
        type("password_confirmation", u"secret 12"_s);
    }
    bool pick() { return click(findByName<QPushButton>(screen(), u"addPhotosButton"_s)); }
    // Thumbnails on screen: a new one shows from the event loop, an old one goes from it.
    qsizetype shownDocuments() const {
        const QList<QLabel*> thumbs =
            findByName(screen(), u"documentsRow"_s)->findChildren<QLabel*>(u"documentThumb"_s);
        return std::count_if(thumbs.cbegin(), thumbs.cend(),
                             [](const QLabel* thumb) { return thumb->isVisible(); });
    }
    // Closes the done dialog after checking its texts.
    void closeDone(const QString& title, const QString& text) {
        QDialog* dialog = openDialog(view.get(), 5s);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(findByName<QLabel>(dialog, u"dialogTitle"_s)->text(), title);
        EXPECT_EQ(findByName<QLabel>(dialog, u"doneText"_s)->text(), text);
        // A tap outside (Escape) leaves it open.
        dialog->reject();
        EXPECT_TRUE(dialog->isVisible());
        ASSERT_TRUE(click(findByText<QPushButton>(dialog, u"تمام"_s)));
    }

    int completions = 0;
};

TEST_F(RegistrationTest, AnEmptyFormShowsEveryCheckAndSendsNothing) {
    open();
    EXPECT_EQ(screen()->title(), u"تسجيل المعمل"_s);
    EXPECT_TRUE(findByName<QToolButton>(screen(), u"appBarBack"_s));
    EXPECT_EQ(submit()->label(), u"إرسال الطلب"_s);
    ASSERT_TRUE(click(submit()));
    // One press must report all these fields together, not stop at the first. The facility's phone
    // and the owner's have different messages: a general phone number against an Egyptian mobile
    // number.
    const struct {
        const char* key;
        QString message;
    } expected[] = {
        {"name_ar", u"هذا الحقل مطلوب"_s},
        {"phone", u"اكتب رقم هاتف صحيح"_s},
        {"address", u"هذا الحقل مطلوب"_s},
        {"license_number", u"هذا الحقل مطلوب"_s},
        {"owner_name", u"هذا الحقل مطلوب"_s},
        {"owner_phone", u"اكتب رقم موبايل مصري صحيح"_s},
        {"owner_email", u"اكتب البريد الإلكتروني"_s},
        {"password", u"كلمة المرور يجب ألا تقل عن 8 أحرف"_s},
    };
    for (const auto& e : expected)
        EXPECT_EQ(field(QString::fromLatin1(e.key))->error(), e.message) << e.key;
    for (const char* list : {"governorate", "city", "district"})
        EXPECT_EQ(drop(list)->message(), u"اختر من القائمة"_s) << list;
    EXPECT_TRUE(server().requests().isEmpty());
}

TEST_F(RegistrationTest, FieldRulesInTheirOwnWords) {
    open();
    // The rest of the form stays incomplete, so a press sends nothing and the row's own field is
    // judged, with nullopt for no error. The rows sit on the edges: seven digits with spaces are
    // refused as a phone while eight Arabic ones pass, and seven characters are refused as a
    // password while eight spaces pass, so the password is not trimmed before its length is
    // checked.
    const struct {
        const char* key;
        QString typed;
        std::optional<QString> message;
    } cases[] = {
        {"phone", u"123 45 67"_s, u"اكتب رقم هاتف صحيح"_s},
        {"phone", u"٠١٢٣٤٥٦٧"_s, std::nullopt},
        {"owner_email", u"mona@lab"_s, u"البريد الإلكتروني غير صحيح"_s},
        {"password", u"1234567"_s, u"كلمة المرور يجب ألا تقل عن 8 أحرف"_s},
        {"password", u"        "_s, std::nullopt},
    };
    for (const auto& c : cases) {
        type(c.key, c.typed);
        ASSERT_TRUE(click(submit()));
        EXPECT_EQ(field(QString::fromLatin1(c.key))->error(), c.message)
            << c.key << " " << c.typed.toStdString();
    }
    type("password", u"secret 12"_s);
    type("password_confirmation", u"secret 1"_s);
    ASSERT_TRUE(click(submit()));
    EXPECT_EQ(field(u"password_confirmation"_s)->error(), u"كلمة المرور غير متطابقة"_s);
    EXPECT_TRUE(server().requests().isEmpty());
}

TEST_F(RegistrationTest, ARegistrationIsSentOnceAsOneMultipartInItsOrderThenThePageCloses) {
    open();
    fillValid();
    // Two names with different fates: the first has a folder and no extension, the second a known
    // extension in capitals. Both hold PNG data, so the first has to be re-encoded to match the
    // .jpg name it gets.
    picker->script({photo(u"C:\\scans\\scan"_s, "PNG"), photo(u"LICENCE.PNG"_s)});
    ASSERT_TRUE(pick());
    ASSERT_TRUE(waitUntil([&] { return shownDocuments() == 2; }));

    // Takes the place of the answer set by open(). The 300 ms leave time to see the button busy
    // and disabled before the dialog comes.
    server().on(u"POST"_s, kRegister, Answer::json(Json{{"message", "وصل طلبك"}}).after(300ms));
    ASSERT_TRUE(click(submit()));
    EXPECT_TRUE(submit()->isBusy());
    EXPECT_FALSE(submit()->isEnabled());
    closeDone(
        u"تم استلام طلبك"_s,
        u"وصل طلبك\nيمكنك تسجيل الدخول الآن وتجهيز بياناتك، وسيظهر المعمل للمرضى بعد التفعيل."_s);
    ASSERT_TRUE(waitUntil([&] { return router->location() == u"/login"_s; }));

    const auto requests = sent(kRegister);
    ASSERT_EQ(requests.size(), 1);
    QStringList names;
    for (const RecordedPart& part : requests.at(0).parts)
        names << part.name;
    // The names are compared as a list, so order counts. The indexes used below follow it: 0 is
    // the type, 5 the address, 12 and 13 the two documents.
    EXPECT_EQ(names, (QStringList{u"type"_s, u"name_ar"_s, u"phone"_s, u"city"_s, u"area"_s,
                                  u"address"_s, u"license_number"_s, u"owner_name"_s,
                                  u"owner_phone"_s, u"owner_email"_s, u"password"_s,
                                  u"password_confirmation"_s, u"documents[]"_s, u"documents[]"_s}));
    const auto value = [&](int i) { return QString::fromUtf8(requests.at(0).parts.at(i).bytes); };
    EXPECT_EQ(value(0), u"lab"_s);
    EXPECT_EQ(value(1), u"معمل النور"_s);
    EXPECT_EQ(value(2), u"0225551111"_s);
    // One level up: the governorate goes as the city, the city as the area.
    EXPECT_EQ(value(3), u"القاهرة"_s);
    EXPECT_EQ(value(4), u"مدينة نصر"_s);
    // The district is put before the trimmed street address, joined by an Arabic comma and a
    // space.
    EXPECT_EQ(value(5), u"مكرم عبيد، 12 شارع عباس"_s);
    EXPECT_EQ(value(6), u"LAB-1234"_s);
    EXPECT_EQ(value(8), u"01012345678"_s);
    EXPECT_EQ(value(9), u"mona@lab.eg"_s);
    EXPECT_EQ(value(10), u"secret 12"_s);
    EXPECT_EQ(value(11), u"secret 12"_s);
    const RecordedPart& scan = requests.at(0).parts.at(12);
    EXPECT_EQ(scan.fileName, u"scan.jpg"_s);
    EXPECT_EQ(scan.contentType, "image/jpeg");
    EXPECT_EQ(QImage::fromData(scan.bytes, "JPEG").size(), QSize(40, 30));
    const RecordedPart& licence = requests.at(0).parts.at(13);
    EXPECT_EQ(licence.fileName, u"LICENCE.PNG"_s);
    EXPECT_EQ(licence.contentType, "image/png");
    EXPECT_EQ(licence.bytes, imageBytes(40, 30, "PNG")); // it fits: sent as it is
}

TEST_F(RegistrationTest, AtMostFivePhotosAndAFailedPickAddsNothing) {
    open();
    picker->script({photo(u"a.jpg"_s, "JPEG"), photo(u"b.png"_s), photo(u"c.jpeg"_s, "JPEG")});
    ASSERT_TRUE(pick());
    ASSERT_TRUE(waitUntil([&] { return shownDocuments() == 3; }));
    EXPECT_EQ(picker->requests.at(0).extensions, (QStringList{u"jpg"_s, u"jpeg"_s, u"png"_s}));
    EXPECT_TRUE(picker->requests.at(0).multiple);

    // The limit passed to the picker is the room left: 5 with no photos yet, then 5 - 3 = 2 below.
    EXPECT_EQ(picker->requests.at(0).limit, 5);

    // With room for two the picker is limited to two; of four handed back the first two count.
    picker->script({photo(u"d.png"_s), photo(u"e.png"_s), photo(u"f.png"_s), photo(u"g.png"_s)});
    ASSERT_TRUE(pick());
    ASSERT_TRUE(waitUntil([&] { return shownDocuments() == 5; }));
    EXPECT_EQ(picker->requests.at(1).limit, 2);
    EXPECT_EQ(screen()->documents().at(4).name, u"e.png"_s);

    const qsizetype asked = picker->requests.size();
    ASSERT_TRUE(pick());
    EXPECT_EQ(bar(), u"الحد الأقصى 5 صور."_s);
    EXPECT_EQ(picker->requests.size(), asked); // the picker was not opened

    // The badge removes its own photo.
    auto* first =
        findByName(screen(), u"documentsRow"_s)->findChildren<QLabel*>(u"documentThumb"_s).at(0);
    ASSERT_TRUE(click(findByName<QToolButton>(first, u"removeDocument"_s)));
    ASSERT_TRUE(waitUntil([&] { return screen()->documents().size() == 4; }));
    EXPECT_EQ(screen()->documents().at(0).name, u"b.png"_s);

    const QString failure = u"تعذّر فتح الصور. تأكد من الأذونات وحاول مجددًا."_s;
    picker->scriptFailure();
    ASSERT_TRUE(pick());
    ASSERT_TRUE(waitUntil([&] { return bar() == failure; }));
    // An unreadable file or one that is no image spoils the whole pick.
    for (const kit::FakeFilePicker::File& bad :
         {kit::FakeFilePicker::File{u"x.png"_s, imageBytes(4, 4, "PNG"), {}, true},
          kit::FakeFilePicker::File{u"notes.jpg"_s, "plain text"}}) {
        // Both files give the same message as the failure before, so the old bar has to go first
        // or the wait below would pass at once on it.
        MessageBar::of(screen())->dismiss();
        picker->script({bad});
        ASSERT_TRUE(pick());
        ASSERT_TRUE(waitUntil([&] { return bar() == failure; }));
        EXPECT_EQ(screen()->documents().size(), 4);
    }
}

TEST_F(RegistrationTest, AFileThatIsNoPhotoOnDiskSpoilsThePickWithoutBeingRead) {
    open();
    zuvo::test::OddFiles files;
    const QString ok = files.file(u"ok.png"_s, imageBytes(8, 8, "PNG"));
    const QString failure = u"تعذّر فتح الصور. تأكد من الأذونات وحاول مجددًا."_s;
    for (const zuvo::test::OddPhoto& c : zuvo::test::oddPhotos(files)) {
        SCOPED_TRACE(c.name);
        MessageBar::of(screen())->dismiss();
        // With a good photo before it: nothing of the pick is kept.
        picker->script(
            {{.name = {}, .bytes = {}, .path = ok}, {.name = {}, .bytes = {}, .path = c.path}});
        ASSERT_TRUE(pick());
        // A file that is too large is named in its message together with the 40 MB limit; the
        // other cases share the general failure text. ltr() is applied to the name here because
        // the page's message must match exactly.
        const QString message = c.tooLarge ? ltr(c.fileName) + u" أكبر من 40 ميجا."_s : failure;
        ASSERT_TRUE(waitUntil([&] { return bar() == message; }));
        EXPECT_TRUE(screen()->documents().isEmpty());
    }
    picker->script({{.name = {}, .bytes = {}, .path = ok}});
    ASSERT_TRUE(pick());
    ASSERT_TRUE(waitUntil([&] { return screen()->documents().size() == 1; }));
}

TEST_F(RegistrationTest, TheServersFieldErrorsShowUnderTheirFieldsUntilTheNextPress) {
    open();
    fillValid();
    // The errors use the request's names, so the one for city belongs to the governorate list,
    // whose value is sent under that name.
    server().on(u"POST"_s, kRegister,
                Answer::json(Json::parse(R"({"message":"البيانات غير صحيحة","errors":{
                    "owner_email":["البريد مستخدم"],"city":["محافظة غير مدعومة"]}})"),
                             422));
    ASSERT_TRUE(click(submit()));
    ASSERT_TRUE(waitUntil([&] { return !submit()->isBusy(); }));
    EXPECT_EQ(field(u"owner_email"_s)->error(), u"البريد مستخدم"_s);
    EXPECT_EQ(drop("governorate")->message(), u"محافظة غير مدعومة"_s);
    EXPECT_EQ(field(u"name_ar"_s)->error(), std::nullopt);
    // The client's message for such an answer is its first field message.
    EXPECT_EQ(bar(), u"البريد مستخدم"_s);
    EXPECT_EQ(field(u"owner_name"_s)->text(), u"منى علي"_s);

    // The next press clears them first, so the form is valid and sent again.
    server().on(u"POST"_s, kRegister, Answer::json(Json{{"message", "خطأ"}}, 500));
    // The 500 answer carries no field errors and leaves the page open, so the empty messages read
    // afterwards show the clearing at the press. The count of two shows that the old errors did
    // not stop the sending.
    ASSERT_TRUE(click(submit()));
    ASSERT_TRUE(waitUntil([&] { return !submit()->isBusy(); }));
    EXPECT_EQ(sent(kRegister).size(), 2);
    EXPECT_EQ(field(u"owner_email"_s)->error(), std::nullopt);
    EXPECT_EQ(drop("governorate")->message(), std::nullopt);
}

TEST_F(RegistrationTest, CompletionSendsTheFacilityAloneThenRunsItsAction) {
    // Completion has no page beneath it and concerns the facility alone, so there is no back
    // button, no owner part and no password.
    open(/*completing=*/true);
    EXPECT_EQ(screen()->title(), u"أكمل بيانات المعمل"_s);
    EXPECT_FALSE(findByName<QToolButton>(screen(), u"appBarBack"_s));
    EXPECT_FALSE(findByName(screen(), u"ownerHeading"_s));
    EXPECT_FALSE(field(u"owner_email"_s));
    EXPECT_FALSE(field(u"password"_s));
    EXPECT_EQ(submit()->label(), u"حفظ البيانات وتفعيل الحساب"_s);

    fillValid(/*withOwner=*/false);
    choose("governorate", u"الجيزة"_s);
    choose("city", u"العياط"_s);
    choose("district", u"أخرى"_s);
    ASSERT_TRUE(click(submit()));
    closeDone(u"تم استكمال البيانات"_s, u"تم التفعيل"_s);
    ASSERT_TRUE(waitUntil([&] { return completions == 1 && !submit()->isBusy(); }));

    const auto requests = sent(kComplete);
    ASSERT_EQ(requests.size(), 1);
    QStringList names;
    for (const RecordedPart& part : requests.at(0).parts)
        names << part.name;
    // Compared with a registration there is no type and there are no owner parts, and name_en is
    // sent although the test never fills it in.
    EXPECT_EQ(names, (QStringList{u"name_ar"_s, u"name_en"_s, u"phone"_s, u"city"_s, u"area"_s,
                                  u"address"_s, u"license_number"_s}));
    // "أخرى" is no district: the address goes alone.
    EXPECT_EQ(QString::fromUtf8(requests.at(0).parts.at(5).bytes), u"12 شارع عباس"_s);
    EXPECT_TRUE(sent(kRegister).isEmpty());
}

TEST(RegistrationPhotos, NamesTypesAndBytes) {
    using namespace registration;
    // What the rows show: a Windows folder is cut off, a name without an extension gets .jpg, a
    // known extension keeps its letters as typed, and another one has .jpg added after it, so
    // photo.webp becomes photo.webp.jpg.
    const struct {
        QString path;
        QString name;
        QString type;
    } names[] = {
        {u"C:\\Users\\mona\\scan"_s, u"scan.jpg"_s, u"image/jpeg"_s},
        {u"licence.PNG"_s, u"licence.PNG"_s, u"image/png"_s},
        {u"a.JpEg"_s, u"a.JpEg"_s, u"image/jpeg"_s},
        {u"photo.webp"_s, u"photo.webp.jpg"_s, u"image/jpeg"_s},
        {u"صورة.png"_s, u"صورة.png"_s, u"image/png"_s},
    };
    for (const auto& n : names) {
        EXPECT_EQ(photoName(n.path), n.name);
        // The type is taken from the finished name, not from the path: scan has no extension to go
        // by until it has become scan.jpg.
        EXPECT_EQ(photoMediaType(photoName(n.path)), n.type);
    }

    const auto prepared = [](const QString& name, QByteArray bytes) {
        return preparePhoto(name, std::move(bytes));
    };
    const auto formatOf = [](QByteArray bytes) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        return QImageReader(&buffer).format();
    };
    // Bytes that fit go as they are.
    const QByteArray small = imageBytes(50, 20, "JPEG");
    EXPECT_EQ(prepared(u"a.jpg"_s, small).bytes, small);
    // A wide photo is narrowed to 2000 and kept in its named format.
    const UploadFile wide = prepared(u"wide.png"_s, imageBytes(3000, 1500, "PNG"));
    EXPECT_EQ(formatOf(wide.bytes), "png");
    // 3000 by 1500 is scaled by two thirds, so the height follows the width: 1500 * 2 / 3 = 1000.
    EXPECT_EQ(QImage::fromData(wide.bytes).size(), QSize(2000, 1000));
    // PNG bytes under a name sent as a JPEG become a JPEG.
    const UploadFile renamed = prepared(u"scan"_s, imageBytes(30, 30, "PNG"));
    // The name scan becomes scan.jpg, so the type is JPEG and the PNG data has to follow it, even
    // at 30 by 30 pixels where the size alone asks for no change.
    EXPECT_EQ(renamed.mime, u"image/jpeg"_s);
    EXPECT_EQ(formatOf(renamed.bytes), "jpeg");
    EXPECT_THROW(prepared(u"x.jpg"_s, "no image"), kit::FilePickerError);
    // Half a JPEG still begins like one, so looking at the start is not enough; it is refused
    // instead of being sent with a part of the picture missing.
    const QByteArray scan = imageBytes(300, 200, "JPEG");
    EXPECT_THROW(prepared(u"cut.jpg"_s, scan.first(scan.size() / 2)), kit::FilePickerError);
}

} // namespace
} // namespace zuvo::test
