/*
 * Runs the staff screen and its editor dialog against a scripted server. openAs registers the list
 * answer and opens the screen for a given role; the tests then act through a row's menu or the
 * editor and compare the JSON that is sent, byte for byte. A successful change is followed by a
 * new load of the list, so tests count loads to tell success from refusal. Some tests swap the
 * registered answer and invalidate the provider, which reloads the list underneath an open menu or
 * editor.
 */
#include "ui/src/office/staff_screen.h"

#include "core/src/fmt/fmt.h"
#include "tests/support/widgets/widget_helpers.h"
#include "tests/ui/office/office_fixture.h"
#include "ui/src/common/busy_button.h"
#include "ui/src/common/ltr.h"
#include "ui/src/common/switch.h"
#include "ui/src/office/staff_editor.h"

#include <QtCore/QScopeGuard>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

#include <vector>

namespace zuvo::test {
namespace {

// Serves both loading the list (GET) and creating an account (POST). Changes to one member go to
// memberPath.
const QString kStaff = u"/provider/12/staff"_s;

QString memberPath(qint64 id) {
    return kStaff + u"/"_s + QString::number(id);
}

// An owner, a technician with a shift and a code, a stopped unlinked doctor, and a member whose
// role is not offered and whose shift and doctor record are no longer listed.
const char* kAnswer = R"({
    "data":[
      {"id":1,"name":"أحمد","email":"owner@lab.eg","role":"owner","is_active":true},
      {"id":4,"name":"منى","email":"mona@lab.eg","role":"technician","is_active":true,
       "permissions":["results.enter","attendance.view"],"biometric_code":"101","shift_id":2,
       "salary":3500},
      {"id":5,"name":"د. سامي","email":"sami@lab.eg","role":"doctor","invited":true},
      {"id":6,"name":"هالة","email":"hala@lab.eg","role":"lab_assistant","is_active":true,
       "permissions":[],"shift_id":9,"doctor_id":77}],
    "roles":["manager","technician","doctor"],
    "shifts":[{"id":2,"name":"صباحي","starts_at":"09:00","ends_at":"17:00"}],
    "doctors":[{"id":8,"name":"سامي"},{"id":9,"name":"نادر"}],
    "permissions_catalog":[
      {"key":"results.enter","label":"إدخال النتائج","group":"المعمل"},
      {"key":"attendance.view","label":"عرض الحضور","group":"الموظفون"},
      {"key":"reports.view"}],
    "role_defaults":{"technician":["results.enter"],"doctor":["reports.view"]}})";

class StaffScreenTest : public OfficeRowsFixture {
protected:
    // The answer has to be registered before the screen opens, because opening may load at once.
    // The wait accepts the list, the locked notice or the error, so the same helper serves roles
    // that are turned away. A test may call it repeatedly, and requests then add up on the same
    // server.
    void openAs(const QString& role, const char* answer = kAnswer) {
        server().on(get, kStaff, Answer::json(json(answer)));
        open([this, role](const kit::PageContext& page) {
            return new StaffScreen(container(), kFacility, role, page);
        });
        ASSERT_TRUE(waitUntil([&] {
            return named<QWidget>(u"staffList"_s) || named<QWidget>(u"staffLocked"_s) ||
                   named<QWidget>(u"errorRetry"_s);
        }));
    }
    // Null when the open page is missing or of another type, and list() passes that null on.
    StaffScreen* screen() const { return qobject_cast<StaffScreen*>(page()); }
    OfficeRowList* list() const { return screen() ? screen()->list() : nullptr; }
    BusyButton* addButton() const { return named<BusyButton>(u"newStaffButton"_s); }

