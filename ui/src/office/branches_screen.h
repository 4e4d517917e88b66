#pragma once

#include "ui/src/common/record_list.h"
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

// One card of the branches' accounts: the total of them all, or one branch.
struct AccountsCard {
    qint64 key = 0; // 0 for the total, else the branch's place from 1
    QString title;
    QStringList lines;
    bool total = false;
    bool operator==(const AccountsCard&) const = default;
};

// The accounts as painted cards ("branchAccountsList"): the total first, in the primary
// container's colour, then a card per branch, each a bold title over its figure lines.
class BranchAccountsList : public RecordListView {
    Q_OBJECT

public:
    explicit BranchAccountsList(QWidget* parent = nullptr);

    RecordListModel<AccountsCard>* cards() const { return model_; }
    void setAccounts(const BranchAccounts& accounts);

private:
    RecordListModel<AccountsCard>* model_;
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
    static QWidget* buildList(const BranchAccounts& accounts);
    static bool updateList(QWidget* shown, const BranchAccounts& accounts);
    static QCoro::Task<> pick(QPointer<BranchAccountsScreen> self);
    void show();

    kit::ProviderContainer& container_;
    qint64 facilityId_;
    QDate from_;
    QDate to_;
    AsyncView<BranchAccounts>* view_;
};

} // namespace zuvo
