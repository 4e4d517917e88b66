/*
 * Shows one order's samples and result values and runs the actions on them. The two views call
 * buildSamples and buildResults, whose callbacks mostly start a named flow through begin; the name
 * stays in busy_ until track sees the flow end, and applyBusy derives the buttons' state from that
 * set. A flow asks for input where it needs it, sends its request through the repository and, if
 * data changed, reloads both lists. Flows are static coroutines holding a QPointer, because the
 * page can be deleted during any wait and must be checked again afterwards.
 */
#include "lab/features/results/lab_results_screen.h"

#include "core/src/api/api_exception.h"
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
// Shared by critical calls and amendments of all rows, so one such flow runs at a time. No button
// is disabled for it; begin just ignores the second tap.
const QString kRow = u"row"_s;
const QString kCreate = u"create"_s;

// Sample 42 gives "sample:42". Advancing, rejecting and label printing share this name, so one
// sample has one action at a time while other samples stay free. applyBusy reads the id back out
// of it, so the prefix must be the same in both places.
QString sampleFlow(qint64 id) {
    return u"sample:"_s + QString::number(id);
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
    samplesView_ = AsyncView<std::vector<LabSample>>::watching(
        container, lab_screens::samplesProvider(orderId),
        [this](const std::vector<LabSample>& rows) { return buildSamples(rows); }, body);
    samplesView_->setObjectName(u"samplesView"_s);
    samplesView_->setRetry([this] { refresh(); });
    column->addWidget(samplesView_);

    column->addWidget(new SectionTitle(u"النتائج"_s, 0, body));
    valuesView_ = AsyncView<std::vector<LabValue>>::watching(
        container, lab_screens::valuesProvider(orderId),
        [this](const std::vector<LabValue>& rows) { return buildResults(rows); }, body);
    valuesView_->setObjectName(u"valuesView"_s);
    valuesView_->setRetry([this] { refresh(); });
    // A reload changes the rows on screen, so the page keeps its place.
    valuesView_->setUpdater([](QWidget* shown, const std::vector<LabValue>& rows) {
        // The widget on screen need not be the section; false then reports that the rows were not
        // taken.
        auto* section = qobject_cast<ResultsSection*>(shown);
        if (!section)
            return false;
        section->setRows(rows);
        return true;
    });
    column->addWidget(valuesView_);
    column->addStretch(1);
    setBody(body);

    // A session change while the page is open updates the access of the section already shown,
    // without rebuilding it.
    session_ = container.listen(lab::sessionProvider, this, [this] { applyAccess(); });
}

LabResultsScreen::~LabResultsScreen() = default;

// Read from the session on each call and not stored, so a newly built section and a session change
// both get the current role. Without a membership the access is a default ResultsAccess.
ResultsAccess LabResultsScreen::access() const {
    const auto& membership = container_.read(lab::sessionProvider).membership;
    if (!membership)
        return {};
    return {access::resultsRole(membership->role), access::ownerOrManager(*membership)};
}

void LabResultsScreen::applyAccess() {
    // There is no section until the values have first been built; buildResults sets the access
    // itself then.
    if (results_)
        results_->setAccess(access());
}

// Works out the whole state from busy_ each time, so it can be called at any moment, also before
// either section exists.
void LabResultsScreen::applyBusy() {
    if (results_) {
        results_->enterButton()->setEnabled(!running(kEnter));
        results_->cultureButton()->setEnabled(!running(kCulture));
        results_->printButton()->setEnabled(!running(kPrint));
    }
    if (samples_) {
        QSet<qint64> ids;
        const QString prefix = u"sample:"_s;
        // With "sample:7", "sample:12" and "print" in the set, the ids are 7 and 12; the other
        // names do not carry the prefix.
        for (const QString& name : std::as_const(busy_))
            if (name.startsWith(prefix))
                ids.insert(name.mid(prefix.size()).toLongLong());
        samples_->setBusy(ids, running(kCreate));
    }
}

