/*
 * Turns an OfficeRow into labels and buttons placed in a frame. rowCard makes the card and passes
 * it through fillRowCard to layRowCard, which builds one horizontal line of parts in reading
 * order. No button is connected here: each carries its id as a name, and the caller looks it up
 * with rowCardButton afterwards to bind its action.
 */
#include "ui/src/common/row_card.h"

#include "ui/src/common/form_kit.h"
#include "ui/src/common/icons.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace zuvo {

namespace {

QAbstractButton* buttonOf(const RowButton& button, QWidget* parent) {
    if (button.icon.isEmpty()) {
        QPushButton* pressed = textButton(button.text, button.id, parent);
        if (button.color.isValid())
            setTextColor(pressed, button.color);
        return pressed;
    }
    // With no name of its own, an icon button takes its text as the name, since the text is not
    // drawn.
    return iconButton(button.icon, button.name.isEmpty() ? button.text : button.name, button.id,
                      parent, 24, button.color);
}

} // namespace

void layRowCard(QWidget* frame, const OfficeRow& row, const RowCardNames& names, QWidget* leading) {
    // Qt refuses a second layout on one widget, so frame must come without a layout and be laid
    // only once.
    auto* line = new QHBoxLayout(frame);
    line->setContentsMargins(16, 12, row.buttons.isEmpty() ? 16 : 8, 12);
    line->setSpacing(12);
    if (leading)
        line->addWidget(leading, 0, Qt::AlignVCenter);
    else if (!row.icon.isEmpty()) {
        QLabel* glyph = iconLabel(
            row.icon, row.iconColor.isValid() ? row.iconColor : mutedColor(frame), 24, frame);
        if (!names.icon.isEmpty())
            glyph->setObjectName(names.icon);
        line->addWidget(glyph, 0, Qt::AlignVCenter);
    }
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(textLabel(row.title, names.title, frame, {0, QFont::DemiBold}));
    for (const QString& text : row.lines)
        texts->addWidget(mutedText(text, names.line, frame, 13));
    // The only part with stretch: the texts take the spare width and push the trailing text and
    // buttons to the end.
    line->addLayout(texts, 1);
    if (!row.trailing.isEmpty())
        line->addWidget(textLabel(row.trailing, names.trailing, frame,
                                  {0, row.trailingBold ? QFont::Bold : QFont::Normal,
                                   row.trailingColor, false}),
                        0, Qt::AlignVCenter);
    for (const RowButton& button : row.buttons)
        line->addWidget(buttonOf(button, frame), 0, Qt::AlignVCenter);
}

QFrame* rowCard(const QString& objectName, const OfficeRow& row, QWidget* parent,
                const RowCardNames& names) {
    return fillRowCard(card(objectName, parent), row, names);
}

QWidget* emptyHint(const EmptyHint& hint, QWidget* parent) {
    QLabel* text =
        textLabel(hint.text, hint.objectName, parent, {0, QFont::Normal, mutedColor(parent)});
    text->setAlignment(Qt::AlignCenter);
    return text;
}

QAbstractButton* rowCardButton(QWidget* card, const QString& buttonId) {
    // The search goes through nested children too and stops at one match, so ids must be unique
    // within a card.
    return card ? card->findChild<QAbstractButton*>(buttonId) : nullptr;
}

} // namespace zuvo
