/*
 * Builds the market tiles of the settings tab and runs the password change behind one of them.
 * marketEntries wraps the container, the facility and the member's rights into closures that
 * construct a screen when they are called; the password tile has an action instead, which starts
 * changePassword. That coroutine runs PasswordDialog, whose check asks passwordRefusal about the
 * typed texts, copies the texts out and sends them through the password repository.
 */
#include "ui/src/market/market_tiles.h"

#include "core/src/models/access.h"
#include "core/src/providers_stock.h"
#include "kit/async/detach.h"
#include "ui/src/common/form_field.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/message_bar.h"
#include "ui/src/market/data_transfer_screen.h"
#include "ui/src/market/panels_screen.h"
#include "ui/src/market/shift_screen.h"
#include "ui/src/market/zones_screen.h"
#include "ui/src/support/support_screen.h"

#include <QtCore/QPointer>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace zuvo {

using namespace Qt::Literals::StringLiterals;

QList<TileEntry> marketEntries(kit::ProviderContainer& container, qint64 facilityId,
                               const Membership& member, kit::PageBuilder contracts) {
    // The closures below run after this function has returned, so they hold a pointer and plain
    // copies. The container must outlive the entries.
    kit::ProviderContainer* c = &container;
    const qint64 id = facilityId;
    // Worked out once for this member and handed to the zones and shift screens; managers is the
    // rule the tiles themselves carry.
    const bool managing = access::ownerOrManager(member);
    const auto managers = byRole(access::ownerOrManager);
    return {
        {.name = u"dataTransferTile"_s,
         .face = {u"import_export"_s,
                  {},
                  u"استيراد وتصدير البيانات"_s,
                  u"من Excel أو CSV وإليها: القوائم والمبيعات والطلبات"_s},
         .shows = managers,
         .page = [c, id](const kit::PageContext& page) -> QWidget* {
             return new DataTransferScreen(*c, id, page);
         }},
        {.name = u"contractsTile"_s,
         .face = {u"handshake"_s,
                  {},
                  u"التعاقدات"_s,
                  u"الشركات والنقابات والتأمين: الخصم ونسبة التحمّل والدرجات والشروط"_s},
         .shows = managers,
         .page = std::move(contracts)},
        {.name = u"zonesTile"_s,
         .face = {u"map"_s, {}, u"المناطق"_s, u"مناطق السحب من البيت ورسومها"_s},
         .page = [c, id, managing](const kit::PageContext& page) -> QWidget* {
             // This tile sets no rule of its own for who sees it; managing tells the screen
             // whether the user is an owner or manager.
             return new ZonesScreen(*c, id, managing, page);
         }},
        {.name = u"shiftTile"_s,
         .face = {u"point_of_sale"_s,
                  {},
                  u"وردية الخزنة"_s,
                  u"افتح واقفل الدرج واعرف العجز والزيادة"_s},
         .shows = byRole(access::shiftRole),
         .page = [c, id, managing](const kit::PageContext& page) -> QWidget* {
             return new ShiftScreen(*c, id, managing, page);
         },
         .chip = {u"shiftShortcut"_s, u"الوردية"_s, u"point_of_sale"_s}},
        {.name = u"panelsTile"_s,
         .face =
             {u"dashboard_customize"_s, {}, u"باقات التحاليل"_s, u"مجموعة تحاليل باسم وسعر واحد"_s},
         .shows = managers,
         .page = [c, id](const kit::PageContext& page) -> QWidget* {
             return new PanelsScreen(*c, id, page);
         },
         .chip = {u"panelsShortcut"_s, u"الباقات"_s, u"inventory_2"_s}},
        {.name = u"supportTile"_s,
         .face = {u"support_agent"_s, {}, u"الدعم"_s, u"راسل فريق زوفو"_s},
         .page = [c](const kit::PageContext& page) -> QWidget* {
             return new SupportScreen(*c, page);
         }},
        {.name = u"passwordTile"_s,
         .face = {u"lock"_s, {}, u"تغيير كلمة المرور"_s, u"مع تسجيل الخروج من الأجهزة الأخرى"_s},
         .act =
             [c](QWidget* context) {
                 // The press handler cannot wait for a coroutine, so it is detached. Without a
                 // context there is nothing to show the dialog on, and nothing starts.
                 if (context)
                     kit::detach(changePassword(context, c));
             }},
    };
}