// Uses the lab id as it is at the time of the call. Flows that wait for input take the repository
// beforehand, so the request goes to the lab they started with.
std::shared_ptr<LabOfficeRepository> LabResultsScreen::office() const {
    return container_.read(labOfficeProvider(container_.read(labIdProvider)));
}

// Only marks both lists as outdated and returns at once; reload is the one that waits for the new
// data.
void LabResultsScreen::refresh() {
    if (container_.isDisposed())
        return;
    container_.invalidate(lab_screens::samplesProvider(orderId_));
    container_.invalidate(lab_screens::valuesProvider(orderId_));
}

void LabResultsScreen::begin(const QString& name, const Flow& flow) {
    if (running(name))
        return;
    // The name goes in before the flow is called: a QCoro task runs at once up to its first wait,
    // and may even finish there.
    busy_.insert(name);
    applyBusy();
    const QPointer<LabResultsScreen> self(this);
    // Called directly with a live page, so a flow started here may use self without a check until
    // its first wait.
    QCoro::Task<> started = flow(self);
    kit::detach(track(self, name, std::move(started)));
}

// Takes the name and the task by value, since begin returns long before the flow ends.
QCoro::Task<> LabResultsScreen::track(QPointer<LabResultsScreen> self, QString name,
                                      QCoro::Task<> running) {
    // Errors that a flow does not handle itself are shown here. Without the catch the name would
    // stay in busy_ and its buttons would remain disabled.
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

QWidget* LabResultsScreen::buildSamples(const std::vector<LabSample>& rows) {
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
                        // The lambda only forwards and is no coroutine itself: the id is copied
                        // into advanceSample's own frame, so the flow does not depend on the
                        // lambda, which is gone once begin returns.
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
    // Remembered before applyBusy, so a section built while a flow is running starts with the
    // right buttons disabled.
    samples_ = section;
    applyBusy();
    return section;
}

// Entry, culture and print go through begin. Approval instead hands its task back to the section,
// so it has no name in busy_ and its errors do not pass through track.
QWidget* LabResultsScreen::buildResults(const std::vector<LabValue>& rows) {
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
    // Copied, because the flow goes on after this call and a reload may replace the rows
    // meanwhile.
    const LabValue row = line.row;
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
    // The container and both keys are taken now, so the waits below do not need the page any more.
    const QPointer<kit::ProviderContainer> container(&self->container_);
    const auto samplesKey = lab_screens::samplesProvider(self->orderId_);
    const auto valuesKey = lab_screens::valuesProvider(self->orderId_);
    // Invalidated before the futures are requested, so that they stand for the new load and not
    // for the old lists.
    self->refresh();
    // Failures show in their sections.
    try {
        // Both lists are requested before the first wait, so the second does not have to wait for
        // the first. A failure of the samples ends the waiting for both.
        QCoro::Task<std::vector<LabSample>> samples = container->future(samplesKey);
        QCoro::Task<std::vector<LabValue>> values = container->future(valuesKey);
        co_await std::move(samples);
        co_await std::move(values);
    } catch (...) {
    }
}

// Takes the failure as a pointer because C++ forbids co_await inside a catch block: callers store
// the exception, leave the block and then wait here. After a failure the lists are left as they
// are.
QCoro::Task<> LabResultsScreen::settle(QPointer<LabResultsScreen> self,
                                       std::exception_ptr failure) {
    if (failure) {
        if (self)
            showError(self, failure);
        co_return;
    }
    co_await reload(self);
}

QCoro::Task<> LabResultsScreen::send(QPointer<LabResultsScreen> self, QCoro::Task<> request) {
    std::exception_ptr failure;
    try {
        co_await std::move(request);
    } catch (...) {
        failure = std::current_exception();
    }
    co_await settle(self, failure);
}

// Loads the catalogue and the suggested tests, asks for the values and sends only what changes
// makes of the answers. A failed catalogue ends the flow with a message, whereas failed
// suggestions do not stop it.
QCoro::Task<> LabResultsScreen::enter(QPointer<LabResultsScreen> self) {
    // Copied before the first wait, so that it can be used later without going through the page.
    const qint64 orderId = self->orderId_;
    std::vector<LabTest> catalogue;
    std::exception_ptr failure;
    std::shared_ptr<LabOfficeRepository> office;
    try {
        office = self->office();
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
    QSet<qint64> suggested;
    try {
        suggested = co_await office->suggestedTests(orderId);
    } catch (...) {
        suggested.clear(); // every test is offered then
    }
    if (!self)
        co_return;
    // Read after the waits, so the form starts from the latest rows: those of the section, or else
    // the view's loaded value, or else none.
    const kit::AsyncValue<std::vector<LabValue>>& shown = self->valuesView_->value();
    const std::vector<LabValue> values =
        self->results_ ? self->results_->rows()
                       : (shown.hasValue() ? *shown.value() : std::vector<LabValue>());
    const std::vector<LabTest> offered = result_entry::offeredTests(catalogue, suggested, values);
    const std::vector<result_entry::Field> fields = result_entry::fieldsFor(offered, values);
    // The dialog gets a copy, because the original fields are needed again below to work out the
    // changes.
    std::vector<result_entry::Field> asked = fields;
    const std::optional<QStringList> texts =
        co_await result_entry::askEntries(self, std::move(asked));
    if (!self || !texts)
        co_return;
    // Without an entry there is nothing to save, so neither a request nor a reload follows.
    std::optional<ValuesEntry> entry = result_entry::changes(fields, *texts);
    if (!entry)
        co_return;
    co_await send(self, office->saveValues(orderId, std::move(*entry)));
}

// The repository and the order id are taken before the form opens. Going back from the form gives
// no report and sends nothing.
QCoro::Task<> LabResultsScreen::culture(QPointer<LabResultsScreen> self) {
    const std::shared_ptr<LabOfficeRepository> office = self->office();
    const qint64 orderId = self->orderId_;
    std::optional<CultureReport> report = co_await askCulture(self->router_);
    if (!self || !report)
        co_return;
    co_await send(self, office->saveCulture(orderId, std::move(*report)));
}

// Tries a plain approval first. If the server refuses it with one of two known codes, the user is
// asked for a note and the approval is sent again with it; other refusals are only shown. The page
// is checked at the very start because this is not started through begin.
QCoro::Task<> LabResultsScreen::approve(QPointer<LabResultsScreen> self) {
    if (!self)
        co_return;
    const qint64 orderId = self->orderId_;
    std::exception_ptr failure;
    std::shared_ptr<LabOfficeRepository> office;
    try {
        office = self->office();
        co_await office->approve(orderId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        co_await reload(self);
        co_return;
    }
    // The stored exception is thrown again just to learn its type. The copy lets the code below
    // wait outside the catch block.
    std::optional<ApiException> refused;
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException& e) {
        refused = e;
    } catch (...) {
    }
    // An error that is not an ApiException carries no code to act on. It is shown, and both lists
    // are reloaded.
    if (!refused) {
        if (self)
            showError(self, failure);
        co_await reload(self);
        co_return;
    }
    if (!self)
        co_return;
    using Note = LabOfficeRepository::ApprovalNote;
    // Makes the second attempt for the given kind of note. It holds the repository and the order
    // id by value, so it does not rely on the page.
    const auto noted = [office, orderId](Note kind) {
        return std::function<QCoro::Task<>(QString)>([office, orderId, kind](QString note) {
            return office->approveWith(orderId, kind, note);
        });
    };
    // A refusal without a code becomes an empty string, which matches neither case and ends in the
    // plain error.
    const QString code = refused->code().value_or(QString());
    if (code == u"critical_call_required") {
        const auto action = noted(Note::criticalCall);
        co_await runWithReason(self, action, u"من أُبلغ وكيف (مثال: اتصال بالطبيب المعالج)"_s,
                               u"إبلاغ القيمة الحرجة"_s);
        // Both note cases reload whatever runWithReason returned, unlike criticalCall and
        // rejectSample, which reload only when it returned true.
        co_await reload(self);
    } else if (code == u"qc_out_of_control") {
        const auto action = noted(Note::qcOverride);
        // The refusal's own message takes the place of the fixed prompt used for the critical
        // call.
        co_await runWithReason(self, action, refused->message(), u"ضبط الجودة خارج السيطرة"_s);
        co_await reload(self);
    } else {
        showError(self, failure);
    }
}

QCoro::Task<> LabResultsScreen::criticalCall(QPointer<LabResultsScreen> self, LabValue row) {
    // The request names the value by its id, so a row without one cannot be recorded and no
    // question is asked.
    if (!row.id)
        co_return;
    const std::shared_ptr<LabOfficeRepository> office = self->office();
    const std::function<QCoro::Task<>(QString)> action = [office, id = *row.id](QString note) {
        return office->recordCriticalCall(id, note);
    };
    const bool sent =
        co_await runWithReason(self, action, u"من تم إبلاغه وكيف"_s, u"إبلاغ قيمة حرجة"_s);
    if (sent)
        co_await reload(self);
}

QCoro::Task<> LabResultsScreen::amend(QPointer<LabResultsScreen> self, LabValue row) {
    if (!row.id)
        co_return;
    const std::shared_ptr<LabOfficeRepository> office = self->office();
    const qint64 orderId = self->orderId_;
    OrderedTexts fields{{u"value"_s, u"القيمة الصحيحة"_s}, {u"reason"_s, u"السبب (يُسجَّل)"_s}};
    AskFieldsOptions options;
    // The field starts with the present value, so a small correction need not be typed in full.
    options.initial.insert(u"value"_s, row.value);
    const QString title = u"تصحيح "_s + rtl(row.test);
    const std::optional<OrderedTexts> given =
        co_await askFields(self, std::move(fields), title, std::move(options));
    if (!self || !given)
        co_return;
    // Only the value passes through asciiDigits; the reason is sent as entered.
    co_await send(self, office->amendValue(orderId, *row.id, asciiDigits(given->value(u"value"_s)),
                                           given->value(u"reason"_s)));
}

// Printing changes no data, so nothing is reloaded. Errors are left to track.
QCoro::Task<> LabResultsScreen::printReport(QPointer<LabResultsScreen> self) {
    const QString path = self->office()->reportLinkPath(self->orderId_);
    co_await openPrintLink(self->container_, self, path);
}

QCoro::Task<> LabResultsScreen::createSample(QPointer<LabResultsScreen> self) {
    std::exception_ptr failure;
    try {
        // The repository lookup stands inside the try as well, so its failure is shown by settle
        // like that of the request.
        co_await self->office()->createSample(self->orderId_);
    } catch (...) {
        failure = std::current_exception();
    }
    co_await settle(self, failure);
}

QCoro::Task<> LabResultsScreen::advanceSample(QPointer<LabResultsScreen> self, qint64 sampleId) {
    std::exception_ptr failure;
    try {
        co_await self->office()->advanceSample(sampleId);
    } catch (...) {
        failure = std::current_exception();
    }
    co_await settle(self, failure);
}

QCoro::Task<> LabResultsScreen::rejectSample(QPointer<LabResultsScreen> self, qint64 sampleId) {
    const std::shared_ptr<LabOfficeRepository> office = self->office();
    // The action keeps the repository alive through its shared pointer, even if the page is closed
    // while the reason is being typed.
    const std::function<QCoro::Task<>(QString)> action = [office, sampleId](QString reason) {
        return office->rejectSample(sampleId, reason);
    };
    const bool sent =
        co_await runWithReason(self, action, u"السبب (يصل إلى المريض)"_s, u"رفض العينة"_s);
    // Without a completed rejection the sample is unchanged, so the lists are kept.
    if (sent)
        co_await reload(self);
}

QCoro::Task<> LabResultsScreen::printLabel(QPointer<LabResultsScreen> self, qint64 sampleId) {
    const QString path = self->office()->labelLinkPath(sampleId);
    co_await openPrintLink(self->container_, self, path);
}

} // namespace zuvo::lab
