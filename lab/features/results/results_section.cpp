/*
 * Shows an order's result values as painted cards, with the buttons and notices that fit their
 * state and the user's access. setRows and setAccess store their input and call refresh, which
 * derives everything visible from those two members. resultLines turns each row into ready texts,
 * a colour and a tap kind, the model holds these lines, and ResultDelegate measures and paints
 * them without looking at the row again. Presses leave through the callbacks in Actions; nothing
 * here changes a value itself.
 */
#include "lab/features/results/results_section.h"

#include "core/src/theme/colors.h"
#include "lab/features/results/lab_screens.h"
#include "ui/src/common/fonts.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/icons.h"
#include "ui/src/common/ltr.h"

#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QVBoxLayout>

namespace zuvo::lab {

using namespace Qt::StringLiterals;

namespace {

constexpr int kPadding = 16;
constexpr int kTop = 12;
// The heights are shared by cardHeight and paintCard: what one reserves, the other fills, so
// neither may use numbers of its own.
constexpr int kTitleHeight = 24;
constexpr int kLineHeight = 18;
constexpr int kMaxSubtitleLines = 4;
constexpr int kChipHeight = 28;
constexpr int kGap = 12;

// Data inside a sentence; nothing at all when there is none.
QString isolated(const QString& text) {
    return text.isEmpty() ? QString() : ltr(text);
}

} // namespace

ResultFacts resultFacts(const std::vector<LabValue>& rows) {
    ResultFacts facts;
    // Starts false for an empty list, so an order without values does not count as approved.
    bool every = !rows.empty();
    for (const LabValue& row : rows) {
        if (row.status == ValueStatus::approved)
            facts.anyApproved = true;
        else
            every = false;
        if (row.status == ValueStatus::draft)
            facts.anyDraft = true;
    }
    facts.allApproved = every;
    return facts;
}

// Builds the lines in the order of the rows. The facts are taken from the whole list first,
// because one hint in the subtitle depends on all the rows and not only on its own.
QList<ResultLine> resultLines(const std::vector<LabValue>& rows, ResultsAccess access) {
    const ResultFacts facts = resultFacts(rows);
    QList<ResultLine> lines;
    lines.reserve(qsizetype(rows.size()));
    qint64 standIn = 0;
    for (const LabValue& row : rows) {
        ResultLine line;
        line.row = row;
        line.key = row.id.value_or(--standIn);
        const bool critical = row.flag == ValueFlag::critical;

        // The value and its unit read as one left-to-right run ("6.9 mmol/L").
        QString value = row.value;
        if (row.unit)
            value += u" "_s + *row.unit;
        line.title = rtl(row.test) + u": "_s + isolated(value);

        QStringList parts;
        if (row.antibiotics) {
            QStringList antibiotics;
            // Each name and result pair is isolated by itself, so the pair reads left to right
            // while the list around it keeps the page's direction.
            for (const Antibiotic& entry : *row.antibiotics)
                antibiotics.append(ltr(entry.name + u": "_s + entry.result));
            parts.append(antibiotics.join(u"، "_s));
        }
        if (row.previous) {
            QString previous = u"السابق "_s + isolated(*row.previous) + u" ("_s +
                               isolated(row.previousOn) + u")"_s;
            if (row.deltaPercent)
                previous += u" فرق "_s + isolated(*row.deltaPercent) + u"%"_s;
            parts.append(previous);
        }
        if (row.refLow)
            parts.append(u"الطبيعي "_s + ltr(*row.refLow + u" – "_s + row.refHigh));
        const bool noted = row.criticalNote.has_value();
        if (critical) {
            // The hint to tap is for those whose tap records the call.
            if (noted)
                parts.append(u"أُبلغ: "_s + rtl(*row.criticalNote));
            else if (access.worker)
                parts.append(u"اضغط وسجّل من أُبلغ"_s);
        }
        if (facts.allApproved && access.reviewer && !critical)
            parts.append(u"اضغط للتصحيح"_s);
        // Stays empty when no part applies, and then cardHeight and paintCard leave the subtitle
        // out altogether.
        line.subtitle = parts.join(u" · "_s);

        line.chip = lab_screens::flagLabel(row.flag, row.flagText);
        line.colour = lab_screens::flagColor(row.flag);

        if (access.worker) {
            // The call comes before the amendment: an approved abnormal row without a note gives
            // CriticalCall, and only once it has a note can it give Amend, for a worker who is
            // also a reviewer. Without the worker role the tap stays None, and a culture is not
            // offered for amending.
            if ((critical || row.flag == ValueFlag::abnormal) && !noted)
                line.tap = ResultLine::Tap::CriticalCall;
            else if (row.status == ValueStatus::approved && access.reviewer && !row.culture)
                line.tap = ResultLine::Tap::Amend;
        }
        lines.append(std::move(line));
    }
    return lines;
}

// Creates all the widgets once; later changes only fill, show or hide them. The callbacks are read
// from actions_, since the parameter has been moved from by the time the body runs.
ResultsSection::ResultsSection(Actions actions, QWidget* parent)
    : QWidget(parent), actions_(std::move(actions)) {
    setObjectName(u"resultsSection"_s);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    model_ =
        new ResultsModel({.id = [](const ResultLine& line) { return line.key; },
                          .display = [](const ResultLine& line) { return line.title; },
                          .accessible =
                              [](const ResultLine& line) {
                                  // The card is painted rather than built from labels, so this
                                  // text is what carries the subtitle and the chip to a screen
                                  // reader.
                                  return line.title + u"، "_s + line.subtitle + u"، "_s + line.chip;
                              }},
                         this);
    list_ = new RecordListView(this);
    list_->setObjectName(u"resultsList"_s);
    list_->setModel(model_);
    list_->setItemDelegate(new ResultDelegate(list_));
    list_->setFitsContents(true);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    // Nothing here looks at line.tap: a record with Tap::None is passed on as well, and the
    // callback has to decide by that field.
    connect(list_, &RecordListView::recordActivated, this, [this](const QModelIndex& index) {
        if (index.isValid() && actions_.tapped)
            actions_.tapped(model_->record(index));
    });
    column->addWidget(list_);

    approved_ = textLabel(u"اعتُمِدت النتيجة وأُرسِلت للمريض."_s, u"approvedLine"_s, this,
                          {0, QFont::DemiBold, Colors::success});
    column->addWidget(approved_);

    print_ = outlinedButton(u"طباعة التقرير"_s, u"printReportButton"_s, this);
    print_->setIcon(icon(u"print"_s, palette().color(QPalette::ButtonText), 20));
    connect(print_, &QPushButton::clicked, this, [this] {
        if (actions_.print)
            actions_.print();
    });
    column->addWidget(print_);

    enter_ = outlinedButton(u"إدخال النتائج"_s, u"enterResultsButton"_s, this);
    connect(enter_, &QPushButton::clicked, this, [this] {
        if (actions_.enter)
            actions_.enter();
    });
    column->addWidget(enter_);

    culture_ = outlinedButton(u"نتيجة مزرعة"_s, u"cultureButton"_s, this);
    connect(culture_, &QPushButton::clicked, this, [this] {
        if (actions_.culture)
            actions_.culture();
    });
    column->addWidget(culture_);

    approve_ = new BusyButton(u"اعتماد وإرسال للمريض"_s, actions_.approve, std::nullopt, this);
    approve_->setObjectName(u"approveButton"_s);
    column->addWidget(approve_);

    reviewerOnly_ = textLabel(u"الاعتماد للمراجع (المالك أو المدير)."_s, u"reviewerOnlyLine"_s,
                              this, {0, QFont::Normal, mutedColor(this)});
    column->addWidget(reviewerOnly_);
    // Needs every widget above to exist. With no rows and neither access flag set yet, it hides
    // them all until setRows and setAccess bring something to show.
    refresh();
}

void ResultsSection::setRows(std::vector<LabValue> rows) {
    rows_ = std::move(rows);
    refresh();
}

void ResultsSection::setAccess(ResultsAccess access) {
    // Equal access would give the same lines, so the rebuild is skipped; setRows makes no such
    // comparison.
    if (access == access_)
        return;
    access_ = access;
    refresh();
}

void ResultsSection::refresh() {
    // For one approved row and one draft, the print button shows, the approval line stays hidden,
    // and a reviewer gets the approve button.
    const ResultFacts facts = resultFacts(rows_);
    model_->setRecords(resultLines(rows_, access_));
    list_->setVisible(!rows_.empty());
    approved_->setVisible(facts.allApproved);
    print_->setVisible(facts.anyApproved);
    enter_->setText(rows_.empty() ? u"إدخال النتائج"_s : u"تعديل المسودة"_s);
    enter_->setVisible(access_.worker);
    culture_->setVisible(access_.worker);
    // While there is a draft, exactly one of these two shows; without a draft, neither does.
    approve_->setVisible(facts.anyDraft && access_.reviewer);
    reviewerOnly_->setVisible(facts.anyDraft && !access_.reviewer);
}

ResultDelegate::ResultDelegate(RecordListView* view) : RecordDelegate(view, {700, 0, 8}) {}

// Measured in the same size and weight paintCard uses for the label; the 24 leaves 12 pixels on
// each side of the centred text.
int ResultDelegate::chipWidth(const QString& label) const {
    return QFontMetrics(sized(view()->font(), 12, QFont::DemiBold)).horizontalAdvance(label) + 24;
}

// What is left between the paddings after the chip and the gap. A 420 wide card with a 64 wide
// chip leaves 420 - 32 - 12 - 64 = 312; on a very narrow card the floor of 40 keeps the width from
// going negative.
int ResultDelegate::textWidth(int cardWidth, const QString& chip) const {
    return qMax(40, cardWidth - 2 * kPadding - kGap - chipWidth(chip));
}

// The title alone needs 12 + 24 + 12 = 48, which the minimum at the end raises to 28 + 24 = 52 so
// that the chip keeps its margins. One subtitle line gives 66, and the limit of four lines gives
// 120.
int ResultDelegate::cardHeight(const QModelIndex& index, int width) const {
    const ResultLine& line = static_cast<const ResultsModel*>(index.model())->record(index);
    int height = kTop + kTitleHeight + kTop;
    if (!line.subtitle.isEmpty()) {
        // Reloads add subtitles; a page never holds more than a few hundred.
        if (width != heightsWidth_ || view()->font() != heightsFont_ || heights_.size() > 2000) {
            heights_.clear();
            heightsWidth_ = width;
            heightsFont_ = view()->font();
        }
        // The chip belongs to the key because its width decides how much room the subtitle has to
        // wrap in. The separator keeps two different pairs from joining into the same string.
        const QString key = line.chip + QChar(0x1f) + line.subtitle;
        auto known = heights_.constFind(key);
        if (known == heights_.cend())
            known = heights_.insert(key, int(linesOf(line.subtitle, sized(view()->font(), 12),
                                                     textWidth(width, line.chip), kMaxSubtitleLines)
                                                 .size()));
        height += kLineHeight * *known;
    }
    return qMax(height, kChipHeight + 2 * kTop);
}

void ResultDelegate::paintCard(QPainter* painter, const QRect& card, const QModelIndex& index,
                               const QStyleOptionViewItem& option) const {
    const ResultLine& line = static_cast<const ResultsModel*>(index.model())->record(index);
    const Qt::LayoutDirection dir = view()->layoutDirection();
    // Rectangles are worked out as if the card ran left to right and are mirrored here. In a 420
    // wide card at 0, a text from 16 to 327 moves to 92 to 403 in a right-to-left layout.
    const auto place = [&](const QRect& logical) { return QStyle::visualRect(dir, card, logical); };
    const int width = textWidth(card.width(), line.chip);
    const int start = card.left() + kPadding;

    painter->setPen(option.palette.color(QPalette::WindowText));
    painter->setFont(sized(option.font, 15, QFont::DemiBold));
    drawLine(painter, place(QRect(start, card.top() + kTop, width, kTitleHeight)), line.title, dir);
    if (!line.subtitle.isEmpty()) {
        const QFont small = sized(option.font, 12);
        painter->setFont(small);
        painter->setPen(option.palette.color(QPalette::PlaceholderText));
        int top = card.top() + kTop + kTitleHeight;
        // Wraps with the same size, width and line limit as cardHeight, so the lines drawn are the
        // ones it left room for.
        for (const QString& text : linesOf(line.subtitle, small, width, kMaxSubtitleLines)) {
            drawLine(painter, place(QRect(start, top, width, kLineHeight)), text, dir);
            top += kLineHeight;
        }
    }

    // The chip at the card's end, its text and outline in the flag's colour.
    const int chip = chipWidth(line.chip);
    // The + 1 is there because QRect::right() is the last pixel inside. For a card of 420 at 0 and
    // a chip of 64, the pill starts at 419 - 16 - 64 + 1 = 340, which is 12 past the end of the
    // text at 328.
    const QRect pill = place(QRect(card.right() - kPadding - chip + 1,
                                   card.center().y() - kChipHeight / 2, chip, kChipHeight));
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(line.colour, 1));
    // A one pixel pen is centred on its path, so the half pixel inset keeps the outline inside the
    // pill and on whole pixels.
    painter->drawRoundedRect(QRectF(pill).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter->setFont(sized(option.font, 12, QFont::DemiBold));
    painter->drawText(pill, Qt::AlignCenter, line.chip);
}

} // namespace zuvo::lab
