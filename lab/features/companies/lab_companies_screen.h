#pragma once

#include "ui/src/common/tabbed_screen.h"

// moc reads only the class; the C++20 headers below are beyond its parser.
#ifndef Q_MOC_RUN
#include "core/src/json/json.h"
#include "core/src/models/lab_company.h"
#include "kit/state/provider_container.h"
#endif

#include <QtCore/QPointer>

#include <optional>

class QToolButton;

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

private:
    QWidget* companiesTab();
    QWidget* referrersTab();
    QWidget* companiesList(const std::vector<LabCompany>& companies, QWidget* parent);
    QWidget* companyCard(const LabCompany& company, QWidget* parent);
    void openStatement(qint64 companyId);
    // A new company when company is absent. button, when given, is enabled again at the end.
    static QCoro::Task<> edit(QPointer<LabCompaniesScreen> self, std::optional<LabCompany> company,
                              QPointer<QToolButton> button);

    kit::ProviderContainer& container_;
    QPointer<kit::Router> router_;
};

} // namespace zuvo::lab
