/*
 * Lists the laboratory's test panels, creates new ones and deletes them. The body watches the
 * answer at panelsPath() and turns each panel into a card. create fetches the catalogue, lets
 * askNewPanel collect a name, a price and ticked tests, and sends the result; remove asks first
 * and then deletes. Both end a request with reload(), which invalidates the watched path so that
 * the list comes from the server again. They are static coroutines on a QPointer, because the
 * screen can be closed while they wait.
 */
#include "ui/src/market/panels_screen.h"

#include "core/src/fmt/fmt.h"
#include "core/src/fmt/typed_number.h"
#include "core/src/providers_office.h"
#include "core/src/providers_screens.h"
#include "kit/widgets/action_binding.h"
#include "ui/src/common/busy_button.h"
#include "ui/src/common/dialogs.h"
#include "ui/src/common/form_field.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/icons.h"
#include "ui/src/common/ltr.h"
#include "ui/src/common/message_bar.h"
#include "ui/src/common/office_rows.h"
#include "ui/src/common/row_card.h"

#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace zuvo {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kMargin = 16;

} // namespace

PanelsScreen::PanelsScreen(kit::ProviderContainer& container, qint64 facilityId,
                           const kit::PageContext& page, QWidget* parent)
    : ScreenPage(u"باقات التحاليل"_s, page, Leading::Back, parent), container_(container),
      facilityId_(facilityId), market_(container.read(marketRepositoryProvider(facilityId))) {
    setObjectName(u"panelsScreen"_s);
    // panelsPath() goes through market_, which the initializer list has already set.
    setBody(AsyncView<Json>::watching(
        container, getProvider(panelsPath()),
        [this](const Json& answer) { return buildList(answer); }, this));

    // The button's action holds a guarded pointer and not this, since create may still be waiting
    // when the screen is gone.
    const QPointer<PanelsScreen> self(this);
    add_ = setFloatingButton(u"باقة"_s, u"add"_s, u"addPanelButton"_s,
                             [self] { return create(self); });
}

// Builds a whole new list from an answer; the cards become children of that list, so they go when
// it does.
QWidget* PanelsScreen::buildList(const Json& answer) {
    auto* list = new BodyColumn(700, BodyColumn::Scrolling::Yes);
    list->setObjectName(u"panelsList"_s);
    QVBoxLayout* column = list->column();
    // Room under the last card for the floating button.
    column->setContentsMargins(kMargin, kMargin, kMargin, kFloatingRoom);
    column->setSpacing(8);
    cardColumn<TestPanel>(column, testPanelsOf(answer),
                          {u"مثال: وظائف كلى = كرياتينين + يوريا + حمض يوريك."_s, u"panelsHint"_s},
                          [this, list](const TestPanel& panel) { return panelCard(panel, list); });
    // Takes up the spare height, so that a few cards stay at the top instead of spreading out.
    column->addStretch(1);
    return list;
}

QWidget* PanelsScreen::panelCard(const TestPanel& panel, QWidget* parent) {
    // Three tests without a price give "3 تحليل"; with one, " · " and the amount follow. Presence
    // is what is tested, so a price of 0 is shown too.
    QString detail = QString::number(panel.testCount) + u" تحليل"_s;
    if (panel.price)
        detail += u" · "_s + Fmt::money(*panel.price);
    const OfficeRow row{.title = ltr(panel.name),
                        .lines = {detail},
                        .buttons = {{.id = u"deletePanelButton"_s,
                                     .icon = u"delete_outline"_s,
                                     .color = errorColor(),
                                     .name = u"حذف"_s}}};
    QFrame* box =
        rowCard(u"panelCard"_s, row, parent, {.title = u"panelName"_s, .line = u"panelDetail"_s});
    // Isolated data alone has no direction of its own: keep it at the line's start.
    if (auto* title = box->findChild<QLabel*>(u"panelName"_s))
        title->setAlignment(Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignVCenter);
    const QPointer<PanelsScreen> self(this);
    // Disabled until the question and its request have ended, on this card and on the one a
    // reload builds meanwhile: one deletion per press.
    const QString key = u"deletePanel:"_s + (panel.id ? QString::number(*panel.id) : panel.name);
    // For id 12 the key is "deletePanel:12"; without an id the name stands in. The panel is
    // captured by copy, because a reload can replace the card and the answer it was built from
    // while the question is open.
    kit::bindAction<PanelsScreen>(rowCardButton(box, u"deletePanelButton"_s), key,
                                  [self, panel] { return remove(self, panel); });
    return box;
}

QCoro::Task<> PanelsScreen::create(QPointer<PanelsScreen> self) {
    std::exception_ptr failure;
    // Set just before the request starts. From then on the server may hold the new panel even if
    // an error comes back, so the list is reloaded in both cases.
    bool sent = false;
    try {
        const auto office = self->container_.read(labOfficeProvider(self->facilityId_));
        // The catalogue is fetched on each press, before the form opens; if that fails, the error
        // is shown and there is no form.
        QList<PanelChoice> tests = panelChoicesOf(co_await office->tests());
        if (!self)
            co_return;
        const std::optional<panels_screen::NewPanel> panel =
            co_await panels_screen::askNewPanel(self, std::move(tests));
        // A form left without saving and a panel with no test ticked both end here: nothing is
        // sent and the list is not reloaded.
        if (!self || !panel || panel->testIds.isEmpty())
            co_return;
        sent = true;
        co_await self->market_->addPanel(panels_screen::typedPanel(*panel));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure)
        showError(self, failure);
    if (sent || failure)
        self->reload();
}