    // Returns null when the row has no menu button to press. The menu belongs to the screen, which
    // hands out the same object for as long as it stays open.
    QMenu* openMenu(qint64 member) {
        if (!pressRowButton(list(), member, u"menu"_s))
            return nullptr;
        return screen()->menu();
    }
    static QStringList menuTexts(QMenu* menu) {
        // A null menu gives an empty list, so a menu that failed to open shows up as a mismatch
        // and not as a crash.
        QStringList texts;
        for (QAction* action : menu ? menu->actions() : QList<QAction*>{})
            texts.append(action->text());
        return texts;
    }
    static bool pick(QMenu* menu, const QString& text) {
        for (QAction* action : menu ? menu->actions() : QList<QAction*>{})
            if (action->text() == text) {
                // trigger() runs the entry but does not close the popup, so the menu has to be
                // closed separately.
                action->trigger();
                menu->close(); // as a click on an entry closes it
                return true;
            }
        // Reached when no entry has this text. Callers assert on the result, so a reworded entry
        // fails there and not later on a missing request.
        return false;
    }
    // Opens the editor from a member's row (or the add button without one).
    StaffEditorDialog* openEditor(std::optional<qint64> member) {
        if (member) {
            // The row is looked up by the member's id each time, since a reload may bring the
            // members in another order.
            const int row = list()->rows()->rowOf(*member);
            QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                              list()->visualRect(list()->rows()->index(row)).center());
        } else if (!click(addButton())) {
            return nullptr;
        }
        // A dialog of another type gives null here, just as no dialog does.
        return qobject_cast<StaffEditorDialog*>(openDialog(view.get()));
    }
    bool save(QDialog* dialog) { return click(findByName<QPushButton>(dialog, u"saveButton"_s)); }
    static QString refusal(QDialog* dialog) {
        // The dialog's own line, not a field's.
        for (QLabel* label :
             dialog->findChildren<QLabel*>(u"message"_s, Qt::FindDirectChildrenOnly))
            if (label->isVisible())
                return label->text();
        // Empty means that no refusal is showing. A hidden label may still hold old text, which is
        // why visibility is tested above.
        return QString();
    }
};

TEST_F(StaffScreenTest, OnlyTheOwnerLoadsTheList) {
    // No role, another role, and the right word in the wrong case: the comparison is exact, so
    // "Owner" is turned away as well.
    for (const QString& role : {QString(), u"manager"_s, u"Owner"_s}) {
        openAs(role);
        EXPECT_EQ(texts(u"staffLockedText"_s),
                  QStringList{u"إدارة حسابات الموظفين وصلاحياتهم متاحة لمالك المنشأة فقط."_s})
            << role.toStdString();
        EXPECT_EQ(screen()->title(), u"الموظفون والصلاحيات"_s);
        EXPECT_EQ(addButton(), nullptr);
        // An unwanted load could still be starting, so the empty request list means something only
        // after this wait. The server is shared by the three rounds, so one request from any of
        // them would fail it.
        ASSERT_TRUE(settled());
        EXPECT_TRUE(server().requests().isEmpty()) << role.toStdString();
    }
}

TEST_F(StaffScreenTest, CardsWordTheMembers) {
    openAs(u"owner"_s);
    const OfficeRow* owner = rowOf(list(), 1);
    ASSERT_NE(owner, nullptr);
    // The owner's card stops after the e-mail and the role. It has no count of permissions, no
    // menu and no tap, since the owner is not edited here.
    EXPECT_EQ(owner->lines, (QStringList{ltr(u"owner@lab.eg"_s), rtl(u"مالك"_s)}));
    EXPECT_EQ(owner->trailing, u"المالك"_s);
    EXPECT_TRUE(owner->buttons.isEmpty());
    EXPECT_FALSE(owner->tappable);

    const OfficeRow* mona = rowOf(list(), 4);
    ASSERT_NE(mona, nullptr);
    EXPECT_EQ(mona->icon, u"person"_s);
    // The third line joins up to three parts. Here they are two permissions, the code "101", and
    // the shift's name, found by matching shift_id 2 with the listed shifts.
    EXPECT_EQ(mona->lines.at(2), u"الصلاحيات: "_s + Fmt::n(2) + u" · بصمة: "_s + ltr(u"101"_s) +
                                     u" · وردية: "_s + rtl(u"صباحي"_s));

    // No is_active reads as stopped; an unlinked doctor gets the note.
    const OfficeRow* sami = rowOf(list(), 5);
    ASSERT_NE(sami, nullptr);
    EXPECT_EQ(sami->icon, u"person_off"_s);
    // He has neither code nor shift, so the third line holds the count alone. mid(1) leaves out
    // the e-mail line.
    EXPECT_EQ(sami->lines.mid(1), (QStringList{rtl(u"طبيب"_s) + u" · موقوف · دعوة معلقة"_s,
                                               u"الصلاحيات: "_s + Fmt::n(0),
                                               u"غير مربوط بطبيب بعد (لن يطّلع على الحجوزات)"_s}));
    // A shift the answer does not hold adds nothing.
    const OfficeRow* hala = rowOf(list(), 6);
    ASSERT_NE(hala, nullptr);
    // Her shift_id 9 matches no listed shift and she has no code, so only the count of zero
    // remains.
    EXPECT_EQ(hala->lines.at(2), u"الصلاحيات: "_s + Fmt::n(0));
    ASSERT_NE(addButton(), nullptr);
    EXPECT_TRUE(addButton()->isVisible());
}

