/*
 * Builds a modal bottom sheet from a heading and a list of rows and gives back the index of the
 * row tapped. A row's click handler writes its index into a shared slot and closes the sheet; the
 * coroutine, waiting in runSheet, then resumes and returns the slot, which is still empty if no
 * row was tapped. The overload with a plain string wraps it in a heading that has only a title.
 */
#include "ui/src/stock/choice_sheet.h"

#include "kit/widgets/bottom_sheet.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/icons.h"
#include "ui/src/common/tap_card.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <memory>

namespace zuvo {

using namespace Qt::Literals::StringLiterals;

namespace {

// Title and subtitle share the stretching column, so the end label keeps its own width beside
// them; the note goes below both, across the whole row.
QWidget* headingRow(const ChoiceHeading& heading, QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName(u"choiceHeading"_s);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(20, 4, 20, 12);
    column->setSpacing(4);
    auto* line = new QHBoxLayout;
    line->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(textLabel(heading.title, u"choiceHeadingTitle"_s, box, {17, QFont::DemiBold}));
    if (!heading.subtitle.isEmpty())
        texts->addWidget(mutedText(heading.subtitle, u"choiceHeadingSubtitle"_s, box, 13));
    line->addLayout(texts, 1);
    if (!heading.end.isEmpty())
        line->addWidget(textLabel(heading.end, u"choiceHeadingEnd"_s, box, {0, QFont::Medium}), 0,
                        Qt::AlignVCenter);
    column->addLayout(line);
    if (!heading.note.isEmpty())
        column->addWidget(textLabel(heading.note, u"choiceHeadingNote"_s, box));
    return box;
}

} // namespace

QCoro::Task<std::optional<int>> chooseRow(QWidget* context, ChoiceHeading heading,
                                          QList<ChoiceRow> rows) {
    auto* sheet = new kit::BottomSheet(context, kit::BottomSheet::Options{.dragHandle = true});
    sheet->setObjectName(u"choiceSheet"_s);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 16);
    column->setSpacing(0);
    column->addWidget(headingRow(heading, content));
    // Shared by the coroutine and the click handlers, so reading the result after the wait needs
    // nothing from the sheet.
    auto chosen = std::make_shared<std::optional<int>>();
    for (int i = 0; i < rows.size(); ++i) {
        const ChoiceRow& row = rows[i];
        auto* tap = new TapCard(TapCard::Look::Flat, content);
        tap->setObjectName(row.objectName);
        tap->setText(row.title);
        auto* line = new QHBoxLayout(tap);
        line->setContentsMargins(20, 10, 20, 10);
        line->setSpacing(16);
        if (!row.icon.isEmpty())
            line->addWidget(iconLabel(row.icon, mutedColor(tap), 22, tap));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(textLabel(row.title, u"choiceTitle"_s, tap));
        if (!row.subtitle.isEmpty())
            texts->addWidget(mutedText(row.subtitle, u"choiceSubtitle"_s, tap));
        line->addLayout(texts, 1);
        // The labels lie over the card, so they let the mouse through to it. This has to follow
        // the adding of the labels, as findChildren sees only those that exist.
        for (QLabel* label : tap->findChildren<QLabel*>())
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The index is stored before done(), since closing the sheet lets the coroutine go on and
        // read it.
        QObject::connect(tap, &QAbstractButton::clicked, sheet, [sheet, chosen, i] {
            *chosen = i;
            sheet->done(1);
        });
        column->addWidget(tap);
    }
    sheet->setContent(content);
    co_await kit::runSheet(sheet);
    co_return *chosen;
}

QCoro::Task<std::optional<int>> chooseRow(QWidget* context, QString heading,
                                          QList<ChoiceRow> rows) {
    return chooseRow(context, ChoiceHeading{.title = std::move(heading)}, std::move(rows));
}

} // namespace zuvo
