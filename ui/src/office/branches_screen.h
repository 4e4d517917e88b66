#pragma once

#include "ui/src/common/screen_page.h"

// moc reads only the class; the C++20 headers below are beyond its parser.
#ifndef Q_MOC_RUN
#include "core/src/models/owner_records.h"
#include "kit/state/provider_container.h"
#endif

#include <QtCore/QDate>
#include <QtCore/QPointer>

namespace zuvo {

template <class T> class AsyncView;

namespace branches_screen {

// The owner's branches with their last 30 days; dropped when no screen watches them.
extern const kit::AsyncProviderFamily<Branches, qint64> branchesProvider;

struct AccountsKey {
    QString from; // "YYYY-MM-DD"
    qint64 facilityId = 0;
    QString to;
    bool operator==(const AccountsKey&) const = default;
};
extern const kit::AsyncProviderFamily<BranchAccounts, AccountsKey> branchAccountsProvider;

// A day of the accounts' period: four-digit year, two-digit month and day.
QString accountsDay(QDate day);

} // namespace branches_screen

// "الفروع" ("branchesScreen"): the branches with their activity, a total over several, and the
// registration of a new branch.
class BranchesScreen : public ScreenPage {
    Q_OBJECT

public:
    BranchesScreen(kit::ProviderContainer& container, qint64 facilityId,
                   const kit::PageContext& page, QWidget* parent = nullptr);

private:
    QWidget* buildList(const Branches& branches);
    static QCoro::Task<> addBranch(QPointer<BranchesScreen> self);

    kit::ProviderContainer& container_;
    qint64 facilityId_;
};

// "حسابات كل الفروع" ("branchAccountsScreen"): the money and activity of every branch and
// their total over a chosen period.
class BranchAccountsScreen : public ScreenPage {
    Q_OBJECT

public:
    BranchAccountsScreen(kit::ProviderContainer& container, qint64 facilityId,
                         const kit::PageContext& page, QWidget* parent = nullptr);

    QDate from() const { return from_; }
    QDate to() const { return to_; }

private:
    QWidget* buildList(const BranchAccounts& accounts);
    static QStringList lines(const AccountFigures& figures);
    static QCoro::Task<> pick(QPointer<BranchAccountsScreen> self);
    void show();

    kit::ProviderContainer& container_;
    qint64 facilityId_;
    QDate from_;
    QDate to_;
    AsyncView<BranchAccounts>* view_;
};

} // namespace zuvo
