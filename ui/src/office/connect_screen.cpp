/*
 * Lets a facility manage the API keys and webhooks through which its own system connects. The
 * screen has two independently loaded sections, and each builds its cards and its add button from
 * the loaded list. Creating a key or a webhook shares one path: ask for a text, send it, reload
 * the list, then show the returned secret once. Revoking, testing, pausing and deleting run as
 * bound actions that take copies of what they need, since a reload can replace the cards. Changes
 * invalidate the matching provider, and failures are reported if the screen is still open.
 */
#include "ui/src/office/connect_screen.h"

#include "core/src/providers_owner.h"
#include "core/src/theme/colors.h"
#include "kit/widgets/action_binding.h"
#include "ui/src/common/async_view.h"
#include "ui/src/common/busy_button.h"
#include "ui/src/common/dialogs.h"
#include "ui/src/common/elided_label.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/icons.h"
#include "ui/src/common/ltr.h"
#include "ui/src/common/message_bar.h"
#include "ui/src/common/modal.h"
#include "ui/src/common/row_card.h"
#include "ui/src/common/secret_once_dialog.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace zuvo {

using namespace Qt::Literals::StringLiterals;

namespace {

// Needs a live screen, so callers check their pointer first. The shared pointer they receive keeps
// the repository alive through a request even if the screen closes.
std::shared_ptr<ConnectRepository> repositoryOf(ConnectScreen* screen) {
    return screen->container().read(connectRepositoryProvider(screen->facilityId()));
}

// Takes the title before the message, the reverse of confirmDialog(), and passes its task straight
// on. A click outside counts as a refusal.
QCoro::Task<bool> confirm(QWidget* context, QString title, QString message) {
    return confirmDialog(context, std::move(message), u"تأكيد"_s, std::move(title), true,
                         OutsideClick::cancels);
}

QWidget* addButton(const QString& label, const QString& name, QWidget* parent,
                   std::function<QCoro::Task<>()> action) {
    auto* button = new BusyButton(label, std::move(action), std::nullopt, parent);
    button->setObjectName(name);
    button->setProperty("variant", u"outlined"_s);
    setIdleIcon(button, u"add"_s);
    return button;
}

// The side margins are set here because the screen's own column has none.
QVBoxLayout* listColumn(QWidget* list) {
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(16, 0, 16, 0);
    column->setSpacing(8);
    return column;
}

} // namespace