namespace market_tiles {

// The order decides the message: with "abc" as the new text and "abd" as its repeat, the length is
// reported, not the difference. The current password is only required to be there.
std::optional<QString> passwordRefusal(const PasswordChange& change) {
    // Spaces count as typed: a field is empty only without a single character.
    if (change.current.isEmpty() || change.password.isEmpty() || change.repeated.isEmpty())
        return u"املأ الخانات التلاتة."_s;
    // Seven letters are refused, eight pass; size() counts UTF-16 units, and an Arabic letter is
    // one.
    if (change.password.size() < 8)
        return u"الجديدة ٨ حروف على الأقل."_s;
    if (change.password != change.repeated)
        return u"الجديدة ليست مثل تكرارها."_s;
    return std::nullopt;
}

namespace {

// The three fields are all made here, so that they hide their text and run left to right alike.
FormField* secretField(const QString& key, const QString& label, QWidget* parent) {
    FieldOptions options;
    options.key = key;
    options.label = label;
    options.leftToRight = true;
    options.obscured = true;
    return new FormField(std::move(options), parent);
}

} // namespace

// form() can be called in the initializer list because the FormDialog base is constructed before
// the members.
PasswordDialog::PasswordDialog(QWidget* parent)
    : FormDialog({.title = u"تغيير كلمة السر"_s, .saveLabel = u"تغيير"_s, .width = 420}, parent),
      current_(secretField(u"current"_s, u"كلمة السر الحالية"_s, form())),
      password_(secretField(u"password"_s, u"الجديدة (8 حروف على الأقل)"_s, form())),
      repeated_(secretField(u"repeated"_s, u"كرر الجديدة"_s, form())) {
    setObjectName(u"passwordDialog"_s);
    for (FormField* field : {current_, password_, repeated_}) {
        rows()->addWidget(field);
        // Typing in any field empties the red line, so a message does not stay beside texts it was
        // not worked out from.
        connect(field, &FormField::textChanged, this, [this] { showRefusal({}); });
    }
    // An absent refusal becomes an empty string, so a passing check also clears the line left by a
    // failed one.
    setCheck([this] {
        const std::optional<QString> refusal = passwordRefusal(value());
        showRefusal(refusal.value_or(QString()));
        return !refusal;
    });
}

PasswordChange PasswordDialog::value() const {
    return {current_->text(), password_->text(), repeated_->text()};
}

} // namespace market_tiles

QCoro::Task<> changePassword(QWidget* context, kit::ProviderContainer* container) {
    // The context may be destroyed during either wait below; the QPointer then reads as null.
    const QPointer<QWidget> guard(context);
    auto* dialog = new market_tiles::PasswordDialog(context);
    market_tiles::PasswordChange change;
    // change lives in the coroutine's frame, so the reference stays valid while the form is open.
    const auto read = [dialog, &change] { change = dialog->value(); };
    if (!co_await runForm(dialog, read))
        co_return;
    // The exception is kept rather than shown in the handler, so that one test of guard covers
    // both the error and the success message.
    std::exception_ptr failure;
    try {
        const auto account = container->read(passwordRepositoryProvider);
        co_await account->changePassword(change.current, change.password, change.repeated);
    } catch (...) {
        failure = std::current_exception();
    }
    // Tested only after the request: a vanished context drops the message, not the change.
    if (!guard)
        co_return;
    if (failure)
        showError(guard, failure);
    else
        showInfo(guard, u"تغيّرت كلمة المرور."_s);
}

} // namespace zuvo
