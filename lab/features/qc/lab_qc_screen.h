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
#include <QtCore/QString>
#include <QtGui/QColor>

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
    QWidget* resolveRow(const QcOutOfControl& test, QWidget* parent);
    bool canResolve() const;
    static QCoro::Task<> record(QPointer<LabQcScreen> self);
    static QCoro::Task<> resolve(QPointer<LabQcScreen> self, qint64 testId);

    kit::ProviderContainer& container_;
    AsyncView<QcOverview>* view_ = nullptr;
    BusyButton* record_ = nullptr;
    bool canResolve_ = false;
    kit::Subscription session_;
};

} // namespace zuvo::lab
