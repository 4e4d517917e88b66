#pragma once

#include "core/src/models/access.h"
#include "lab/features/desk/desk_catalog.h"
#include "ui/src/common/screen_page.h"

#include <QCoro/QCoroTask>

#include <QtCore/QPointer>

// moc reads only the class; the C++20 headers below are beyond its parser.
#ifndef Q_MOC_RUN
#include "kit/router/route_table.h"
#include "kit/state/provider_container.h"
#endif

#include <memory>

class QComboBox;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace zuvo {
class BusyButton;
class LabOfficeRepository;
class ChoiceChips;
class DeskExtrasController;
class DeskExtrasFields;
class FormField;
template <class T> class AsyncView;
} // namespace zuvo

namespace zuvo::lab {

class CatalogList;
class DeskPatientLookup;
class DeskPickedPatient;

// The laboratory's desk ("/desk"): a walk-in patient's visit registered in one pass, and the
// desk's shortcuts. Only the desk roles see more than the bare app bar. The form keeps what it
// holds while pages are pushed above it and while the catalogue reloads.
class DeskScreen : public ScreenPage {
    Q_OBJECT

public:
    DeskScreen(kit::ProviderContainer& container, const kit::PageContext& page,
               QWidget* parent = nullptr);
    ~DeskScreen() override;

    // The client reference the next save sends.
    QString clientRef() const { return form_.clientRef; }

    // Empties the form for the next patient; the payment method stays.
    void clear();

private:
    struct Access {
        StaffRole role;
        qint64 facilityId = 0;
        bool canManage = false;
        bool operator==(const Access&) const = default;
    };

    Access currentAccess() const;
    void applyAccess();
    QWidget* buildShortcuts();
    QWidget* buildForm();
    QWidget* patientSection(QWidget* parent);
    QWidget* accountSection(QWidget* parent);
    QWidget* holdForm();
    void setCatalog(const DeskCatalog& catalog);

    void pick(const DeskPatient& patient);
    void unpick();
    void toggle(CatalogRow::Kind kind, qint64 id);
    void chooseCompany(int index);

    // The parts of the form that follow its values.
    void refresh();
    void refreshPatient();
    void refreshChosen();
    void refreshTotal();
    DeskForm readForm() const;
    std::shared_ptr<LabOfficeRepository> office() const;

    static QCoro::Task<> save(QPointer<DeskScreen> self);
    static QCoro::Task<> showSaved(QPointer<DeskScreen> self, DeskSavedOrder order);
    static QCoro::Task<> scanSample(QPointer<DeskScreen> self);
    void openPage(kit::PageBuilder build);
    void openRoute(const QString& location);

    kit::ProviderContainer& container_;
    kit::PageContext page_;
    Access access_;
    bool open_ = false; // the role is one of the desk's
    kit::Subscription session_;

    DeskForm form_;
    std::shared_ptr<const DeskCatalog> catalog_;

    DeskExtrasController* extras_;
    QPointer<QWidget> formWidget_;
    QScrollArea* shortcuts_ = nullptr;
    AsyncView<DeskCatalog>* view_ = nullptr;

    FormField* phone_ = nullptr;
    FormField* name_ = nullptr;
    FormField* age_ = nullptr;
    ChoiceChips* gender_ = nullptr;
    QWidget* newPatient_ = nullptr;
    DeskPatientLookup* lookup_ = nullptr; // in the form, destroyed with it
    DeskPickedPatient* picked_ = nullptr;
    FormField* referredBy_ = nullptr;
    QLabel* testsTitle_ = nullptr;
    FormField* search_ = nullptr;
    QLabel* catalogEmpty_ = nullptr;
    CatalogList* list_ = nullptr;
    QWidget* chosen_ = nullptr;
    QComboBox* company_ = nullptr;
    QWidget* companyBox_ = nullptr;
    FormField* memberNo_ = nullptr;
    DeskExtrasFields* extrasFields_ = nullptr;
    FormField* discount_ = nullptr;
    FormField* paid_ = nullptr;
    ChoiceChips* method_ = nullptr;
    QLabel* total_ = nullptr;
    BusyButton* saveButton_ = nullptr;
};

// The router's page of the "/desk" branch.
QWidget* deskPage(kit::ProviderContainer& container, const kit::PageContext& page);

} // namespace zuvo::lab