// The row's menu opens under its ⋮ with its logical end on the row's end, into the row, and
// reads in the list's direction.
TEST_F(StaffScreenTest, TheRowMenuOpensFromTheRowsEndIntoTheRow) {
    // The layout direction belongs to the whole application and would leak into later tests. The
    // guard resets it even when an assertion leaves the test early.
    const auto leftToRight = qScopeGuard([] { QApplication::setLayoutDirection(Qt::LeftToRight); });
    for (const Qt::LayoutDirection direction : {Qt::RightToLeft, Qt::LeftToRight}) {
        SCOPED_TRACE(direction == Qt::RightToLeft ? "right to left" : "left to right");
        // Set before the screen opens, so that its widgets are built in the direction under test.
        QApplication::setLayoutDirection(direction);
        openAs(u"owner"_s);
        QMenu* menu = openMenu(4);
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(waitUntil([&] { return menu->isVisible(); }));
        EXPECT_EQ(menu->layoutDirection(), direction);
        const QRect at = list()->buttonRect(4, u"menu"_s);
        // buttonRect is in the viewport's coordinates while the menu's geometry is in the
        // screen's, so the button is mapped before the two are compared.
        const QRect button(list()->viewport()->mapToGlobal(at.topLeft()), at.size());
        const QRect shown = menu->geometry();
        // QRect::bottom() is the last row of pixels inside the rectangle. A button from 100 with
        // height 40 has bottom 139, so a menu directly below it starts at 140.
        EXPECT_EQ(shown.top(), button.bottom() + 1);
        // Reading right to left, the row ends at the left, so the left edges meet and the menu
        // extends to the right. Left to right is the mirror image with the right edges.
        if (direction == Qt::RightToLeft)
            EXPECT_EQ(shown.left(), button.left());
        else
            EXPECT_EQ(shown.right(), button.right());
        menu->close();
    }
}

TEST_F(StaffScreenTest, RowMenuOffersAndSendsOneChangeEach) {
    QApplication::setLayoutDirection(Qt::RightToLeft);
    const auto leftToRight = qScopeGuard([] { QApplication::setLayoutDirection(Qt::LeftToRight); });
    openAs(u"owner"_s);
    QMenu* menu = openMenu(5);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isRightToLeft()) << "a popup is a window of its own";
    // The doctor is unlinked, so each listed record is offered. He counts as stopped, so the entry
    // activates him. Of the three roles, his own is left out, which leaves manager and technician.
    EXPECT_EQ(menuTexts(menu),
              (QStringList{u"تعديل الصلاحيات والبصمة والوردية"_s, u"ربط بـ"_s + rtl(u"سامي"_s),
                           u"ربط بـ"_s + rtl(u"نادر"_s), u"تفعيل الموظف"_s,
                           u"تغيير الدور إلى "_s + rtl(u"مدير"_s),
                           u"تغيير الدور إلى "_s + rtl(u"فني"_s)}));

    // Each entry sends a body with one key only, so the other properties of the member are not
    // touched.
    struct Case {
        qint64 member;
        QString entry;
        QByteArray body;
    };
    // The activity entry depends on the member's state: stopped member 5 can be activated and
    // active member 4 stopped. The list answer stays kAnswer throughout, so no case changes what
    // the next one finds.
    const std::vector<Case> cases = {
        {5, u"تفعيل الموظف"_s, R"({"is_active":true})"},
        {4, u"إيقاف الموظف"_s, R"({"is_active":false})"},
        {5, u"ربط بـ"_s + rtl(u"نادر"_s), R"({"doctor_id":9})"},
        {4, u"تغيير الدور إلى "_s + rtl(u"مدير"_s), R"({"role":"manager"})"},
    };
    for (const Case& c : cases) {
        server().on(patch, memberPath(c.member), Answer::json(json(R"({"data":{}})")));
        const qsizetype loads = count(get, kStaff);
        ASSERT_TRUE(pick(openMenu(c.member), c.entry)) << c.entry.toStdString();
        // The reload comes after the change has succeeded, so by then the PATCH is recorded and
        // its body can be read.
        ASSERT_TRUE(waitUntil([&] { return count(get, kStaff) > loads; })) << c.entry.toStdString();
        EXPECT_EQ(lastBody(patch, memberPath(c.member)), c.body) << c.entry.toStdString();
    }

    // A refused change is shown and reloads nothing.
    server().on(patch, memberPath(4),
                Answer::json(json(R"({"message":"لا يمكن تغيير الدور"})"), 422));
    const qsizetype loads = count(get, kStaff);
    ASSERT_TRUE(pick(openMenu(4), u"تغيير الدور إلى "_s + rtl(u"مدير"_s)));
    ASSERT_TRUE(waitUntil([&] { return message() == u"لا يمكن تغيير الدور"_s; }));
    EXPECT_EQ(count(get, kStaff), loads);
    // The card keeps the technician's role: the change is not shown ahead of the server's consent.
    EXPECT_EQ(rowOf(list(), 4)->lines.at(1), rtl(u"فني"_s));
}

