/*
 * Builds a card from one order: a column of facts about the visit, then a row of buttons for what
 * can still be done with it. The facts and the choice of buttons come from the same stored order,
 * so they agree until a new card is made. Each button starts a coroutine that receives copies of
 * what it needs and the page to show on, and so does not depend on the card staying alive.
 * Handover and notification end by calling the owner's callback, while past visits and printing
 * leave it alone.
 */
#include "lab/features/desk/desk_visit_card.h"

#include "core/src/fmt/fmt.h"
#include "core/src/models/desk_records.h"
#include "core/src/platform_providers.h"
#include "core/src/providers_office.h"
#include "core/src/providers_screens.h"
#include "core/src/theme/colors.h"
#include "kit/widgets/bottom_sheet.h"
#include "lab/features/desk/desk_card_buttons.h"
#include "ui/src/common/actions.h"
#include "ui/src/common/dialogs.h"
#include "ui/src/common/flow_layout.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/ltr.h"
#include "ui/src/common/message_bar.h"
#include "ui/src/desk_extras/desk_extras_controller.h"

#include <QtWidgets/QAbstractButton>

#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace zuvo::lab {

using namespace Qt::Literals::StringLiterals;

namespace {

bool isCancelled(const Order& order) {
    return order.status == OrderStatus::cancelled;
}

// A missing key and a key that matches no choice both fall through to the first entry, so the list
// must not be empty and its first entry must stay the default.
QString deliveryLabel(const std::optional<QString>& key) {
    const auto& choices = resultDeliveries();
    for (const auto& choice : choices)
        if (key && choice.key == *key)
            return choice.label;
    return choices.front().label; // pickup
}

QLabel* line(const QString& text, const QString& objectName, QWidget* parent, TextLook look = {}) {
    return textLabel(text, objectName, parent, look);
}

// One row of the previous-visits sheet: title, subtitle and the total at its end.
QWidget* visitRow(const DeskVisit& visit, QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(u"visitRow"_s);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 6, 16, 6);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(line(ltr(visit.code) + u" · "_s + ltr(visit.date), u"visitTitle"_s, row));
    texts->addWidget(
        line(visit.tests.join(u"، "_s), u"visitTests"_s, row, {0, QFont::Normal, mutedColor(row)}));
    // The stretch of 1 gives the texts the spare width, which keeps the total at the row's end.
    layout->addLayout(texts, 1);
    layout->addWidget(line(ltr(visit.total), u"visitTotal"_s, row, {0, QFont::DemiBold}));
    return row;
}

} // namespace

// The order is moved into order_ first, so the body must read order_ and not the emptied
// parameter.
DeskVisitCard::DeskVisitCard(kit::ProviderContainer& container, Order order, qint64 facilityId,
                             std::function<void()> changed, QWidget* parent)
    : QWidget(parent), container_(container), order_(std::move(order)), facilityId_(facilityId),
      changed_(std::move(changed)) {
    setObjectName(u"deskVisitCard"_s);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    column->addWidget(divider(this));
    addFacts(column);
    // The extra gap is worked out against the column's spacing: at 6 it comes to 6 - 6 = 0, and a
    // spacing of 4 would add 2.
    column->addSpacing(6 - column->spacing());
    column->addWidget(buttons(order_.handedOverAt().has_value()));
}

