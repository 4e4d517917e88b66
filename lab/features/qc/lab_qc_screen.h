#pragma once

#include "ui/src/common/record_list.h"
#include "ui/src/common/screen_page.h"

// moc reads only the class; the C++20 headers below are beyond its parser.
#ifndef Q_MOC_RUN
#include "core/src/models/lab_qc.h"
#include "kit/state/provider_container.h"
#include "kit/state/subscription.h"
#endif

#include <qcoro/qcorotask.h>

#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtGui/QColor>

#include <functional>
#include <optional>
#include <vector>

namespace zuvo {
class BusyButton;
template <class T> class AsyncView;
} // namespace zuvo

namespace zuvo::lab {

namespace lab_screens {

// The quality-control overview of the selected facility (its runs, the tests out of control and
// those not run today), dropped when no screen watches it.
extern const kit::AsyncProvider<QcOverview> qcProvider;

} // namespace lab_screens

namespace lab_qc_screen {

// "CBC · طبيعي": the test (else "تحليل") and the level's label.
QString runTitle(const QcRun& run);
// "قراءة 5.2 (المتوسط 5 ± 0.2) · انحراف 1.0", the numbers as the server sent them. A value that
// is absent takes its words with it: no "null" and no empty brackets.
QString runSubtitle(const QcRun& run);

// One run as its row shows it; runs carry no id, so a row is keyed by its place in the list.
struct RunRow {
    qint64 position = 0;
    QString title;
    QString subtitle;
    QString status; // the status's label, or its own text
    QColor colour;  // of the status chip

    bool operator==(const RunRow&) const = default;
};
RunRow runRow(const QcRun& run, qint64 position);

using RunModel = RecordListModel<RunRow>;

// Paints a run: the title over the subtitle, and the status chip at the end in its colour.
class RunDelegate : public RecordDelegate {
    Q_OBJECT

public:
    explicit RunDelegate(RecordListView* view);

protected:
    int cardHeight(const QModelIndex& index, int width) const override;
    void paintCard(QPainter* painter, const QRect& card, const QModelIndex& index,
                   const QStyleOptionViewItem& option) const override;
};

// One test out of control as its resolve row shows it.
struct ResolveRow {
    qint64 testId = 0;
    QString title;    // the name and ": خارج السيطرة"
    QString subtitle; // what to do before resolving

    bool operator==(const ResolveRow&) const = default;
};
ResolveRow resolveRow(const QcOutOfControl& test);

using ResolveModel = RecordListModel<ResolveRow>;

// The resolve rows ("qcResolveList"): a painted card per test out of control with the button
// "اتصلّح" at its end. A click on the button, or Space or Enter on the row action
// ("qcResolveAction") that stands over it on the current row, asks to resolve that test; the
// button of a test whose resolve runs is busy and does nothing.
class ResolveList : public RecordListView {
    Q_OBJECT

public:
    ResolveList(std::function<void(qint64 testId)> resolve,
                std::function<bool(qint64 testId)> resolving, QWidget* parent = nullptr);

    ResolveModel* rows() const { return model_; }
    bool isResolving(qint64 testId) const { return resolving_(testId); }
    // Paints the row of this test again, after its resolve started or ended.
    void refresh(qint64 testId);

    // The button's place in a card (the view's coordinates), sized for its label in font.
    static QRect buttonRect(const QRect& card, Qt::LayoutDirection direction, const QFont& font);
    // The button of the row in the viewport; empty when the row is not laid out.
    QRect buttonOf(const QModelIndex& index) const;

private:
    ResolveModel* model_;
    std::function<void(qint64)> resolve_;
    std::function<bool(qint64)> resolving_;
};

class ResolveDelegate : public RecordDelegate {
    Q_OBJECT

public:
    explicit ResolveDelegate(ResolveList* view);

protected:
    int cardHeight(const QModelIndex& index, int width) const override;
    void paintCard(QPainter* painter, const QRect& card, const QModelIndex& index,
                   const QStyleOptionViewItem& option) const override;

private:
    ResolveList* list_;
};

} // namespace lab_qc_screen

// The laboratory's quality control ("/lab-qc"): the control runs with their verdicts, the tests
// out of control (resolved by the owner or a manager with the corrective action) and those not
// run today, and the floating button "تشغيل ضابط" that records a new run. Opened by the router:
//   route("/lab-qc", [c](const kit::PageContext& page) { return new LabQcScreen(*c, page); })
class LabQcScreen : public ScreenPage {
    Q_OBJECT

public:
    LabQcScreen(kit::ProviderContainer& container, const kit::PageContext& page,
                QWidget* parent = nullptr);

private:
    QWidget* buildList(const QcOverview& overview);
    // A reload keeps the page where the user scrolled it.
    void keepScroll(QWidget* list) const;
    bool canResolve() const;
    // Starts the resolve of a test unless one runs for it already.
    void startResolve(qint64 testId);
    void setResolving(qint64 testId, bool resolving);
    static QCoro::Task<> record(QPointer<LabQcScreen> self);
    static QCoro::Task<> resolve(QPointer<LabQcScreen> self, qint64 testId);

    kit::ProviderContainer& container_;
    AsyncView<QcOverview>* view_ = nullptr;
    BusyButton* record_ = nullptr;
    bool canResolve_ = false;
    QSet<qint64> resolving_;
    QPointer<lab_qc_screen::ResolveList> resolveList_; // the one shown
    kit::Subscription session_;
};

} // namespace zuvo::lab