TEST_F(StaffScreenTest, WithoutRolesToGiveThereIsNoAddButtonAndTheMemberKeepsItsRole) {
    // The roles key is present but empty, which means that there is no role to give. A missing key
    // is read differently, as the next test shows.
    openAs(u"owner"_s, R"({"data":[{"id":4,"name":"منى","role":"technician","is_active":true,
        "permissions":["a"]}],"roles":[],"permissions_catalog":[{"key":"a"}]})");
    ASSERT_NE(list(), nullptr);
    // The button may be absent or merely hidden, and both count as not offered.
    EXPECT_FALSE(addButton() && addButton()->isVisible());
    // With no roles and no doctor's role to link, only the edit entry and the stop entry remain.
    EXPECT_EQ(menuTexts(openMenu(4)),
              (QStringList{u"تعديل الصلاحيات والبصمة والوردية"_s, u"إيقاف الموظف"_s}));
    screen()->menu()->close();

    StaffEditorDialog* editor = openEditor(4);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(findByName<QComboBox>(editor, u"roleChoice"_s), nullptr);
    // The role that is sent shows read-only under its label.
    auto* shown = findByName<QLabel>(editor, u"roleShown"_s);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->text(), rtl(u"فني"_s));
    EXPECT_EQ(texts(editor, u"roleShownLabel"_s),
              QStringList{u"الدور الوظيفي (قالب سريع للصلاحيات)"_s});
    server().on(patch, memberPath(4), Answer::json(json(R"({"data":{}})")));
    ASSERT_TRUE(save(editor));
    ASSERT_TRUE(waitUntil([&] { return count(patch, memberPath(4)) == 1; }));
    // The role goes out although it could not be chosen, so the save leaves it as it was. The
    // empty code is sent as "", while shift, salary and doctor, which she does not have, are left
    // out.
    EXPECT_EQ(lastBody(patch, memberPath(4)),
              R"({"role":"technician","is_active":true,"permissions":["a"],"biometric_code":""})");
}

// An answer that gives no roles offers the manager's alone.
TEST_F(StaffScreenTest, WithoutARolesKeyTheChoiceOffersTheManagerAlone) {
    // The roles key is missing altogether here, not empty. Her role is manager, so the single
    // choice also covers her present role.
    openAs(u"owner"_s, R"({"data":[{"id":4,"name":"منى","role":"manager","is_active":true}],
        "permissions_catalog":[{"key":"a"}]})");
    ASSERT_NE(list(), nullptr);
    StaffEditorDialog* editor = openEditor(4);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(entries(findByName<QComboBox>(editor, u"roleChoice"_s)), QStringList{rtl(u"مدير"_s)});
    EXPECT_EQ(findByName<QLabel>(editor, u"roleShown"_s), nullptr);
    editor->reject();
}

