#include "lab/features/results/lab_results_screen.h"

#include "core/src/api/api_exception.h"
#include "core/src/json/record_reader.h"
#include "core/src/providers.h"
#include "core/src/providers_office.h"
#include "core/src/repositories/lab_office_repository.h"
#include "kit/async/detach.h"
#include "kit/router/router.h"
#include "lab/data/orders_context.h"
#include "lab/features/results/culture_form.h"
#include "lab/features/results/lab_screens.h"
#include "lab/features/results/result_entry.h"
#include "lab/features/results/results_section.h"
#include "lab/features/results/samples_section.h"
#include "lab/session/session_provider.h"
#include "ui/src/common/actions.h"
#include "ui/src/common/async_view.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/ltr.h"
#include "ui/src/common/message_bar.h"
#include "ui/src/common/validators.h"

#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace zuvo::lab {

using namespace Qt::StringLiterals;

namespace {

const QString kEnter = u"enter"_s;
const QString kCulture = u"culture"_s;
const QString kPrint = u"print"_s;
const QString kRow = u"row"_s;
const QString kCreate = u"create"_s;

QString sampleFlow(qint64 id) {
    return u"sample:"_s + QString::number(id);
}

// The one-key body of a reason.
QCoro::Task<> postReason(std::shared_ptr<ApiClient> api, QString path, std::string key,
                         QString reason) {
    Json body = Json::object();
    body[key] = toStd(reason);
    co_await api->post(path, std::move(body));
}

std::function<QCoro::Task<>(QString)> reasonPoster(std::shared_ptr<ApiClient> api, QString path,
                                                   std::string key) {
    return [api, path, key](QString reason) { return postReason(api, path, key, reason); };
}

} // namespace

LabResultsScreen::LabResultsScreen(kit::ProviderContainer& container, qint64 orderId,
                                   const kit::PageContext& page, QWidget* parent)
    : ScreenPage(u"العينات والنتائج"_s, page, Leading::Back, parent), container_(container),
      orderId_(orderId), router_(page.router) {
    setObjectName(u"labResultsScreen"_s);
    auto* body = new BodyColumn(700, BodyColumn::Scrolling::Yes);
    body->setObjectName(u"resultsBody"_s);
    QVBoxLayout* column = body->column();
    column->setContentsMargins(16, 0, 16, 24);
    column->setSpacing(0);

    column->addWidget(new SectionTitle(u"العينات"_s, 0, body));
    samplesView_ = AsyncView<std::vector<Json>>::watching(
        container, lab_screens::samplesProvider(orderId),
        [this](const std::vector<Json>& rows) { return buildSamples(rows); }, body);
    samplesView_->setObjectName(u"samplesView"_s);
    samplesView_->setRetry([this] { refresh(); });
    column->addWidget(samplesView_);

    column->addWidget(new SectionTitle(u"النتائج"_s, 0, body));
    valuesView_ = AsyncView<std::vector<Json>>::watching(
        container, lab_screens::valuesProvider(orderId),
        [this](const std::vector<Json>& rows) { return buildResults(rows); }, body);
    valuesView_->setObjectName(u"valuesView"_s);
    valuesView_->setRetry([this] { refresh(); });
    // A reload changes the rows on screen, so the page keeps its place.
    valuesView_->setUpdater([](QWidget* shown, const std::vector<Json>& rows) {
        auto* section = qobject_cast<ResultsSection*>(shown);
        if (!section)
            return false;
        section->setRows(rows);
        return true;
    });
    column->addWidget(valuesView_);
    column->addStretch(1);
    setBody(body);

    session_ = container.listen(lab::sessionProvider, this, [this] { applyAccess(); });
}

LabResultsScreen::~LabResultsScreen() = default;

ResultsAccess LabResultsScreen::access() const {
    const auto& membership = container_.read(lab::sessionProvider).membership;
    if (!membership)
        return {};
    return {access::resultsRole(membership->role), access::ownerOrManager(*membership)};
}

void LabResultsScreen::applyAccess() {
    if (results_)
        results_->setAccess(access());
}

