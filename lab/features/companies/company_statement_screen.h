#pragma once

#include "ui/src/common/ledger_list.h"
#include "ui/src/common/screen_page.h"

// moc reads only the class; the C++20 headers below are beyond its parser.
#ifndef Q_MOC_RUN
#include "core/src/models/company_statement.h"
#include "kit/state/provider_container.h"
#endif

#include <QtCore/QPointer>

namespace zuvo::lab {

namespace companies_screen {

// The statement of a company (by id) of the selected facility, dropped when no screen watches
// it; reloadAll reloads it with the companies' lists.
extern const kit::AsyncProviderFamily<CompanyStatement, qint64> statementProvider;

// The second line of a statement's order: its date, " · عضوية " and the member number when
// there is one, then on a line of its own the tests joined with "، ".
QString orderDetail(const StatementOrder& order);

// The statement's lines: the payments, each with its check mark, then the orders with the
// company's share at their end.
QList<LedgerRow> statementRows(const CompanyStatement& statement);

} // namespace companies_screen

// "كشف الشركة": what the company owes, has paid and still owes, the payments received from it
// (with the button that records one) and the orders it shares in.
class CompanyStatementScreen : public ScreenPage {
    Q_OBJECT

public:
    CompanyStatementScreen(kit::ProviderContainer& container, qint64 companyId,
                           const kit::PageContext& page, QWidget* parent = nullptr);

    qint64 companyId() const { return companyId_; }

private:
    QWidget* statement(const CompanyStatement& statement, QWidget* parent);
    static QCoro::Task<> pay(QPointer<CompanyStatementScreen> self);

    kit::ProviderContainer& container_;
    qint64 companyId_;
};

} // namespace zuvo::lab