// The parameters are taken by value so that the coroutine's frame owns them; a reference could
// dangle once it is suspended.
QCoro::Task<> PanelsScreen::remove(QPointer<PanelsScreen> self, TestPanel panel) {
    const bool confirmed =
        co_await confirmDialog(self, panel.name, u"حذف"_s, u"حذف الباقة؟"_s, true);
    // Without an id the path would name the whole collection: nothing is sent then.
    const std::optional<qint64> id = panel.id;
    std::exception_ptr failure;
    if (confirmed && self && id) {
        try {
            co_await self->market_->deletePanel(*id);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // A confirmed panel without an id gets past this test too: no request was made, and the list
    // is just loaded again.
    if (!confirmed || !self)
        co_return;
    if (failure)
        showError(self, failure);
    self->reload();
}

// The key must be the same path the constructor watches, or the body would keep its earlier
// answer.
void PanelsScreen::reload() {
    container_.invalidate(getProvider(panelsPath()));
}

namespace panels_screen {

// A price typed as "١٥٠" becomes 150, and one that does not read leaves the panel without a price;
// the name and the ids go over unchanged.
NewTestPanel typedPanel(const NewPanel& panel) {
    return {panel.name, decimalNumber(panel.price), panel.testIds};
}

NewPanelDialog::NewPanelDialog(const QList<PanelChoice>& tests, QWidget* parent)
    : FormDialog({.title = u"باقة جديدة"_s, .width = 420, .maxFormHeight = 420, .spacing = 4},
                 parent) {
    setObjectName(u"newPanelDialog"_s);
    QWidget* content = form();
    QVBoxLayout* rows = this->rows();

    name_ = addField(rows, content, {.key = u"name"_s, .label = u"اسم الباقة"_s});
    price_ = addField(rows, content, {.key = u"price"_s, .label = u"السعر"_s, .numeric = true});

    // Painted: a catalogue runs to hundreds of tests. A press ticks a test or unticks it.
    tests_ = new OfficeRowList(u"panelTests"_s, QWIDGETSIZE_MAX, content);
    // The rows sit inside the form, so the width limit and the margin of the list's own column are
    // lifted.
    if (auto* cards = qobject_cast<RecordDelegate*>(tests_->itemDelegate()))
        cards->setColumn({.maxWidth = QWIDGETSIZE_MAX, .margin = 0, .spacing = 4});
    tests_->setFitsContents(true);
    // The test's id is the record's key. It is also what rowPressed hands to toggle, which uses it
    // to find the one row to rebuild.
    QList<Keyed<PanelChoice>> records;
    records.reserve(tests.size());
    for (const PanelChoice& test : tests)
        records.append({test.id, test});
    tests_->setRecords(std::move(records),
                       RowBuilding<PanelChoice, OfficeRow>{
                           [this](const PanelChoice& test, qint64) { return choiceRow(test); }},
                       true);
    connect(tests_, &OfficeRowList::rowPressed, this, &NewPanelDialog::toggle);
    rows->addWidget(tests_);
    rows->addStretch(1);
    name_->setFocus();
}

// The tick is read from chosen_ whenever a row is built and is not kept in the record, so a change
// of chosen_ shows only once the row is rebuilt.
OfficeRow NewPanelDialog::choiceRow(const PanelChoice& test) const {
    const bool ticked = chosen_.contains(test.id);
    return {.key = test.id,
            .icon = ticked ? u"check_box"_s : u"check_box_outline_blank"_s,
            .iconColor = ticked ? palette().color(QPalette::Highlight) : QColor(),
            .title = ltr(test.name),
            .tappable = true,
            .compact = true};
}

void NewPanelDialog::toggle(qint64 testId) {
    // removeAll returns how many it removed, and 0 means the test was not ticked. Pressing 5, 7,
    // 5, 5 gives [5], [5, 7], [7] and then [7, 5].
    if (!chosen_.removeAll(testId))
        chosen_.append(testId);
    // Must follow the change above, since choiceRow reads chosen_; only the pressed row is built
    // again.
    tests_->rows()->rebuild(testId);
}

NewPanel NewPanelDialog::value() const {
    return {name_->text(), price_->text(), chosen_};
}

QCoro::Task<std::optional<NewPanel>> askNewPanel(QWidget* context, QList<PanelChoice> tests) {
    auto* dialog = new NewPanelDialog(tests, context);
    std::optional<NewPanel> result;
    const auto read = [dialog, &result] { result = dialog->value(); };
    // The answer of runForm is not needed here: result stays absent unless read has run.
    co_await runForm(dialog, read);
    co_return result;
}

} // namespace panels_screen

} // namespace zuvo
