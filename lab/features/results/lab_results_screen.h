#pragma once

#include "core/src/json/json.h"
#include "core/src/models/lab_sample.h"
#include "core/src/models/lab_value.h"
#include "kit/state/provider_container.h"
#include "ui/src/common/screen_page.h"

#include <qcoro/qcorotask.h>

#include <QtCore/QPointer>
#include <QtCore/QSet>

#include <functional>
#include <memory>
#include <vector>

namespace kit {
class Router;
}

namespace zuvo {
class LabOfficeRepository;
template <class T> class AsyncView;
} // namespace zuvo

namespace zuvo::lab {

class ResultsSection;
class SamplesSection;
struct ResultLine;
struct ResultsAccess;

// The page of one order's samples and results ("/lab-results/:id"): the samples with their
// steps, and the result values with their entry, critical calls, approval and amendments.
// Everyone may follow the results and the samples; entering, removing, amending, recording
// critical calls and cultures belong to the owner, the manager and the technician, and the
// approval to the owner and the manager. Pushed above the current page by the router:
//   {u"/lab-results/:id"_s, [&container](const kit::PageContext& page) -> QWidget* {
//        return new LabResultsScreen(container, page.param(u"id"_s).toLongLong(), page);
//    }}
class LabResultsScreen : public ScreenPage {
    Q_OBJECT

public:
    LabResultsScreen(kit::ProviderContainer& container, qint64 orderId,
                     const kit::PageContext& page, QWidget* parent = nullptr);
    ~LabResultsScreen() override;

    qint64 orderId() const { return orderId_; }

private:
    using Flow = std::function<QCoro::Task<>(QPointer<LabResultsScreen>)>;

    ResultsAccess access() const;
    void applyAccess();
    void applyBusy();
    std::shared_ptr<LabOfficeRepository> office() const;
    // Reloads both sections.
    void refresh();
    // Starts flow unless the flow of this name runs already; its buttons stay disabled until
    // it ends.
    void begin(const QString& name, const Flow& flow);
    bool running(const QString& name) const { return busy_.contains(name); }

    QWidget* buildSamples(const std::vector<LabSample>& rows);
    QWidget* buildResults(const std::vector<LabValue>& rows);
    void tapped(const ResultLine& line);

    static QCoro::Task<> track(QPointer<LabResultsScreen> self, QString name,
                               QCoro::Task<> running);
    // Reloads both sections and waits for their new lists.
    static QCoro::Task<> reload(QPointer<LabResultsScreen> self);
    // After an action: a failure is shown, a success reloads both sections.
    static QCoro::Task<> settle(QPointer<LabResultsScreen> self, std::exception_ptr failure);
    // Sends and settles.
    static QCoro::Task<> send(QPointer<LabResultsScreen> self, QCoro::Task<> request);

    static QCoro::Task<> enter(QPointer<LabResultsScreen> self);
    static QCoro::Task<> culture(QPointer<LabResultsScreen> self);
    static QCoro::Task<> approve(QPointer<LabResultsScreen> self);
    static QCoro::Task<> criticalCall(QPointer<LabResultsScreen> self, LabValue row);
    static QCoro::Task<> amend(QPointer<LabResultsScreen> self, LabValue row);
    static QCoro::Task<> printReport(QPointer<LabResultsScreen> self);
    static QCoro::Task<> createSample(QPointer<LabResultsScreen> self);
    static QCoro::Task<> advanceSample(QPointer<LabResultsScreen> self, qint64 sampleId);
    static QCoro::Task<> rejectSample(QPointer<LabResultsScreen> self, qint64 sampleId);
    static QCoro::Task<> printLabel(QPointer<LabResultsScreen> self, qint64 sampleId);

    kit::ProviderContainer& container_;
    qint64 orderId_;
    QPointer<kit::Router> router_;
    AsyncView<std::vector<LabSample>>* samplesView_ = nullptr;
    AsyncView<std::vector<LabValue>>* valuesView_ = nullptr;
    QPointer<SamplesSection> samples_;
    QPointer<ResultsSection> results_;
    QSet<QString> busy_;
    kit::Subscription session_;
};

} // namespace zuvo::lab