void LabResultsScreen::applyBusy() {
    if (results_) {
        results_->enterButton()->setEnabled(!running(kEnter));
        results_->cultureButton()->setEnabled(!running(kCulture));
        results_->printButton()->setEnabled(!running(kPrint));
    }
    if (samples_) {
        QSet<qint64> ids;
        const QString prefix = u"sample:"_s;
        for (const QString& name : std::as_const(busy_))
            if (name.startsWith(prefix))
                ids.insert(name.mid(prefix.size()).toLongLong());
        samples_->setBusy(ids, running(kCreate));
    }
}

QString LabResultsScreen::base() const {
    return u"/provider/"_s + QString::number(container_.read(labIdProvider));
}

void LabResultsScreen::refresh() {
    if (container_.isDisposed())
        return;
    container_.invalidate(lab_screens::samplesProvider(orderId_));
    container_.invalidate(lab_screens::valuesProvider(orderId_));
}

void LabResultsScreen::begin(const QString& name, const Flow& flow) {
    if (running(name))
        return;
    busy_.insert(name);
    applyBusy();
    const QPointer<LabResultsScreen> self(this);
    QCoro::Task<> started = flow(self);
    kit::detach(track(self, name, std::move(started)));
}

QCoro::Task<> LabResultsScreen::track(QPointer<LabResultsScreen> self, QString name,
                                      QCoro::Task<> running) {
    try {
        co_await std::move(running);
    } catch (...) {
        if (self)
            showError(self, std::current_exception());
    }
    if (!self)
        co_return;
    self->busy_.remove(name);
    self->applyBusy();
}

QWidget* LabResultsScreen::buildSamples(const std::vector<Json>& rows) {
    const QPointer<LabResultsScreen> self(this);
    SamplesSection::Actions actions{
        .create =
            [self] {
                if (self)
                    self->begin(kCreate, &LabResultsScreen::createSample);
            },
        .advance =
            [self](qint64 id) {
                if (self)
                    self->begin(sampleFlow(id), [id](QPointer<LabResultsScreen> s) {
                        return advanceSample(s, id);
                    });
            },
        .reject =
            [self](qint64 id) {
                if (self)
                    self->begin(sampleFlow(id),
                                [id](QPointer<LabResultsScreen> s) { return rejectSample(s, id); });
            },
        .label =
            [self](qint64 id) {
                if (self)
                    self->begin(sampleFlow(id),
                                [id](QPointer<LabResultsScreen> s) { return printLabel(s, id); });
            },
    };
    auto* section = new SamplesSection(rows, std::move(actions));
    samples_ = section;
    applyBusy();
    return section;
}

QWidget* LabResultsScreen::buildResults(const std::vector<Json>& rows) {
    const QPointer<LabResultsScreen> self(this);
    ResultsSection::Actions actions{
        .tapped =
            [self](const ResultLine& line) {
                if (self)
                    self->tapped(line);
            },
        .print =
            [self] {
                if (self)
                    self->begin(kPrint, &LabResultsScreen::printReport);
            },
        .enter =
            [self] {
                if (self)
                    self->begin(kEnter, &LabResultsScreen::enter);
            },
        .culture =
            [self] {
                if (self)
                    self->begin(kCulture, &LabResultsScreen::culture);
            },
        .approve = [self]() -> QCoro::Task<> { return approve(self); },
    };
    auto* section = new ResultsSection(std::move(actions));
    section->setAccess(access());
    section->setRows(rows);
    results_ = section;
    applyBusy();
    return section;
}

void LabResultsScreen::tapped(const ResultLine& line) {
    const Json row = line.row;
    switch (line.tap) {
    case ResultLine::Tap::CriticalCall:
        begin(kRow, [row](QPointer<LabResultsScreen> s) { return criticalCall(s, row); });
        break;
    case ResultLine::Tap::Amend:
        begin(kRow, [row](QPointer<LabResultsScreen> s) { return amend(s, row); });
        break;
    case ResultLine::Tap::None:
        break;
    }
}