TEST_F(StaffScreenTest, NewAccountStartsFromTheFirstRoleAndSendsWhatWasTyped) {
    openAs(u"owner"_s);
    StaffEditorDialog* editor = openEditor(std::nullopt);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(dialogTitle(editor), u"إنشاء حساب موظف وصلاحياته"_s);
    EXPECT_EQ(findByName<QPushButton>(editor, u"saveButton"_s)->text(), u"إنشاء الحساب"_s);
    auto* roles = findByName<QComboBox>(editor, u"roleChoice"_s);
    // The roles keep the order of the answer and the first one is preselected, so a new account
    // starts as a manager.
    EXPECT_EQ(entries(roles), (QStringList{rtl(u"مدير"_s), rtl(u"فني"_s), rtl(u"طبيب"_s)}));
    EXPECT_EQ(roles->accessibleName(), u"الدور الوظيفي (قالب سريع للصلاحيات)"_s);
    EXPECT_TRUE(editor->permissions().isEmpty()); // the manager has no defaults here
    // The title counts the ticked permissions against the catalogue: none of the three entries so
    // far.
    EXPECT_EQ(texts(editor, u"permissionsTitle"_s),
              QStringList{u"الصلاحيات ("_s + Fmt::n(0) + u" من "_s + Fmt::n(3) + u")"_s});

    // No e-mail: refused inside before the salary is read, nothing sent.
    ASSERT_TRUE(typeText(input(editor, u"salary"_s), u"كتير"_s));
    ASSERT_TRUE(save(editor));
    ASSERT_TRUE(waitUntil([&] { return !refusal(editor).isEmpty(); }));
    EXPECT_EQ(refusal(editor), u"اكتب البريد الإلكتروني."_s);
    EXPECT_EQ(count(post, kStaff), 0);
    input(editor, u"salary"_s)->clear();

    // Choosing a role ticks its defaults. For the doctor, role_defaults lists "reports.view"
    // alone.
    ASSERT_TRUE(choose(roles, rtl(u"طبيب"_s)));
    EXPECT_EQ(editor->permissions(), QStringList{u"reports.view"_s});
    ASSERT_TRUE(choose(findByName<QComboBox>(editor, u"doctorChoice"_s), rtl(u"نادر"_s)));
    // Ticked after the default, so it comes second in the list that is sent, although the
    // catalogue names it first.
    findByName<QCheckBox>(editor, u"permission-results.enter"_s)->click();
    ASSERT_TRUE(typeText(input(editor, u"email"_s), u" new@lab.eg "_s));
    ASSERT_TRUE(typeText(input(editor, u"name"_s), u"   "_s));
    // Spaces are kept in a password because they may be part of it, so these two are sent as
    // typed. A name of spaces counts as empty and is left out of the body.
    ASSERT_TRUE(typeText(input(editor, u"password"_s), u"  "_s));
    // Phone and code are trimmed and their Arabic digits turned into Latin ones, but they stay
    // strings, so the phone's leading zero survives.
    ASSERT_TRUE(typeText(input(editor, u"phone"_s), u" ٠١٠٠١٢٣٤٥٦٧ "_s));
    ASSERT_TRUE(typeText(input(editor, u"pin"_s), u" ١٠٢ "_s));
    ASSERT_TRUE(typeText(input(editor, u"salary"_s), u"٤٥٠٠"_s));
    server().on(post, kStaff, Answer::json(json(R"({"data":{"id":9}})")));
    ASSERT_TRUE(save(editor));
    // The first load came from opening the screen. The second one follows the creation.
    ASSERT_TRUE(waitUntil([&] { return count(post, kStaff) == 1 && count(get, kStaff) == 2; }));
    EXPECT_EQ(lastBody(post, kStaff),
              R"({"email":"new@lab.eg","role":"doctor","password":"  ","phone":"01001234567",)"
              R"("permissions":["reports.view","results.enter"],"biometric_code":"102",)"
              R"("salary":4500.0,"doctor_id":9})");
}

