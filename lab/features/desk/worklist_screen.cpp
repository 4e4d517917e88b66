/*
 * Shows the laboratory's pending orders as cards that open and close, one for each test, with
 * unrecognised orders in a card of their own at the end. A provider loads the worklist, and an
 * async view passes the loaded value to a builder that makes the cards. Each card turns its orders
 * into rows when it first opens, and a tap on a row pushes that order's results page. The refresh
 * action invalidates the same provider the view watches, so new data takes the same path.
 */
#include "lab/features/desk/worklist_screen.h"

#include "core/src/fmt/fmt.h"
#include "core/src/providers_office.h"
#include "kit/async/detach.h"
#include "kit/router/router.h"
#include "lab/data/orders_context.h"
#include "ui/src/common/async_view.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/ltr.h"
#include "ui/src/common/tap_card.h"

#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace zuvo::lab {

namespace worklist_screen {

// Both the laboratory's id and its repository are watched, so a change in either loads the
// worklist again.
const kit::AsyncProvider<Worklist> worklistProvider{[](kit::Ref& ref) {
    return ref.watch(labOfficeProvider(ref.watch(labIdProvider)))->worklist();
}};

// A drawn sample without a value still gets the label, with nothing after it. The switch has no
// default, so a compiler can warn when a new state is left out.
QString sampleText(const WorklistOrder& row) {
    switch (row.sampleState()) {
    case WorklistOrder::SampleState::drawn:
        return u"عينة "_s + ltr(row.sample.value_or(QString()));
    case WorklistOrder::SampleState::inAnalysis:
        return u"العينة قيد التحليل"_s;
    case WorklistOrder::SampleState::notDrawn:
        break;
    }
    return u"لم يُسحَب بعد"_s;
}

} // namespace worklist_screen