QCoro::Task<> LabResultsScreen::reload(QPointer<LabResultsScreen> self) {
    if (!self || self->container_.isDisposed())
        co_return;
    const QPointer<kit::ProviderContainer> container(&self->container_);
    const auto samplesKey = lab_screens::samplesProvider(self->orderId_);
    const auto valuesKey = lab_screens::valuesProvider(self->orderId_);
    self->refresh();
    // Failures show in their sections.
    try {
        QCoro::Task<std::vector<Json>> samples = container->future(samplesKey);
        QCoro::Task<std::vector<Json>> values = container->future(valuesKey);
        co_await std::move(samples);
        co_await std::move(values);
    } catch (...) {
    }
}

QCoro::Task<> LabResultsScreen::settle(QPointer<LabResultsScreen> self,
                                       std::exception_ptr failure) {
    if (failure) {
        if (self)
            showError(self, failure);
        co_return;
    }
    co_await reload(self);
}

QCoro::Task<> LabResultsScreen::send(QPointer<LabResultsScreen> self, Verb verb, QString path,
                                     std::optional<Json> body) {
    std::exception_ptr failure;
    try {
        const std::shared_ptr<ApiClient> api = self->container_.read(apiClientProvider);
        if (verb == Verb::Put) {
            Json whole = body ? std::move(*body) : Json::object();
            co_await api->put(path, std::move(whole));
        } else {
            co_await api->post(path, std::move(body));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    co_await settle(self, failure);
}

QCoro::Task<> LabResultsScreen::enter(QPointer<LabResultsScreen> self) {
    const qint64 orderId = self->orderId_;
    const QString base = self->base();
    std::vector<Json> catalogue;
    std::exception_ptr failure;
    std::shared_ptr<ApiClient> api;
    try {
        api = self->container_.read(apiClientProvider);
        const auto office =
            self->container_.read(labOfficeProvider(self->container_.read(labIdProvider)));
        catalogue = co_await office->tests();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        showError(self, failure);
        co_return;
    }
    std::optional<Json> suggested;
    try {
        const QString path =
            base + u"/orders/"_s + QString::number(orderId) + u"/suggested-tests"_s;
        suggested = co_await api->get(path);
    } catch (...) {
        suggested.reset(); // every test is offered then
    }
    if (!self)
        co_return;
    const kit::AsyncValue<std::vector<Json>>& shown = self->valuesView_->value();
    const std::vector<Json> values =
        self->results_ ? self->results_->rows()
                       : (shown.hasValue() ? *shown.value() : std::vector<Json>());
    const std::vector<Json> offered = result_entry::offeredTests(catalogue, suggested, values);
    const std::vector<result_entry::Field> fields = result_entry::fieldsFor(offered, values);
    std::vector<result_entry::Field> asked = fields;
    const std::optional<QStringList> texts =
        co_await result_entry::askEntries(self, std::move(asked));
    if (!self || !texts)
        co_return;
    std::optional<Json> body = result_entry::changes(fields, *texts);
    if (!body)
        co_return;
    const QString path = base + u"/orders/"_s + QString::number(orderId) + u"/values"_s;
    co_await send(self, Verb::Put, path, std::move(body));
}

QCoro::Task<> LabResultsScreen::culture(QPointer<LabResultsScreen> self) {
    const QString path =
        self->base() + u"/orders/"_s + QString::number(self->orderId_) + u"/culture"_s;
    std::optional<Json> report = co_await askCulture(self->router_);
    if (!self || !report)
        co_return;
    co_await send(self, Verb::Put, path, std::move(report));
}

QCoro::Task<> LabResultsScreen::approve(QPointer<LabResultsScreen> self) {
    if (!self)
        co_return;
    const qint64 orderId = self->orderId_;
    const QString path =
        self->base() + u"/orders/"_s + QString::number(orderId) + u"/values/approve"_s;
    std::exception_ptr failure;
    std::shared_ptr<ApiClient> api;
    try {
        api = self->container_.read(apiClientProvider);
        const auto office =
            self->container_.read(labOfficeProvider(self->container_.read(labIdProvider)));
        co_await office->approve(orderId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        co_await reload(self);
        co_return;
    }
    std::optional<ApiException> refused;
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException& e) {
        refused = e;
    } catch (...) {
    }
    if (!refused) {
        if (self)
            showError(self, failure);
        co_await reload(self);
        co_return;
    }
    if (!self)
        co_return;
    const QString code = refused->code().value_or(QString());
    if (code == u"critical_call_required") {
        const auto action = reasonPoster(api, path, "critical_note");
        co_await runWithReason(self, action, u"من أُبلغ وكيف (مثال: اتصال بالطبيب المعالج)"_s,
                               u"إبلاغ القيمة الحرجة"_s);
        co_await reload(self);
    } else if (code == u"qc_out_of_control") {
        const auto action = reasonPoster(api, path, "override_reason");
        co_await runWithReason(self, action, refused->message(), u"ضبط الجودة خارج السيطرة"_s);
        co_await reload(self);
    } else {
        showError(self, failure);
    }
}

QCoro::Task<> LabResultsScreen::criticalCall(QPointer<LabResultsScreen> self, Json row) {
    const std::optional<qint64> id = lenientInt(row, "id");
    if (!id)
        co_return;
    const auto action = reasonPoster(
        self->container_.read(apiClientProvider),
        self->base() + u"/lab-values/"_s + QString::number(*id) + u"/critical-call"_s, "note");
    const bool sent =
        co_await runWithReason(self, action, u"من تم إبلاغه وكيف"_s, u"إبلاغ قيمة حرجة"_s);
    if (sent)
        co_await reload(self);
}

QCoro::Task<> LabResultsScreen::amend(QPointer<LabResultsScreen> self, Json row) {
    const std::optional<qint64> id = lenientInt(row, "id");
    if (!id)
        co_return;
    const QString path = self->base() + u"/orders/"_s + QString::number(self->orderId_) +
                         u"/values/"_s + QString::number(*id) + u"/amend"_s;
    OrderedTexts fields{{u"value"_s, u"القيمة الصحيحة"_s}, {u"reason"_s, u"السبب (يُسجَّل)"_s}};
    AskFieldsOptions options;
    options.initial.insert(u"value"_s, textOf(row, "value"));
    const QString title = u"تصحيح "_s + rtl(textOf(row, "test"));
    const std::optional<OrderedTexts> given =
        co_await askFields(self, std::move(fields), title, std::move(options));
    if (!self || !given)
        co_return;
    Json body = Json::object();
    body["value"] = toStd(asciiDigits(given->value(u"value"_s)));
    body["reason"] = toStd(given->value(u"reason"_s));
    co_await send(self, Verb::Post, path, std::move(body));
}

QCoro::Task<> LabResultsScreen::printReport(QPointer<LabResultsScreen> self) {
    const QString path =
        self->base() + u"/orders/"_s + QString::number(self->orderId_) + u"/report-link"_s;
    co_await openPrintLink(self->container_, self, path);
}

QCoro::Task<> LabResultsScreen::createSample(QPointer<LabResultsScreen> self) {
    std::exception_ptr failure;
    try {
        const auto office =
            self->container_.read(labOfficeProvider(self->container_.read(labIdProvider)));
        co_await office->createSample(self->orderId_);
    } catch (...) {
        failure = std::current_exception();
    }
    co_await settle(self, failure);
}

QCoro::Task<> LabResultsScreen::advanceSample(QPointer<LabResultsScreen> self, qint64 sampleId) {
    std::exception_ptr failure;
    try {
        const auto office =
            self->container_.read(labOfficeProvider(self->container_.read(labIdProvider)));
        co_await office->advanceSample(sampleId);
    } catch (...) {
        failure = std::current_exception();
    }
    co_await settle(self, failure);
}

QCoro::Task<> LabResultsScreen::rejectSample(QPointer<LabResultsScreen> self, qint64 sampleId) {
    const auto action = reasonPoster(
        self->container_.read(apiClientProvider),
        self->base() + u"/samples/"_s + QString::number(sampleId) + u"/reject"_s, "reason");
    const bool sent =
        co_await runWithReason(self, action, u"السبب (يصل إلى المريض)"_s, u"رفض العينة"_s);
    if (sent)
        co_await reload(self);
}

QCoro::Task<> LabResultsScreen::printLabel(QPointer<LabResultsScreen> self, qint64 sampleId) {
    const QString path =
        self->base() + u"/samples/"_s + QString::number(sampleId) + u"/label-link"_s;
    co_await openPrintLink(self->container_, self, path);
}

} // namespace zuvo::lab