TEST_F(StaffScreenTest, EditShowsWhatItSendsAndRefusesASalaryThatIsNoNumber) {
    openAs(u"owner"_s);
    // A role not offered, a shift and a doctor record no longer listed: each shown as it is.
    StaffEditorDialog* editor = openEditor(6);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(dialogTitle(editor), u"تعديل صلاحيات: هالة"_s);
    auto* roles = findByName<QComboBox>(editor, u"roleChoice"_s);
    // A role without a wording of its own is shown under its key, and it stays selected although
    // the answer does not offer it.
    EXPECT_EQ(roles->currentText(), rtl(u"lab_assistant"_s));
    auto* shifts = findByName<QComboBox>(editor, u"shiftChoice"_s);
    // The unlisted shift stays in the choice with its id as data, so a save that does not touch it
    // sends 9 again.
    EXPECT_EQ(shifts->currentData().toLongLong(), 9);

    struct Case {
        const char* salary;
        bool sent;
    };
    // A thousands comma and a trailing letter are both refused inside the dialog. Arabic digits
    // with a point are read, so "٣٥٠٠.٥" becomes 3500.5.
    for (const Case& c : {Case{"3,500", false}, Case{"٣٥٠٠ ج", false}, Case{"٣٥٠٠.٥", true}}) {
        QLineEdit* salary = input(editor, u"salary"_s);
        salary->clear();
        ASSERT_TRUE(typeText(salary, QString::fromUtf8(c.salary)));
        // The server refuses as well, so the one salary that does go out leaves the dialog open
        // for the steps below.
        server().on(patch, memberPath(6), Answer::json(json(R"({"message":"لا"})"), 422));
        const qsizetype before = count(patch, memberPath(6));
        ASSERT_TRUE(save(editor));
        ASSERT_TRUE(waitUntil([&] { return !refusal(editor).isEmpty(); }));
        EXPECT_EQ(count(patch, memberPath(6)), before + (c.sent ? 1 : 0)) << c.salary;
        if (!c.sent) {
            EXPECT_EQ(refusal(editor), u"اكتب المرتب الشهري رقمًا."_s) << c.salary;
        }
        // Neither kind of refusal, the dialog's own or the server's, may close the dialog and lose
        // what was typed.
        EXPECT_TRUE(editor->isVisible());
    }
    // The stored shift 9 goes back unchanged. Her stored doctor_id 77 is not part of the body.
    EXPECT_EQ(lastBody(patch, memberPath(6)),
              R"({"role":"lab_assistant","is_active":true,"permissions":[],)"
              R"("biometric_code":"","shift_id":9,"salary":3500.5})");

    // Choosing no shift clears the stored one; the success closes and reloads.
    ASSERT_TRUE(choose(shifts, u"الوردية الافتراضية"_s));
    server().on(patch, memberPath(6), Answer::json(json(R"({"data":{}})")));
    ASSERT_TRUE(save(editor));
    // Still only the second load: the refusals before it reloaded nothing.
    ASSERT_TRUE(waitUntil([&] { return count(get, kStaff) == 2; }));
    // A cleared shift is sent as an explicit null. Leaving the key out would not tell the server
    // that it was removed.
    EXPECT_EQ(lastBody(patch, memberPath(6)),
              R"({"role":"lab_assistant","is_active":true,"permissions":[],)"
              R"("biometric_code":"","shift_id":null,"salary":3500.5})");
}

TEST_F(StaffScreenTest, UnlinkingADoctorSendsNullAndARoleKeepsItsOwnTicksUntilChanged) {
    // The permission "x" is missing from the catalogue, and the doctor's role has no defaults, so
    // the ticks can only come from the member.
    openAs(u"owner"_s, R"({"data":[{"id":5,"name":"سامي","role":"doctor","is_active":true,
        "permissions":["x","results.enter"],"doctor_id":8}],"roles":["doctor","technician"],
        "doctors":[{"id":8,"name":"سامي"}],
        "permissions_catalog":[{"key":"results.enter"},{"key":"reports.view"}],
        "role_defaults":{"technician":["results.enter"]}})");
    StaffEditorDialog* editor = openEditor(5);
    ASSERT_NE(editor, nullptr);
    // The member's own ticks, counted even beyond the catalogue.
    EXPECT_EQ(texts(editor, u"permissionsTitle"_s),
              QStringList{u"الصلاحيات ("_s + Fmt::n(2) + u" من "_s + Fmt::n(2) + u")"_s});
    // The title reads 2 of 2 although only one of the two boxes is ticked: the count includes "x",
    // which has no box.
    EXPECT_TRUE(findByName<QCheckBox>(editor, u"permission-results.enter"_s)->isChecked());
    // Ticking all sets exactly the catalogue, so "x" is dropped from what will be saved.
    findByName<QPushButton>(editor, u"allPermissions"_s)->click();
    EXPECT_EQ(editor->permissions(), (QStringList{u"results.enter"_s, u"reports.view"_s}));
    auto* doctors = findByName<QComboBox>(editor, u"doctorChoice"_s);
    EXPECT_EQ(doctors->currentText(), rtl(u"سامي"_s));
    // He was linked to record 8, so choosing no link has to send doctor_id as null.
    ASSERT_TRUE(choose(doctors, u"بدون ربط"_s));
    findByName<Switch>(editor, u"activeSwitch"_s)->click();
    server().on(patch, memberPath(5), Answer::json(json(R"({"data":{}})")));
    ASSERT_TRUE(save(editor));
    ASSERT_TRUE(waitUntil([&] { return count(patch, memberPath(5)) == 1; }));
    EXPECT_EQ(
        lastBody(patch, memberPath(5)),
        R"({"role":"doctor","is_active":false,"permissions":["results.enter","reports.view"],)"
        R"("biometric_code":"","doctor_id":null})");
}