void DeskVisitCard::addFacts(QVBoxLayout* column) {
    const std::optional<QDateTime> readyAt = order_.readyAt();
    const std::optional<QDateTime> handedOverAt = order_.handedOverAt();
    const bool handedOver = handedOverAt.has_value();
    if (readyAt) {
        // A result handed over is not marked late, however old its due time. Otherwise the
        // comparison is strict: due at 10:00, it is on time at 10:00 and late a moment after.
        const bool late = !handedOver && *readyAt < container_.read(clockProvider)->now();
        column->addWidget(
            line(u"موعد النتيجة: "_s + Fmt::dateTime(*readyAt) + (late ? u" (متأخر)"_s : QString()),
                 u"visitReadyAt"_s, this, {0, QFont::DemiBold, late ? Colors::error : QColor()}));
    }
    // The delivery key and the names of people are parsed from the order's raw JSON; the times
    // come from the order's own accessors.
    const DeskVisitTexts texts = DeskVisitTexts::fromJson(order_.raw());
    column->addWidget(
        line(u"التسليم: "_s + deliveryLabel(texts.resultDelivery), u"visitDelivery"_s, this));
    if (handedOver) {
        QString text = u"سُلِّمت النتيجة "_s + Fmt::dateTime(*handedOverAt);
        // Without a recipient the sentence ends at the time, which matches a handover whose
        // recipient field was left empty.
        if (const auto& to = texts.handedTo)
            text += u" إلى "_s + rtl(*to);
        column->addWidget(line(text, u"visitHandover"_s, this));
    } else {
        column->addWidget(line(u"لم تُسلَّم النتيجة بعد"_s, u"visitHandover"_s, this));
    }
    if (const std::optional<QDateTime> notified = order_.resultNotifiedAt())
        column->addWidget(line(u"أُبلغ المريض "_s + Fmt::dateTime(*notified), u"visitNotified"_s,
                               this, {0, QFont::Normal, Colors::success}));
    else
        column->addWidget(line(u"لم يتم إبلاغ المريض"_s, u"visitNotified"_s, this,
                               {0, QFont::Normal, Colors::warning}));
    // The last editor is appended to the registrar's line, so it shows only when registeredBy is
    // present as well.
    if (const auto& by = texts.registeredBy) {
        QString text = u"سجّله "_s + rtl(*by);
        if (const auto& updated = texts.updatedBy)
            text += u" · آخر تعديل "_s + rtl(*updated);
        column->addWidget(
            line(text, u"visitAuthors"_s, this, {12, QFont::Normal, mutedColor(this)}));
    }
}

// Which buttons appear follows from the order. One still waiting offers handover and notification,
// a cancelled one loses handover, and one handed over swaps handover for the report. Past visits
// need a patient on the order. The lambdas capture values and never this, because the card may be
// replaced while an action runs.
QWidget* DeskVisitCard::buttons(bool handedOver) {
    auto* buttons = new QWidget(this);
    buttons->setObjectName(u"visitButtons"_s);
    auto* flow = new FlowLayout(buttons, 8);
    const Container c(&container_);
    const Office office = this->office();
    const qint64 id = order_.id;
    // What an action does to which order: a card rebuilt while it runs finds it by this.
    const auto key = [id](const QString& what) {
        // Order 42 gives "desk visit 42 handover", which differs from its own "notify" key and
        // from the handover of any other order.
        return u"desk visit "_s + QString::number(id) + u' ' + what;
    };
    if (!handedOver && !isCancelled(order_))
        flow->addWidget(desk_cards::filledAction(
            u"تسليم المريض"_s, u"handoverButton"_s, u"how_to_reg"_s, key(u"handover"_s),
            [c, office, id, changed = changed_](QPointer<QWidget> page) {
                return _handover(std::move(page), c, office, id, changed);
            },
            buttons));
    flow->addWidget(desk_cards::outlinedAction(
        u"أبلغ المريض"_s, u"notifyButton"_s, u"chat"_s, key(u"notify"_s),
        [c, office, id, changed = changed_](QPointer<QWidget> page) {
            return _notify(std::move(page), c, office, id, changed);
        },
        buttons));
    // The capture below reads the patient's id as the button is built, so this check has to come
    // first.
    if (order_.patient)
        flow->addWidget(desk_cards::outlinedAction(
            u"زيارات سابقة"_s, u"visitsButton"_s, u"history"_s, key(u"visits"_s),
            [c, office, patient = order_.patient->id](QPointer<QWidget> page) {
                return _visits(std::move(page), c, office, patient);
            },
            buttons));
    if (handedOver)
        flow->addWidget(desk_cards::outlinedAction(
            u"اطبع التقرير"_s, u"reportButton"_s, u"print"_s, key(u"report"_s),
            [c, link = office->reportLinkPath(id)](QPointer<QWidget> page) {
                return desk_cards::printLink(std::move(page), c, link);
            },
            buttons));
    return buttons;
}