namespace {

// Everything taken from the order is copied into the labels or the click handler, because the
// caller discards its orders once the rows are made.
QWidget* orderRow(const WorklistOrder& row, QPointer<kit::Router> router, QWidget* parent) {
    auto* tap = new TapCard(TapCard::Look::Flat, parent);
    tap->setObjectName(u"worklistRow"_s);
    auto* h = new QHBoxLayout(tap);
    h->setContentsMargins(12, 6, 12, 6);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(textLabel(rtl(row.patient), u"worklistPatient"_s, tap));
    texts->addWidget(mutedText(ltr(row.code) + u" · "_s + worklist_screen::sampleText(row),
                               u"worklistSample"_s, tap));
    h->addLayout(texts, 1);
    h->addWidget(
        mutedText(row.since ? Fmt::dateTime(*row.since) : QString(), u"worklistSince"_s, tap));
    // A row without an order id is shown but does nothing when tapped; id 17 pushes
    // "/lab-results/17". The push is detached because a click handler cannot await it.
    QObject::connect(tap, &QAbstractButton::clicked, tap, [router, orderId = row.orderId] {
        if (router && orderId)
            kit::detach(router->push(u"/lab-results/"_s + *orderId));
    });
    return tap;
}

// A card with a header that opens and closes the rows under it. The rows are made when the card
// first opens: a worklist holds thousands of orders, most of them in closed cards.
QWidget* groupCard(const QString& title, const QString& subtitle, std::optional<int> count,
                   std::vector<WorklistOrder> rows, bool expanded, QPointer<kit::Router> router,
                   QWidget* parent) {
    QFrame* frame = card(u"worklistGroup"_s, parent);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(0);
    auto* header = new TapCard(TapCard::Look::Flat, frame);
    header->setObjectName(u"worklistGroupHeader"_s);
    header->setCheckable(true);
    header->setChecked(expanded);
    auto* h = new QHBoxLayout(header);
    h->setContentsMargins(16, 10, 16, 10);
    auto* texts = new QVBoxLayout;
    texts->addWidget(textLabel(rtl(title), u"worklistTest"_s, header, {0, QFont::DemiBold}));
    if (!subtitle.isEmpty())
        texts->addWidget(mutedText(subtitle, u"worklistSampleType"_s, header));
    h->addLayout(texts, 1);
    // No count means no badge, which is different from a count of zero, shown as "0".
    if (count) {
        QPushButton* badge = chip(QString::number(*count), QString(), ChipIcon::WhenSelected,
                                  u"worklistCount"_s, header);
        // The badge is a button itself and would swallow clicks; letting them through makes a
        // press on it toggle the header.
        badge->setAttribute(Qt::WA_TransparentForMouseEvents);
        h->addWidget(badge);
    }
    column->addWidget(header);
    auto* body = new QWidget(frame);
    body->setObjectName(u"worklistRows"_s);
    auto* list = new QVBoxLayout(body);
    list->setContentsMargins(8, 0, 8, 4);
    list->setSpacing(0);
    column->addWidget(body);
    // The lambda is copied into the connection below, so the orders sit behind a shared pointer:
    // all copies see one list, and clearing it after the rows are made releases the orders for
    // every copy.
    const auto fill = [body, list, router,
                       rows = std::make_shared<std::vector<WorklistOrder>>(std::move(rows))] {
        for (const WorklistOrder& row : *rows)
            list->addWidget(orderRow(row, router, body));
        rows->clear();
    };
    if (expanded)
        fill();
    body->setVisible(expanded);
    // A card that starts open was filled above, so filled starts out true for it. For a closed
    // card, the first opening finds false, sets true and makes the rows; closing only hides them,
    // and the next opening shows the same widgets. The lambda is mutable because it keeps this
    // flag between clicks.
    QObject::connect(header, &QAbstractButton::toggled, body,
                     [body, fill, filled = expanded](bool open) mutable {
                         if (open && !std::exchange(filled, true))
                             fill();
                         body->setVisible(open);
                     });
    return frame;
}

QWidget* worklistBody(const Worklist& worklist, QPointer<kit::Router> router, QWidget* parent) {
    if (worklist.empty())
        return new EmptyState(u"task_alt"_s, u"لا يوجد شيء معلَّق."_s, parent);
    auto* body = new BodyColumn(700, BodyColumn::Scrolling::Yes, parent);
    QVBoxLayout* column = body->column();
    column->setContentsMargins(16, 8, 16, 24);
    column->setSpacing(12);
    // The orders are copied into each card, since a closed card may need them long after this
    // function returns.
    for (const WorklistGroup& group : worklist.groups)
        column->addWidget(groupCard(group.test, group.sampleType, int(group.orders.size()),
                                    group.orders, false, router, body));
    // Starts open, so its rows are made at once, and carries no count.
    if (!worklist.unknown.empty())
        column->addWidget(groupCard(u"طلبات تحاليلها غير مفهومة من الكتالوج"_s, QString(),
                                    std::nullopt, worklist.unknown, true, router, body));
    // Takes up the leftover height so that a few cards stay at the top.
    column->addStretch(1);
    return body;
}

} // namespace

WorklistScreen::WorklistScreen(kit::ProviderContainer& container, const kit::PageContext& page,
                               QWidget* parent)
    : ScreenPage(u"قائمة الشغل"_s, page, Leading::Back, parent) {
    setObjectName(u"worklistScreen"_s);
    // The action checks that the container still exists and has not been disposed, as these are
    // separate states and a late click could meet either.
    QPointer<kit::ProviderContainer> c(&container);
    addAction(u"refresh"_s, u"تحديث"_s, u"refreshButton"_s, [c] {
        if (c && !c->isDisposed())
            c->invalidate(worklist_screen::worklistProvider);
    });
    QPointer<kit::Router> router(page.router);
    // The builder wants the view as parent of what it builds, but the view exists only after
    // watching() returns. This shared slot is captured empty and filled afterwards; a build during
    // that call would get a null parent. The slot holds a QPointer, so it does not keep the view
    // alive.
    auto home = std::make_shared<QPointer<QWidget>>();
    auto* view = AsyncView<Worklist>::watching(
        container, worklist_screen::worklistProvider,
        [router, home](const Worklist& worklist) { return worklistBody(worklist, router, *home); });
    *home = view;
    setBody(view);
}

} // namespace zuvo::lab