namespace connect_screen {

// One entry per facility, so a change invalidates the list of that facility alone. The webhooks
// have a provider of their own and are not reloaded with the keys.
const kit::AsyncProviderFamily<QList<ApiKeyItem>, qint64> keysProvider{
    [](kit::Ref& ref, const qint64& facilityId) {
        return ref.watch(connectRepositoryProvider(facilityId))->keys();
    }};

const kit::AsyncProviderFamily<QList<WebhookItem>, qint64> webhooksProvider{
    [](kit::Ref& ref, const qint64& facilityId) {
        return ref.watch(connectRepositoryProvider(facilityId))->webhooks();
    }};

// Shows a dialog with one text field and answers the trimmed text, or nothing if the dialog was
// dismissed or the text was blank. The strings are taken by value, so they stay valid in the
// coroutine while the dialog is open.
QCoro::Task<std::optional<QString>> ask(QWidget* context, QString title, QString hint, bool ltr) {
    // Attached to the top-level window rather than to the calling widget; a null context gives a
    // dialog without a parent.
    auto* dialog = new QDialog(context ? context->window() : nullptr);
    dialog->setObjectName(u"askDialog"_s);
    const DialogLayout layout = layOutDialog(dialog, title);
    auto* field = new QLineEdit(dialog);
    field->setObjectName(u"askField"_s);
    field->setPlaceholderText(hint);
    // Turns the field alone, for values such as a URL; the rest of the dialog keeps its direction.
    if (ltr)
        field->setLayoutDirection(Qt::LeftToRight);
    layout.content->addWidget(field);
    QPushButton* back = textButton(u"رجوع"_s, u"backButton"_s, dialog);
    QPushButton* save = textButton(u"حفظ"_s, u"saveButton"_s, dialog);
    layout.actions->addWidget(back);
    layout.actions->addWidget(save);
    QObject::connect(back, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(save, &QPushButton::clicked, dialog, &QDialog::accept);
    // Enter in the field accepts just as the save button does.
    QObject::connect(field, &QLineEdit::returnPressed, dialog, &QDialog::accept);
    field->setFocus();
    QString typed;
    // The text is copied while the dialog finishes, so nothing reads the field after the await.
    // Capturing typed by reference works because it lives in this coroutine's frame, which lasts
    // until after runModal() has returned.
    std::function<void(int)> copyOut = [&typed, field](int) { typed = field->text().trimmed(); };
    const int result = co_await runModal(dialog, std::move(copyOut), OutsideClick::cancels);
    // Saving with nothing but spaces trims to an empty text and counts as no answer, so callers do
    // not have to check for blanks.
    if (result != QDialog::Accepted || typed.isEmpty())
        co_return std::nullopt;
    co_return typed;
}

// Revocation is tested first, so a revoked key reads as revoked even if it has a last use. After
// that comes the key that was not used yet, and last the time of use.
QString keySubtitle(const ApiKeyItem& key) {
    QString line = ltr(key.prefix) + u"…  "_s;
    if (key.isRevoked())
        return line + u"· ملغي"_s;
    if (!key.lastUsedAt)
        return line + u"· ما اتستخدمش"_s;
    // Shown in the machine's time zone: a use at 22:30 UTC reads as 00:30 of the next day two
    // hours further east.
    return line + u"· آخر استخدام "_s +
           ltr(key.lastUsedAt->toLocalTime().toString(u"yyyy-MM-dd HH:mm"_s));
}

// Without a delivery it just says that the test was sent. Otherwise the code and the error are
// added independently: a status code of 500 with the error "timeout" ends in "(500) - timeout",
// and with neither the label stands alone.
QString testReport(const std::optional<WebhookDeliveryItem>& first) {
    if (!first)
        return u"أُرسِل الاختبار."_s;
    QString report = u"الاختبار: "_s + first->statusLabel();
    if (first->lastStatusCode)
        report += u" ("_s + QString::number(*first->lastStatusCode) + u")"_s;
    if (first->lastError)
        report += u" - "_s + *first->lastError;
    return report;
}

} // namespace connect_screen

using connect_screen::keysProvider;
using connect_screen::webhooksProvider;

namespace {

// A new key or webhook: the one field its dialog asks, the request that makes it and answers
// its secret, the list that reloads then, and the title the secret is shown under, once.
struct ShownOnce {
    QString title;
    QString hint;
    // Left out by the API key step, whose name is ordinary text, and set for a webhook's URL.
    bool ltr = false;
    std::function<QCoro::Task<QString>(const ConnectRepository&, QString)> create;
    // Takes the container and the facility rather than the screen, so the list can be reloaded
    // after the screen has closed.
    std::function<void(kit::ProviderContainer&, qint64)> reload;
    QString shownTitle;
};

// The common path of newKey() and newWebhook(). The step is taken by value and so lives in this
// frame, which its functions and texts need because they are used after several awaits.
QCoro::Task<> addShownOnce(QPointer<ConnectScreen> self, ShownOnce step) {
    const std::optional<QString> typed =
        co_await connect_screen::ask(self, std::move(step.title), std::move(step.hint), step.ltr);
    if (!typed || !self)
        co_return;
    // Taken from the screen before the request starts, since self may be null when it returns. The
    // container is held by reference and must outlive the request.
    kit::ProviderContainer& container = self->container();
    const qint64 facilityId = self->facilityId();
    // The exception is kept and reported after the handler, in one place that first checks whether
    // there is still a screen to report on.
    std::exception_ptr failure;
    try {
        // This local owner keeps the repository alive while the request works on the reference
        // passed to create().
        const std::shared_ptr<ConnectRepository> repository = repositoryOf(self);
        QString secret = co_await step.create(*repository, *typed);
        // Comes before the secret is shown, so the list is already reloading behind the dialog,
        // and it happens even when the screen has closed. Showing the secret does need the screen.
        step.reload(container, facilityId);
        if (self)
            co_await showSecretOnce(self, std::move(step.shownTitle), std::move(secret));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && self)
        showError(self, failure);
}

} // namespace

ConnectScreen::ConnectScreen(kit::ProviderContainer& container, qint64 facilityId,
                             const kit::PageContext& page, QWidget* parent)
    : ScreenPage(u"الربط بنظامك (API)"_s, page, Leading::Back, parent), container_(container),
      facilityId_(facilityId) {
    setObjectName(u"connectScreen"_s);
    auto* body = new BodyColumn(700, BodyColumn::Scrolling::Yes);
    QVBoxLayout* column = body->column();
    // No side margins here: the lists and the section under the title bring their own, and the
    // info card gets them from a layout around it.
    column->setContentsMargins(0, 16, 0, 16);
    column->setSpacing(8);

    QFrame* info = card(u"connectInfo"_s, body);
    auto* infoRow = new QHBoxLayout(info);
    infoRow->setContentsMargins(16, 14, 16, 14);
    infoRow->setSpacing(12);
    infoRow->addWidget(iconLabel(u"hub"_s, {}, 28, info), 0, Qt::AlignTop);
    auto* infoText = new QVBoxLayout;
    infoText->addWidget(
        textLabel(u"اربط نظامك الحالي بزوفو"_s, u"connectInfoTitle"_s, info, {0, QFont::Bold}));
    infoText->addWidget(textLabel(
        u"المفتاح يتيح لبرنامجك استقبال الطلبات والرد عليها، ويبلّغه الـ webhook فورًا بأي طلب أو حجز جديد."_s,
        u"connectInfoText"_s, info));
    infoRow->addLayout(infoText, 1);
    // A frame's own layout margins lie inside its border, so the space outside the card needs this
    // wrapping row.
    auto* infoRowOuter = new QHBoxLayout;
    infoRowOuter->setContentsMargins(16, 0, 16, 0);
    infoRowOuter->addWidget(info);
    column->addLayout(infoRowOuter);

    column->addWidget(new SectionTitle(u"مفاتيح الـ API"_s, 16, body));
    // Both sections watch their own provider, so one can reload or fail while the other stays as
    // it is.
    auto* keys = AsyncView<QList<ApiKeyItem>>::watching(
        container, keysProvider(facilityId),
        [this](const QList<ApiKeyItem>& list) { return keysList(list); }, body);
    keys->setObjectName(u"keysSection"_s);
    column->addWidget(keys);

    column->addWidget(new SectionTitle(u"Webhooks"_s, 16, body));
    auto* hooks = AsyncView<QList<WebhookItem>>::watching(
        container, webhooksProvider(facilityId),
        [this](const QList<WebhookItem>& list) { return webhooksList(list); }, body);
    hooks->setObjectName(u"webhooksSection"_s);
    column->addWidget(hooks);
    column->addStretch(1);
    setBody(body);
}

// The add button belongs to the built content, so it arrives with the loaded list and is there for
// an empty one too. Cards and button are made anew whenever the list is built.
QWidget* ConnectScreen::keysList(const QList<ApiKeyItem>& keys) {
    auto* list = new QWidget;
    list->setObjectName(u"keysList"_s);
    QVBoxLayout* column = listColumn(list);
    for (const ApiKeyItem& key : keys)
        column->addWidget(keyCard(key, list));
    const QPointer<ConnectScreen> self(this);
    column->addWidget(
        addButton(u"مفتاح جديد"_s, u"newKeyButton"_s, list, [self] { return newKey(self); }), 0,
        Qt::AlignLeading);
    return list;
}

QWidget* ConnectScreen::keyCard(const ApiKeyItem& key, QWidget* parent) {
    OfficeRow row{.icon = u"key"_s,
                  .iconColor =
                      key.isRevoked() ? mutedColor(this) : palette().color(QPalette::WindowText),
                  .title = key.name,
                  .lines = {connect_screen::keySubtitle(key)}};
    // A revoked key gets no button, as there is nothing left to revoke; its card stays in the list
    // with a muted icon.
    if (!key.isRevoked())
        row.buttons = {{.id = u"revokeKey"_s,
                        .icon = u"block"_s,
                        .color = Colors::error,
                        .name = u"إلغاء المفتاح"_s}};
    QFrame* frame = rowCard(u"keyCard"_s, row, parent,
                            {.title = u"keyName"_s,
                             .line = u"keySubtitle"_s,
                             .icon = key.isRevoked() ? u"keyIconRevoked"_s : u"keyIcon"_s});
    // Finds the button by the id given in the row above. For a revoked key there is none, and
    // nothing is bound.
    if (QAbstractButton* block = rowCardButton(frame, u"revokeKey"_s)) {
        const QPointer<ConnectScreen> self(this);
        // The action's key contains the id, for example "revoke:42", so revoking one key does not
        // occupy the buttons of the others. The id is copied because the card may be gone when the
        // action runs.
        kit::bindAction<ScreenPage>(block, u"revoke:"_s + QString::number(key.id),
                                    [self, id = key.id] { return revoke(self, id); });
    }
    return frame;
}

QWidget* ConnectScreen::webhooksList(const QList<WebhookItem>& hooks) {
    auto* list = new QWidget;
    list->setObjectName(u"webhooksList"_s);
    QVBoxLayout* column = listColumn(list);
    for (const WebhookItem& hook : hooks)
        column->addWidget(new WebhookCard(this, hook, list));
    const QPointer<ConnectScreen> self(this);
    column->addWidget(addButton(u"webhook جديد"_s, u"newWebhookButton"_s, list,
                                [self] { return newWebhook(self); }),
                      0, Qt::AlignLeading);
    return list;
}

// Not a coroutine itself: it describes the step and returns the task of addShownOnce(), which
// checks the screen. The field stays in the normal direction because ltr is not set.
QCoro::Task<> ConnectScreen::newKey(QPointer<ConnectScreen> self) {
    return addShownOnce(std::move(self),
                        {.title = u"اسم المفتاح"_s,
                         .hint = u"مثلًا: نظام الكاشير"_s,
                         .create = [](const ConnectRepository& r,
                                      QString name) { return r.createKey(std::move(name)); },
                         .reload = [](kit::ProviderContainer& c,
                                      qint64 facility) { c.invalidate(keysProvider(facility)); },
                         .shownTitle = u"مفتاحك"_s});
}

// Asks first, then revokes and reloads. The strings are named locals moved into confirm(), and the
// screen is checked again once the dialog has closed.
QCoro::Task<> ConnectScreen::revoke(QPointer<ConnectScreen> self, qint64 keyId) {
    if (!self)
        co_return;
    QString title = u"إلغاء المفتاح؟"_s;
    QString message = u"أي برنامج يستخدمه سيتوقف فورًا."_s;
    const bool confirmed = co_await confirm(self, std::move(title), std::move(message));
    if (!confirmed || !self)
        co_return;
    // Copied out before the request, so the reload after it does not depend on the screen still
    // being there.
    kit::ProviderContainer& container = self->container_;
    const qint64 facilityId = self->facilityId_;
    std::exception_ptr failure;
    try {
        const std::shared_ptr<ConnectRepository> repository = repositoryOf(self);
        co_await repository->revokeKey(keyId);
        // Reached on success alone; a failed request jumps to the handler and leaves the list as
        // it was.
        container.invalidate(keysProvider(facilityId));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && self)
        showError(self, failure);
}

// Differs from newKey() in the left-to-right field, the request and the list that is reloaded; the
// order of the steps is that of addShownOnce().
QCoro::Task<> ConnectScreen::newWebhook(QPointer<ConnectScreen> self) {
    return addShownOnce(
        std::move(self),
        {.title = u"رابط الاستقبال"_s,
         .hint = u"https://example.com/zuvo"_s,
         .ltr = true,
         .create = [](const ConnectRepository& r,
                      QString url) { return r.createWebhook(std::move(url)); },
         .reload = [](kit::ProviderContainer& c,
                      qint64 facility) { c.invalidate(webhooksProvider(facility)); },
         .shownTitle = u"الـ secret للتوقيع"_s});
}

WebhookCard::WebhookCard(ConnectScreen* screen, const WebhookItem& hook, QWidget* parent)
    : QFrame(parent), screen_(screen), hook_(hook) {
    setObjectName(u"webhookCard"_s);
    setProperty("card", true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 8, 12);
    row->setSpacing(12);
    // An inactive webhook differs in the icon's colour and in its object name, so the state can be
    // told without looking at the colour.
    QLabel* icon = iconLabel(u"webhook"_s, hook.isActive ? QColor() : Colors::error, 24, this);
    icon->setObjectName(hook.isActive ? u"webhookIcon"_s : u"webhookIconOff"_s);
    row->addWidget(icon);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    // Cut at the card's width, measured in its own weight, whenever the card is resized.
    auto* url = new ElidedLabel(hook.url, this);
    url->setObjectName(u"webhookUrl"_s);
    QFont bold = url->font();
    bold.setWeight(QFont::DemiBold);
    url->setFont(bold);
    url->setLayoutDirection(Qt::LeftToRight);
    url->setToolTip(hook.url);
    lines->addWidget(url);
    // The recorded reason is used for an inactive webhook alone; if there is none, a plain
    // "stopped" takes its place.
    const QString state = hook.isActive ? u"شغّال"_s : hook.disabledReason.value_or(u"موقوف"_s);
    lines->addWidget(mutedText(state, u"webhookState"_s, this, 13));
    row->addLayout(lines, 1);

    QToolButton* more = iconButton(u"more_vert"_s, u"خيارات"_s, u"webhookMenu"_s, this);
    auto* menu = new QMenu(more);
    // Test, pause and delete of one webhook run one at a time: the menu waits while one runs.
    const QString busyKey = u"webhook:"_s + QString::number(hook.id);
    // This helper runs during construction, so it may capture this. The inner action must not: it
    // copies the screen, the webhook and the step, because reloading the list can delete the card
    // while run() is still waiting.
    const auto entry = [this, menu, busyKey](const QString& label, const QString& name, Step step) {
        QAction* action = menu->addAction(label);
        action->setObjectName(name);
        kit::bindAction<ScreenPage>(action, busyKey, [screen = screen_, hook = hook_, step] {
            return run(screen, hook, step);
        });
    };
    entry(u"جرّب الآن"_s, u"webhookTest"_s, Step::test);
    // The label and the request in run() both follow the same copy of the webhook, so the entry
    // does what it says: an active one offers to stop and sends false.
    entry(hook.isActive ? u"إيقاف"_s : u"تفعيل"_s, u"webhookToggle"_s, Step::toggle);
    entry(u"مسح"_s, u"webhookDelete"_s, Step::remove);
    more->setMenu(menu);
    more->setPopupMode(QToolButton::InstantPopup);
    // The button follows the same key as its entries, so it reflects an action that was started
    // from the menu.
    kit::followAction<ScreenPage>(more, busyKey);
    row->addWidget(more);
}

// Carries out one menu entry. The parameters are copies held in the coroutine's frame, and it uses
// no member of the card, which may be replaced during an await.
QCoro::Task<> WebhookCard::run(QPointer<ConnectScreen> screen, WebhookItem hook, Step step) {
    if (!screen)
        co_return;
    kit::ProviderContainer& container = screen->container();
    const qint64 facilityId = screen->facilityId();
    // Fetched once before the first await and shared by the steps, including both requests of a
    // test.
    const std::shared_ptr<ConnectRepository> repository = repositoryOf(screen);
    std::exception_ptr failure;
    try {
        switch (step) {
        case Step::test: {
            // The test is sent first and the deliveries are read afterwards, so that its result
            // can be among them. The report takes the first entry, which relies on the newest
            // coming first; an empty list gives the plain "sent" message. The webhook itself does
            // not change, so nothing is reloaded.
            co_await repository->testWebhook(hook.id);
            const QList<WebhookDeliveryItem> sent = co_await repository->deliveries(hook.id);
            if (screen)
                showInfo(screen, connect_screen::testReport(
                                     sent.isEmpty() ? std::nullopt : std::optional(sent.front())));
            break;
        }
        case Step::toggle:
            // Sends the opposite of the state the card showed when it was built, not of a freshly
            // read one.
            co_await repository->setWebhookActive(hook.id, !hook.isActive);
            container.invalidate(webhooksProvider(facilityId));
            break;
        case Step::remove: {
            QString title = u"مسح الـ webhook؟"_s;
            QString message = u"لن يُبلَّغ نظامك بالتحديثات بعد الآن."_s;
            const bool confirmed = co_await confirm(screen, std::move(title), std::move(message));
            // Leaves the switch with no failure recorded, so a refusal or a closed screen ends
            // without a message.
            if (!confirmed || !screen)
                break;
            co_await repository->deleteWebhook(hook.id);
            container.invalidate(webhooksProvider(facilityId));
            break;
        }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // All three steps end here. If the screen has closed there is nowhere to show the error, and
    // it is dropped.
    if (failure && screen)
        showError(screen, failure);
}

} // namespace zuvo