// The members of kAnswer in another order, as a reload may bring them.
const char* kReordered = R"({
    "data":[
      {"id":6,"name":"هالة","email":"hala@lab.eg","role":"lab_assistant","is_active":true},
      {"id":5,"name":"د. سامي","email":"sami@lab.eg","role":"doctor","invited":true},
      {"id":4,"name":"منى","email":"mona@lab.eg","role":"technician","is_active":true,
       "permissions":["results.enter"],"biometric_code":"101","shift_id":2,"salary":3500},
      {"id":1,"name":"أحمد","email":"owner@lab.eg","role":"owner","is_active":true}],
    "roles":["manager","technician","doctor"],
    "shifts":[{"id":2,"name":"صباحي","starts_at":"09:00","ends_at":"17:00"}]})";

TEST_F(StaffScreenTest, AnEntrySendsWhatItOfferedAndTheRowWaitsForItsChange) {
    using namespace std::chrono_literals;
    openAs(u"owner"_s);
    // The menu of منى offers to stop her; a reload then says she is stopped already.
    QMenu* menu = openMenu(4);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menuTexts(menu).contains(u"إيقاف الموظف"_s));
    // The replaced text occurs once in the answer, in the entry of منى, so the other members stay
    // as they were.
    QString flipped = QString::fromUtf8(kAnswer);
    flipped.replace(uR"("role":"technician","is_active":true)"_s,
                    uR"("role":"technician","is_active":false)"_s);
    server().on(get, kStaff, Answer::json(json(flipped.toUtf8())));
    const qsizetype loads = count(get, kStaff);
    // Forces a reload without touching the screen, as a change made elsewhere would, so the menu
    // stays open.
    container().invalidate(office_screens::staffProvider(kFacility));
    // Waits for the card and not only for the request, since the menu must be used after the
    // screen has learnt of the new state.
    ASSERT_TRUE(waitUntil([&] {
        const int row = list()->rows()->rowOf(4);
        return count(get, kStaff) > loads && row >= 0 &&
               list()->rows()->record(row).icon == u"person_off"_s;
    }));
    ASSERT_EQ(screen()->menu(), menu);

    // The delay keeps the change running long enough for the busy state to be observed.
    server().on(patch, memberPath(4), Answer::json(json(R"({"data":{}})")).after(300ms));
    ASSERT_TRUE(pick(menu, u"إيقاف الموظف"_s));
    ASSERT_TRUE(waitUntil([&] { return count(patch, memberPath(4)) == 1; }));
    // The entry sends the value it was offered with. Had it toggled the current state, this
    // already stopped member would have been activated.
    EXPECT_EQ(lastBody(patch, memberPath(4)), R"({"is_active":false})");

    // While it runs her row's menu is busy: a second entry cannot go out beside it.
    EXPECT_TRUE(list()->isBusy(4, u"menu"_s));
    // Busy is tracked by row, so the menus of other members stay usable.
    EXPECT_FALSE(list()->isBusy(6, u"menu"_s));
    ASSERT_TRUE(waitUntil([&] { return !list()->isBusy(4, u"menu"_s); }));
    EXPECT_EQ(count(patch, memberPath(4)), 1);
}

TEST_F(StaffScreenTest, AReloadDuringTheRowMenuOrTheEditorKeepsItsMember) {
    openAs(u"owner"_s);
    const auto reloadReordered = [&] {
        // Both answers hold four members, so the count alone cannot show that the new one has
        // arrived. The first key does: kAnswer begins with member 1 and kReordered with member 6.
        // The row of منى moves from index 1 to index 2.
        server().on(get, kStaff, Answer::json(json(kReordered)));
        const qsizetype loads = count(get, kStaff);
        container().invalidate(office_screens::staffProvider(kFacility));
        return waitUntil([&] {
            return count(get, kStaff) > loads && list() && list()->rows()->rowCount() == 4 &&
                   list()->rows()->record(0).key == 6;
        });
    };

    // The row menu of منى, then a reload that moves her row: her entry still changes her.
    QMenu* menu = openMenu(4);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(reloadReordered());
    ASSERT_EQ(screen()->menu(), menu);
    server().on(patch, memberPath(4), Answer::json(json(R"({"data":{}})")));
    // The menu was opened for the old order. The PATCH must go to the member it was opened for,
    // wherever her row is now.
    ASSERT_TRUE(pick(menu, u"إيقاف الموظف"_s));
    ASSERT_TRUE(waitUntil([&] { return count(patch, memberPath(4)) == 1; }));
    EXPECT_EQ(lastBody(patch, memberPath(4)), R"({"is_active":false})");
    EXPECT_EQ(count(patch, memberPath(6)), 0);

    // Her editor, then a reload under it: it stays open and saves her.
    server().on(get, kStaff, Answer::json(json(kAnswer)));
    container().invalidate(office_screens::staffProvider(kFacility));
    ASSERT_TRUE(waitUntil([&] { return list() && list()->rows()->record(0).key == 1; }));
    StaffEditorDialog* editor = openEditor(4);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(reloadReordered());
    EXPECT_TRUE(editor->isVisible());
    QLineEdit* salary = input(editor, u"salary"_s);
    salary->clear();
    ASSERT_TRUE(typeText(salary, u"4000"_s));
    server().on(patch, memberPath(4), Answer::json(json(R"({"data":{}})")));
    ASSERT_TRUE(save(editor));
    // The first PATCH was the one sent from the menu, so the editor's save is the second.
    ASSERT_TRUE(waitUntil([&] { return count(patch, memberPath(4)) == 2; }));
    // The reordered answer gives her only "results.enter", yet "attendance.view" is still sent:
    // the open editor keeps the values it started with and takes nothing from the reload.
    EXPECT_EQ(lastBody(patch, memberPath(4)),
              R"({"role":"technician","is_active":true,"permissions":["results.enter",)"
              R"("attendance.view"],"biometric_code":"101","shift_id":2,"salary":4000.0})");
    EXPECT_EQ(count(patch, memberPath(6)), 0);
}

} // namespace
} // namespace zuvo::test

