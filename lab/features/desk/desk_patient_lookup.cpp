/*
 * Looks patients up as the desk types and lists the matches, and draws the card of the one picked.
 * Each call to lookup cancels the pause before it, and a long enough text starts a new one of 400
 * ms. When that runs out, a numbered request goes to the office repository, and its answer fills
 * the rows if the number is still the latest and nobody has been picked. A click on a row sets the
 * picked flag, empties the list and then emits the patient.
 */
#include "lab/features/desk/desk_patient_lookup.h"

#include "core/src/fmt/typed_number.h"
#include "core/src/platform_providers.h"
#include "core/src/providers_office.h"
#include "kit/async/detach.h"
#include "kit/platform/debounce_timer.h"
#include "lab/data/orders_context.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/icons.h"
#include "ui/src/common/ltr.h"
#include "ui/src/common/tap_card.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <chrono>

namespace zuvo::lab {

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr int kShown = 5;

} // namespace

DeskPatientLookup::DeskPatientLookup(kit::ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container),
      timer_(container.read(debounceTimersProvider)->create()), rows_(new QVBoxLayout(this)) {
    setObjectName(u"lookupResults"_s);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(0);
    hide();
}

// The timer's callback holds a bare this, so a pause still running must not outlive the widget.
DeskPatientLookup::~DeskPatientLookup() {
    timer_->cancel();
}

void DeskPatientLookup::lookup(const QString& text) {
    timer_->cancel();
    const QString trimmed = text.trimmed();
    if (trimmed.size() < 3) {
        ++serial_; // an answer still on its way is no longer wanted
        show({});
        return;
    }
    // The number is bumped when the pause ends, not at the keystroke, so an earlier answer may
    // still fill the list while the next text waits.
    timer_->start(
        400ms, [this, query = asciiDigits(trimmed)] { kit::detach(run(this, query, ++serial_)); });
}

void DeskPatientLookup::clear() {
    timer_->cancel();
    ++serial_;
    picked_ = false;
    show({});
}

void DeskPatientLookup::unpick() {
    picked_ = false;
}

// Static with a guarded pointer, because the widget may be gone by the time the answer comes.
// Nothing of self is touched after the await until it has been checked.
QCoro::Task<> DeskPatientLookup::run(QPointer<DeskPatientLookup> self, QString query,
                                     quint64 serial) {
    const auto office =
        self->container_.read(labOfficeProvider(self->container_.read(labIdProvider)));
    QList<DeskPatient> found;
    try {
        found = co_await office->findPatients(std::move(query));
    } catch (...) {
        co_return; // the results stay as they were
    }
    // Only the latest query's answer, and only while nobody was picked or the form cleared.
    if (!self || serial != self->serial_ || self->picked_)
        co_return;
    self->show(std::move(found));
}

// Replaces the rows. takeAt hands over the layout item but not its widget, so both are deleted; an
// empty list leaves the widget hidden.
void DeskPatientLookup::show(QList<DeskPatient> found) {
    while (QLayoutItem* item = rows_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const qsizetype shown = qMin<qsizetype>(kShown, found.size());
    for (qsizetype i = 0; i < shown; ++i) {
        const DeskPatient patient = found.at(i);
        auto* row = new TapCard(TapCard::Look::Flat, this);
        row->setObjectName(u"lookupResult"_s);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(12, 6, 12, 6);
        layout->setSpacing(12);
        layout->addWidget(iconLabel(u"history"_s, mutedColor(this), 20, row));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        texts->addWidget(textLabel(rtl(patient.name), u"lookupName"_s, row));
        texts->addWidget(mutedText(ltr(patient.phone.value_or(QString())), u"lookupPhone"_s, row));
        layout->addLayout(texts, 1);
        connect(row, &TapCard::clicked, this, [this, patient] {
            const DeskPatient chosen = patient; // the row goes with the list
            // Set before the signal goes out, so an answer still on its way can't reopen the list
            // under the picked patient.
            picked_ = true;
            show({});
            Q_EMIT picked(chosen);
        });
        rows_->addWidget(row);
        // A child made under a parent that is already visible stays hidden until it is shown.
        row->show();
    }
    setVisible(shown > 0);
}

DeskPickedPatient::DeskPickedPatient(QWidget* parent) : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    QFrame* box = card(u"pickedPatient"_s, this);
    outer->addWidget(box);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(16, 12, 8, 12);
    row->setSpacing(12);
    row->addWidget(iconLabel(u"person"_s, palette().color(QPalette::Highlight), 32, box));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    name_ = textLabel({}, u"pickedName"_s, box, {.pixelSize = 16, .weight = QFont::DemiBold});
    subtitle_ = mutedText({}, u"pickedSubtitle"_s, box, 13);
    texts->addWidget(name_);
    texts->addWidget(subtitle_);
    row->addLayout(texts, 1);
    auto* close = iconButton(u"close"_s, u"إغلاق"_s, u"unpickButton"_s, box);
    connect(close, &QToolButton::clicked, this, &DeskPickedPatient::unpicked);
    row->addWidget(close);
    hide();
}

// Without a patient the card hides and keeps its old texts, which the next patient overwrites.
// Missing details leave no stray separator: age 30, no phone and the app give "30 سنة · عنده
// التطبيق".
void DeskPickedPatient::showPatient(const std::optional<DeskPatient>& patient) {
    setVisible(patient.has_value());
    if (!patient)
        return;
    name_->setText(rtl(patient->name));
    QStringList parts;
    if (patient->phone)
        parts.append(ltr(*patient->phone));
    if (patient->age)
        parts.append(*patient->age + u" سنة"_s);
    if (patient->hasApp)
        parts.append(u"عنده التطبيق"_s);
    subtitle_->setText(parts.join(u" · "_s));
}

} // namespace zuvo::lab
