#pragma once

#include "ui/src/common/record_list.h"
#include "ui/src/common/screen_page.h"

// moc reads only the classes; the C++20 headers below are beyond its parser.
#ifndef Q_MOC_RUN
#include "core/src/models/owner_records.h"
#include "core/src/repositories/owner_repository.h"
#include "kit/state/provider_container.h"
#include "ui/src/common/actions.h"
#endif

#include <QtCore/QDate>
#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QSet>

#include <optional>
#include <variant>

namespace zuvo {

template <class T> class AsyncView;
class MonthBar;

namespace payroll_screen {

struct MonthKey {
    qint64 facilityId = 0;
    QString month; // "YYYY-MM"
    bool operator==(const MonthKey&) const = default;
};

// The month's payroll; the attendance hints of the month by member id. Both dropped when no
// screen watches them.
extern const kit::AsyncProviderFamily<PayrollMonth, MonthKey> payrollProvider;
extern const kit::AsyncProviderFamily<QHash<qint64, PayrollHint>, MonthKey> hintsProvider;

// The year in full, "-", the month in two digits (2026-03).
QString monthKey(QDate month);

// What the edit dialog of a row starts with: the month's own values, else the salary and the
// attendance's suggestions.
QHash<QString, QString> initialValues(const PayrollRow& row,
                                      const std::optional<PayrollHint>& hint);

// What a confirmed dialog sends, or the message that refuses it (nothing is sent then).
std::variant<PayrollEntry, QString> entryOf(const QString& month, const OrderedTexts& typed,
                                            bool pay);

} // namespace payroll_screen

// One row of the month's list: first the totals card, then one member's row (the payroll row
// with its attendance hint) per member, or the card saying there is none.
struct PayrollLine {
    enum class Kind { member, totals, none };
    Kind kind = Kind::member;
    qint64 key = 0; // the member id; a row without one gets a negative stand-in
    PayrollRow row;
    std::optional<PayrollHint> hint;
    double total = 0; // of the totals card
    double paid = 0;
    bool operator==(const PayrollLine&) const = default;

    bool isMember() const { return kind == Kind::member; }
};

// The month's rows as painted cards ("payrollList"), scrolling together: the totals card
// ("الإجمالي …", "صُرف …"), then per member its name, base or net, the attendance line when
// there is a hint; "صرف" ("payrollPay", a row action) or the green paid mark at the end; or the
// card saying the month has no one. A click on an unpaid row asks to edit it; a row whose change
// runs is busy and ignores clicks.
class PayrollList : public RecordListView {
    Q_OBJECT

public:
    explicit PayrollList(QWidget* parent = nullptr);

    RecordListModel<PayrollLine>* lines() const { return model_; }
    void setLines(const PayrollMonth& month, const QHash<qint64, PayrollHint>& hints);
    void setBusy(qint64 key, bool busy);
    bool isBusy(qint64 key) const { return busy_.contains(key); }
    // Where "صرف" is painted on a row; empty on a paid row.
    QRect payRect(const QModelIndex& index) const;
    static QRect payRect(const QRect& card, Qt::LayoutDirection direction);

Q_SIGNALS:
    void editRequested(const zuvo::PayrollLine& line, bool pay);

private:
    RecordListModel<PayrollLine>* model_;
    QSet<qint64> busy_;
};

// "المرتبات" ("payrollScreen"): the month's payroll with its totals, one row per member with the
// attendance hints, and the owner's changes to a member's month.
class PayrollScreen : public ScreenPage {
    Q_OBJECT

public:
    PayrollScreen(kit::ProviderContainer& container, qint64 facilityId,
                  const kit::PageContext& page, QWidget* parent = nullptr);

    QDate month() const { return month_; }

private:
    payroll_screen::MonthKey key() const;
    void showMonth();
    QWidget* build(const PayrollMonth& month);
    bool update(QWidget* shown, const PayrollMonth& month);
    void hintsArrived(const QHash<qint64, PayrollHint>& hints);
    static QCoro::Task<> edit(QPointer<PayrollScreen> self, qint64 memberId, bool pay);
    static QCoro::Task<> change(QPointer<PayrollScreen> self, qint64 memberId, bool pay);

    kit::ProviderContainer& container_;
    qint64 facilityId_;
    QDate month_;
    MonthBar* bar_;
    AsyncView<PayrollMonth>* view_;
    QPointer<PayrollList> list_;
    PayrollMonth shown_;
    QHash<qint64, PayrollHint> hints_;
    kit::Subscription hintsSubscription_;
};

} // namespace zuvo
