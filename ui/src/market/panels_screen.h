#pragma once

#include "ui/src/common/form_dialog.h"
#include "ui/src/common/screen_page.h"

// moc reads only the class; the C++20 headers below are beyond its parser.
#ifndef Q_MOC_RUN
#include "core/src/json/json.h"
#include "core/src/models/lab_test.h"
#include "core/src/models/market_answers.h"
#include "core/src/repositories/market_repository.h"
#include "kit/state/provider_container.h"
#include "ui/src/common/async_view.h"
#include "ui/src/common/office_rows.h"
#endif

#include <QtCore/QList>
#include <QtCore/QPointer>

#include <optional>
#include <vector>

class QToolButton;

namespace zuvo {

class BusyButton;
class FormField;

// The laboratory's test panels ("panelsScreen"): one card per panel with its delete button, and
// the floating button "باقة" that creates one from tests of the catalogue. Every change reloads
// the list from the server.
class PanelsScreen : public ScreenPage {
    Q_OBJECT

public:
    PanelsScreen(kit::ProviderContainer& container, qint64 facilityId, const kit::PageContext& page,
                 QWidget* parent = nullptr);

    QString panelsPath() const { return market_->panelsPath(); }

private:
    QWidget* buildList(const Json& answer);
    QWidget* panelCard(const TestPanel& panel, QWidget* parent);
    static QCoro::Task<> create(QPointer<PanelsScreen> self);
    // Asks, deletes the panel and reloads the list; bound to its card's bin under the panel's key.
    static QCoro::Task<> remove(QPointer<PanelsScreen> self, TestPanel panel);
    void reload();

    kit::ProviderContainer& container_;
    qint64 facilityId_;
    std::shared_ptr<MarketRepository> market_;
    BusyButton* add_;
};

namespace panels_screen {

// What the new-panel form holds when it is saved.
struct NewPanel {
    QString name;
    QString price;
    // In the order of ticking; unticking removes an id, ticking it again puts it at the end.
    QList<qint64> testIds;
};

// The panel to create: the price read as a decimal number (Arabic-Indic digits too), absent when
// it does not read; the tests in their order.
NewTestPanel typedPanel(const NewPanel& panel);

// "باقة جديدة": the name, the price and a painted row per catalogue test ("panelTests"), ticked
// or unticked by a press.
class NewPanelDialog : public FormDialog {
    Q_OBJECT

public:
    NewPanelDialog(const QList<PanelChoice>& tests, QWidget* parent = nullptr);

    NewPanel value() const;

private:
    OfficeRow choiceRow(const PanelChoice& test) const;
    void toggle(qint64 testId);

    FormField* name_;
    FormField* price_;
    OfficeRowList* tests_;
    QList<qint64> chosen_;
};

// The form, yes only through "حفظ"; absent when left otherwise.
QCoro::Task<std::optional<NewPanel>> askNewPanel(QWidget* context, QList<PanelChoice> tests);

} // namespace panels_screen

} // namespace zuvo
