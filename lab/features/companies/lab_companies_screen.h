#pragma once

#include "ui/src/common/office_rows.h"
#include "ui/src/common/tabbed_screen.h"

// moc reads only the class; the C++20 headers below are beyond its parser.
#ifndef Q_MOC_RUN
#include "core/src/json/json.h"
#include "core/src/models/lab_company.h"
#include "kit/state/provider_container.h"
#endif

#include <QtCore/QPointer>

#include <functional>
#include <optional>

namespace zuvo::lab {

// The laboratory's companies (the firms that send patients at their own terms, with what each
// owes) and, on a second tab, this month's referrers. A company's card opens its statement; the
// floating button "شركة" adds a company. Opened above the shell with the router's pushPage:
//   router->pushPage([&container](const kit::PageContext& page) {
//       return new LabCompaniesScreen(container, page);
//   });
class LabCompaniesScreen : public TabbedScreen {
    Q_OBJECT

public:
    LabCompaniesScreen(kit::ProviderContainer& container, const kit::PageContext& page,
                       QWidget* parent = nullptr);

    // The painted row of a company: its name, its terms and what it owes, and the edit button
    // when it has an id (a row without one opens and changes nothing).
    static OfficeRow companyRow(const LabCompany& company, qint64 key);

private:
    QWidget* companiesTab();
    QWidget* referrersTab();
    QWidget* companiesList(const std::vector<LabCompany>& companies, QWidget* parent);
    // Puts companies into the list on screen; false when there is none to take them.
    bool showCompanies(QWidget* shown, const std::vector<LabCompany>& companies);
    // The company shown with this id, for its row's edit button.
    std::optional<LabCompany> companyOf(qint64 key) const;
    void openStatement(qint64 companyId);
    // A new company when company is absent.
    static QCoro::Task<> edit(QPointer<LabCompaniesScreen> self, std::optional<LabCompany> company);

    kit::ProviderContainer& container_;
    QPointer<kit::Router> router_;
    std::vector<LabCompany> companies_; // those shown, for the rows' buttons
};

} // namespace zuvo::lab
