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

#include <QtWidgets/QCheckBox>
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
    setBody(AsyncView<Json>::watching(
        container, getProvider(panelsPath()),
        [this](const Json& answer) { return buildList(answer); }, this));

    const QPointer<PanelsScreen> self(this);
    add_ = setFloatingButton(u"باقة"_s, u"add"_s, u"addPanelButton"_s,
                             [self] { return create(self); });
}

QWidget* PanelsScreen::buildList(const Json& answer) {
    auto* list = new BodyColumn(700, BodyColumn::Scrolling::Yes);
    list->setObjectName(u"panelsList"_s);
    QVBoxLayout* column = list->column();
    // Room under the last card for the floating button.
    column->setContentsMargins(kMargin, kMargin, kMargin, kFloatingRoom);
    column->setSpacing(8);
    const QList<TestPanel> panels = testPanelsOf(answer);
    if (panels.isEmpty()) {
        QLabel* hint = textLabel(u"مثال: وظائف كلى = كرياتينين + يوريا + حمض يوريك."_s,
                                 u"panelsHint"_s, list, {0, QFont::Normal, mutedColor(list)});
        hint->setAlignment(Qt::AlignCenter);
        column->addStretch(1);
        column->addWidget(hint);
        column->addStretch(1);
        return list;
    }
    for (const TestPanel& panel : panels)
        column->addWidget(panelCard(panel, list));
    column->addStretch(1);
    return list;
}

QWidget* PanelsScreen::panelCard(const TestPanel& panel, QWidget* parent) {
    QFrame* box = card(u"panelCard"_s, parent);
    auto* row = new QHBoxLayout(box);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* title = textLabel(ltr(panel.name), u"panelName"_s, box, {0, QFont::DemiBold});
    // Isolated data alone has no direction of its own: keep it at the line's start.
    title->setAlignment(Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignVCenter);
    texts->addWidget(title);
    QString detail = QString::number(panel.testCount) + u" تحليل"_s;
    if (panel.price)
        detail += u" · "_s + Fmt::money(*panel.price);
    texts->addWidget(textLabel(detail, u"panelDetail"_s, box, {0, QFont::Normal, mutedColor(box)}));
    row->addLayout(texts, 1);

    auto* bin = new QToolButton(box);
    bin->setObjectName(u"deletePanelButton"_s);
    bin->setIcon(icon(u"delete_outline"_s, errorColor()));
    bin->setIconSize(QSize(24, 24));
    bin->setAutoRaise(true);
    bin->setCursor(Qt::PointingHandCursor);
    const QPointer<PanelsScreen> self(this);
    // Disabled until the question and its request have ended, on this card and on the one a
    // reload builds meanwhile: one deletion per press.
    const QString key = u"deletePanel:"_s + (panel.id ? QString::number(*panel.id) : panel.name);
    kit::bindAction<PanelsScreen>(bin, key, [self, panel] { return remove(self, panel); });
    row->addWidget(bin, 0, Qt::AlignVCenter);
    return box;
}

QCoro::Task<> PanelsScreen::create(QPointer<PanelsScreen> self) {
    std::exception_ptr failure;
    bool sent = false;
    try {
        const auto office = self->container_.read(labOfficeProvider(self->facilityId_));
        std::vector<LabTest> tests = co_await office->tests();
        if (!self)
            co_return;
        const std::optional<panels_screen::NewPanel> panel =
            co_await panels_screen::askNewPanel(self, std::move(tests));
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
    if (!confirmed || !self)
        co_return;
    if (failure)
        showError(self, failure);
    self->reload();
}

void PanelsScreen::reload() {
    container_.invalidate(getProvider(panelsPath()));
}

namespace panels_screen {

NewTestPanel typedPanel(const NewPanel& panel) {
    return {panel.name, decimalNumber(panel.price), panel.testIds};
}

NewPanelDialog::NewPanelDialog(const std::vector<LabTest>& tests, QWidget* parent)
    : FormDialog({.title = u"باقة جديدة"_s, .width = 420, .maxFormHeight = 420, .spacing = 4},
                 parent) {
    setObjectName(u"newPanelDialog"_s);
    QWidget* content = form();
    QVBoxLayout* rows = this->rows();

    name_ = addField(rows, content, {.key = u"name"_s, .label = u"اسم الباقة"_s});
    price_ = addField(rows, content, {.key = u"price"_s, .label = u"السعر"_s, .numeric = true});

    for (const LabTest& test : tests) {
        const std::optional<qint64> id = test.id();
        if (!id)
            continue; // nothing to send for it
        auto* check = new QCheckBox(ltr(test.name()), content);
        check->setObjectName(u"panelTest-"_s + QString::number(*id));
        connect(check, &QCheckBox::toggled, this, [this, testId = *id](bool on) {
            chosen_.removeAll(testId);
            if (on)
                chosen_.append(testId);
        });
        // As wide as its box and name, so that a click beside them toggles nothing.
        check->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        rows->addWidget(check, 0, Qt::AlignLeading);
    }
    rows->addStretch(1);
    name_->setFocus();
}

NewPanel NewPanelDialog::value() const {
    return {name_->text(), price_->text(), chosen_};
}

QCoro::Task<std::optional<NewPanel>> askNewPanel(QWidget* context, std::vector<LabTest> tests) {
    auto* dialog = new NewPanelDialog(tests, context);
    std::optional<NewPanel> result;
    const auto read = [dialog, &result] { result = dialog->value(); };
    co_await runForm(dialog, read);
    co_return result;
}

} // namespace panels_screen

} // namespace zuvo