// Uses read and not watch: the card takes the repository of its facility as it is now and does not
// follow later changes.
std::shared_ptr<LabOfficeRepository> DeskVisitCard::office() const {
    return container_.read(labOfficeProvider(facilityId_));
}

// The parameters are taken by value so that they live in the coroutine's frame across each
// co_await; references could dangle once the button is gone.
QCoro::Task<> DeskVisitCard::_handover(QPointer<QWidget> page, Container container, Office office,
                                       qint64 orderId, std::function<void()> changed) {
    const std::optional<QString> recipient = co_await askForReason(
        page, u"تم التسليم"_s, u"المستلم (اتركه فارغًا إن كان المريض نفسه)"_s, u"تسليم المريض"_s);
    // No value means the prompt was dismissed and nothing is sent, while an empty text is a valid
    // answer and goes on. The page and container are checked again because either may have gone
    // while the prompt was open.
    if (!recipient || !page || !container)
        co_return;
    // "  brother " is sent as "brother"; blanks alone leave this unset, which stands for the
    // patient in person.
    std::optional<QString> handedTo;
    if (const QString trimmed = recipient->trimmed(); !trimmed.isEmpty())
        handedTo = trimmed;
    try {
        co_await office->handOver(orderId, std::move(handedTo));
    } catch (...) {
        // The error is shown only if the page is still there, and the return skips the callback
        // because the handover did not succeed.
        if (page)
            showError(page, std::current_exception());
        co_return;
    }
    // The page is not checked again here, so the callback must cope with running after the page
    // has closed.
    if (changed)
        changed();
}

// Fetches the link first and opens it afterwards. The container is tested on both sides of the
// wait, since it can be destroyed while the request is under way.
QCoro::Task<> DeskVisitCard::_notify(QPointer<QWidget> page, Container container, Office office,
                                     qint64 orderId, std::function<void()> changed) {
    if (!container)
        co_return;
    QString url;
    try {
        url = co_await office->notifyLink(orderId);
    } catch (...) {
        if (page)
            showError(page, std::current_exception());
        co_return;
    }
    // Only a web link leaves the application; the refusal and a declined opening are shown
    // while the page is there.
    if (container)
        openExternalLink(*container, page, url, u"تعذّر فتح واتساب."_s);
    // Runs once the link has been fetched, whether or not it was then opened; only a failed fetch
    // skips it.
    if (changed)
        changed();
}

// Only reads, so it takes no callback. Past visits are looked up by the patient's id, not the
// order's.
QCoro::Task<> DeskVisitCard::_visits(QPointer<QWidget> page, Container container, Office office,
                                     qint64 patientId) {
    if (!container)
        co_return;
    std::vector<DeskVisit> visits;
    try {
        visits = co_await office->patientVisits(patientId);
    } catch (...) {
        if (page)
            showError(page, std::current_exception());
        co_return;
    }
    // The page may close during loading, and the sheet needs it as its parent.
    if (!page)
        co_return;
    auto* sheet = new kit::BottomSheet(page, kit::BottomSheet::Options{.dragHandle = true});
    sheet->setObjectName(u"visitsSheet"_s);
    auto* content = new QWidget;
    auto* rows = new QVBoxLayout(content);
    rows->setContentsMargins(0, 8, 0, 16);
    rows->setSpacing(0);
    for (const DeskVisit& visit : visits)
        rows->addWidget(visitRow(visit, content));
    sheet->setContent(content);
    // The rows already hold their own texts, and waiting here keeps the action running until the
    // sheet is done.
    co_await kit::runSheet(sheet);
}

} // namespace zuvo::lab
