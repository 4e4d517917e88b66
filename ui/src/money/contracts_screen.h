#pragma once

#include "ui/src/common/screen_page.h"

// moc reads only the classes; the C++20 headers below are beyond its parser.
#ifndef Q_MOC_RUN
#include "core/src/json/json.h"
#include "core/src/models/contract.h"
#include "kit/state/provider_container.h"
#endif

#include <QtCore/QList>
#include <QtCore/QPointer>

#include <optional>

class QLabel;
class QPlainTextEdit;
class QVBoxLayout;

namespace zuvo {

class BusyButton;
class FormField;
class Switch;

namespace contracts_screen {

// What the form holds when it is saved.
struct ContractInput {
    QString name, discount, cover, terms;
    bool requiresLetter = false;
    bool active = true;
    QList<ContractGrade> grades; // name and cover as typed
};

// The body of the save, or the message that refuses it: the name trimmed and at least two
// characters long; every percentage (Arabic-Indic digits too) from 0 to 100; every grade named.
struct ContractBody {
    std::optional<ContractFields> fields;
    QString refusal;
};
ContractBody contractBody(const ContractInput& input);

// The form page of one contract (new when contract is absent or has no id). Pops with true
// after a successful save; any other way out returns nothing.
class ContractForm : public ScreenPage {
    Q_OBJECT

public:
    ContractForm(kit::ProviderContainer& container, qint64 facilityId,
                 std::optional<Contract> contract, const kit::PageContext& page,
                 QWidget* parent = nullptr);

    ContractInput input() const;
    BusyButton* saveButton() const { return save_; }

private:
    struct GradeRow {
        QWidget* row;
        FormField* name;
        FormField* cover;
    };
    void addGrade(const ContractGrade& grade);
    void removeGrade(QWidget* row);
    void limitTerms();
    static QCoro::Task<> save(QPointer<ContractForm> self);

    kit::ProviderContainer& container_;
    qint64 facilityId_;
    std::optional<qint64> id_;
    kit::Router* router_;
    FormField* name_;
    FormField* discount_;
    FormField* cover_;
    QVBoxLayout* gradesColumn_;
    QList<GradeRow> grades_;
    Switch* letter_;
    QPlainTextEdit* terms_;
    QLabel* termsCounter_;
    Switch* active_;
    BusyButton* save_;
};

// The form page of contract, for the router.
kit::PageBuilder formPage(kit::ProviderContainer* container, qint64 facilityId,
                          std::optional<Contract> contract);

} // namespace contracts_screen

// The contracts with companies, syndicates and insurers ("contractsScreen"): one card per
// contract, and the floating button "تعاقد" for a new one. A saved form reloads the list.
class ContractsScreen : public ScreenPage {
    Q_OBJECT

public:
    ContractsScreen(kit::ProviderContainer& container, qint64 facilityId,
                    const kit::PageContext& page, QWidget* parent = nullptr);

private:
    QWidget* buildList(const QList<Contract>& contracts);
    QWidget* contractRows(const QList<Contract>& contracts);
    static QCoro::Task<> edit(QPointer<ContractsScreen> self, std::optional<Contract> contract);

    kit::ProviderContainer& container_;
    qint64 facilityId_;
    kit::Router* router_;
};

} // namespace zuvo
