/*
 * Shows an order's samples as cards whose buttons depend on how far each sample has come. The
 * constructor builds the cards once from the rows it is given, and nothing here changes their
 * contents later, so new rows need a new section. Each card carries its sample's id as a property,
 * and setBusy uses that property to find the cards whose buttons it has to disable. Presses only
 * call the callbacks in Actions with the id.
 */
#include "lab/features/results/samples_section.h"

#include "core/src/theme/colors.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/icons.h"
#include "ui/src/common/ltr.h"

#include <QtGui/QFontDatabase>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace zuvo::lab {

using namespace Qt::StringLiterals;

namespace samples_section {

QString statusLabel(const LabSample& sample) {
    switch (sample.status) {
    case SampleStatus::collected:
        return u"سُحِبت"_s;
    case SampleStatus::received:
        return u"وصلت إلى المعمل"_s;
    case SampleStatus::processing:
        return u"قيد التحليل"_s;
    case SampleStatus::done:
        return u"اكتملت"_s;
    case SampleStatus::rejected:
        // Without a reason only the prefix is shown.
        return u"مرفوضة: "_s + (sample.rejectReason ? rtl(*sample.rejectReason) : QString());
    case SampleStatus::other:
        break;
    }
    return sample.statusText;
}

// Also decides the shape of the card: sampleCard offers the reject and next-step buttons only when
// there is a label here.
std::optional<QString> nextStepLabel(SampleStatus status) {
    switch (status) {
    case SampleStatus::collected:
        return u"وصلت"_s;
    case SampleStatus::received:
        return u"بدأ التحليل"_s;
    case SampleStatus::processing:
        return u"خلص التحليل"_s;
    case SampleStatus::done:
    case SampleStatus::rejected:
    case SampleStatus::other:
        break;
    }
    return std::nullopt;
}

} // namespace samples_section

namespace {

// Written by sampleCard and read by setBusy; both must use the same property name.
const char* const kSampleId = "sampleId";

} // namespace

SamplesSection::SamplesSection(const std::vector<LabSample>& rows, Actions actions, QWidget* parent)
    : QWidget(parent), actions_(std::move(actions)) {
    setObjectName(u"samplesSection"_s);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // The cards go in before the new-sample button, which keeps that button under them.
    for (const LabSample& sample : rows)
        column->addWidget(sampleCard(sample));
    create_ = outlinedButton(u"عينة جديدة (باركود)"_s, u"newSampleButton"_s, this);
    create_->setIcon(icon(u"add"_s, palette().color(QPalette::ButtonText), 20));
    connect(create_, &QPushButton::clicked, this, [this] {
        if (actions_.create)
            actions_.create();
    });
    column->addWidget(create_);
}

QWidget* SamplesSection::sampleCard(const LabSample& sample) {
    QFrame* box = card(u"sampleCard"_s, this);
    const std::optional<qint64> id = sample.id;
    // An invalid variant marks a sample without an id. setBusy skips such a card, so the buttons
    // disabled at the end of sampleCard are never enabled again.
    box->setProperty(kSampleId, id ? QVariant(*id) : QVariant());
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(8);
    row->addWidget(iconLabel(u"qr_code_2"_s, mutedColor(box), 28, box), 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* title = textLabel(ltr(sample.code), u"sampleCode"_s, box, {15, QFont::DemiBold});
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Set after textLabel, because this font replaces the one given there; size and weight are
    // therefore repeated.
    mono.setPixelSize(15);
    mono.setWeight(QFont::DemiBold);
    title->setFont(mono);
    // Qt mirrors AlignRight in a right-to-left layout unless AlignAbsolute is set, so with it the
    // code stays on the right in either direction.
    title->setAlignment(Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignVCenter);
    texts->addWidget(title);
    texts->addWidget(mutedText((sample.kind ? rtl(*sample.kind) : u"عينة"_s) + u" · "_s +
                                   samples_section::statusLabel(sample),
                               u"sampleStatus"_s, box));
    row->addLayout(texts, 1);

    const std::optional<QString> next = samples_section::nextStepLabel(sample.status);

    // Created before the branches below so that it comes first among the buttons in the row; its
    // click is connected after them.
    QToolButton* label = iconButton(u"print"_s, u"ملصق"_s, u"sampleLabelButton"_s, box);
    row->addWidget(label, 0, Qt::AlignVCenter);
    // Collected, received and processing samples can still move on, so each of them can also be
    // rejected; the others get an icon in place of these two buttons.
    if (next) {
        QToolButton* reject = iconButton(u"block"_s, u"رفض العينة"_s, u"sampleRejectButton"_s, box,
                                         22, Colors::error);
        row->addWidget(reject, 0, Qt::AlignVCenter);
        // The id is captured by value, since the sample is only a reference that the handler may
        // outlive.
        if (id)
            connect(reject, &QToolButton::clicked, this, [this, sampleId = *id] {
                if (actions_.reject)
                    actions_.reject(sampleId);
            });
        QPushButton* step = outlinedButton(*next, u"sampleAdvanceButton"_s, box);
        row->addWidget(step, 0, Qt::AlignVCenter);
        if (id)
            connect(step, &QPushButton::clicked, this, [this, sampleId = *id] {
                if (actions_.advance)
                    actions_.advance(sampleId);
            });
    } else if (sample.status == SampleStatus::rejected) {
        QLabel* cancelled = iconLabel(u"cancel"_s, Colors::error, 24, box);
        cancelled->setObjectName(u"sampleRejectedIcon"_s);
        row->addWidget(cancelled, 0, Qt::AlignVCenter);
    } else {
        QLabel* done = iconLabel(u"check_circle"_s, Colors::success, 24, box);
        done->setObjectName(u"sampleDoneIcon"_s);
        row->addWidget(done, 0, Qt::AlignVCenter);
    }
    if (id)
        connect(label, &QToolButton::clicked, this, [this, sampleId = *id] {
            if (actions_.label)
                actions_.label(sampleId);
        });
    // A sample without an id has no path of its own: nothing to act on.
    if (!id)
        for (QAbstractButton* button : box->findChildren<QAbstractButton*>())
            button->setEnabled(false);
    return box;
}

// Sets the whole state on each call rather than adding to it, so the caller must pass every
// running id. After {5}, a call with {8} enables the buttons of 5 again and disables those of 8.
void SamplesSection::setBusy(const QSet<qint64>& busy, bool creating) {
    create_->setEnabled(!creating);
    for (QFrame* box : findChildren<QFrame*>(u"sampleCard"_s)) {
        const QVariant id = box->property(kSampleId);
        if (!id.isValid())
            continue;
        const bool running = busy.contains(id.toLongLong());
        // Takes in the label button too, so a card with a running action accepts no press at all.
        for (QAbstractButton* button : box->findChildren<QAbstractButton*>())
            button->setEnabled(!running);
    }
}

} // namespace zuvo::lab