namespace zuvo::test {
namespace {

// An owner, a doctor linked to a listed record and a doctor linked to a record no longer listed.
const char* kDoctors = R"({
    "data":[
      {"id":1,"name":"أحمد","role":"owner","is_active":true},
      {"id":7,"name":"سامي","role":"doctor","is_active":true,"doctor_id":8},
      {"id":10,"name":"رامي","role":"doctor","is_active":true,"doctor_id":77}],
    "roles":["manager","doctor"],
    "doctors":[{"id":8,"name":"سامي"},{"id":9,"name":"نادر"}],
    "permissions_catalog":[{"key":"reports.view"}]})";

TEST_F(StaffScreenTest, LinkedDoctorsOwnerCardAndCancelBehaveAsShown) {
    openAs(u"owner"_s, kDoctors);
    ASSERT_NE(list(), nullptr);

    // A linked doctor is offered the other records, not his own.
    const std::pair<qint64, QStringList> links[] = {
        {7, {u"ربط بـ"_s + rtl(u"نادر"_s)}},
        {10, {u"ربط بـ"_s + rtl(u"سامي"_s), u"ربط بـ"_s + rtl(u"نادر"_s)}},
    };
    for (const auto& [member, offered] : links) {
        QMenu* menu = openMenu(member);
        ASSERT_NE(menu, nullptr);
        // Only the link entries are compared, picked by their common prefix, so the role and
        // activity entries do not matter here.
        QStringList shown;
        for (const QString& text : menuTexts(menu))
            if (text.startsWith(u"ربط بـ"_s))
                shown.append(text);
        EXPECT_EQ(shown, offered) << member;
        menu->close();
    }

    // The owner's card does nothing on tap: no menu, no editor.
    EXPECT_FALSE(hasRowButton(list(), 1, u"menu"_s));
    // The click lands in the middle of the card, the same place from which openEditor opens the
    // editor for other members.
    const int owner = list()->rows()->rowOf(1);
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                      list()->visualRect(list()->rows()->index(owner)).center());
    EXPECT_EQ(openDialog(view.get(), std::chrono::milliseconds(300)), nullptr);

    // A record no longer listed shows under its number; cancel reloads nothing.
    const qsizetype loads = count(get, kStaff);
    StaffEditorDialog* editor = openEditor(10);
    ASSERT_NE(editor, nullptr);
    auto* doctor = findByName<QComboBox>(editor, u"doctorChoice"_s);
    ASSERT_NE(doctor, nullptr);
    EXPECT_EQ(doctor->currentText(), u"طبيب رقم 77"_s);
    // The number stays behind the text as data, so the choice still refers to record 77 and not to
    // an empty link.
    EXPECT_EQ(doctor->currentData().toLongLong(), 77);
    ASSERT_TRUE(click(findByName<QPushButton>(editor, u"backButton"_s)));
    // Closing is awaited first, so the next check cannot find the editor itself while it is still
    // on its way out.
    ASSERT_TRUE(waitUntil([&] { return !editor->isVisible(); }));
    EXPECT_EQ(openDialog(view.get(), std::chrono::milliseconds(300)), nullptr);
    // No save took place, so there is nothing new to fetch.
    EXPECT_EQ(count(get, kStaff), loads);
}

} // namespace
} // namespace zuvo::test
