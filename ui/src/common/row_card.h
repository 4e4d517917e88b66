#pragma once

// The widget twin of a painted OfficeRow, for the short lists whose cards are widgets: the same
// description of a row, laid out as labels and buttons.

#include "ui/src/common/office_rows.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QVBoxLayout>

#include <functional>

class QAbstractButton;
class QFrame;
class QWidget;

namespace zuvo {

// The objectNames of a row card's parts, which tests and screens find them by.
struct RowCardNames {
    QString title = QStringLiteral("cardTitle");
    QString line = QStringLiteral("cardLine");
    QString trailing = QStringLiteral("cardTrailing");
    QString icon = {}; // empty: the icon is not named
};

// Lays the row out in card: the icon at the start, the title over its lines, the trailing text,
// then the buttons, the last at the very end. A button takes its id as its objectName (bind its
// action through rowCardButton): an icon button is read aloud by its name, a text button shows
// its text. The row's key, tappable, heading and compact have no widget twin.
// leading, when given, stands in the icon's place (a switch, say).
void layRowCard(QWidget* card, const OfficeRow& row, const RowCardNames& names = {},
                QWidget* leading = nullptr);
template <class Card>
Card* fillRowCard(Card* card, const OfficeRow& row, const RowCardNames& names = {},
                  QWidget* leading = nullptr) {
    layRowCard(card, row, names, leading);
    return card;
}
// The same in a new card named objectName.
QFrame* rowCard(const QString& objectName, const OfficeRow& row, QWidget* parent = nullptr,
                const RowCardNames& names = {});
// The button of this id on a row card; null when it has none.
QAbstractButton* rowCardButton(QWidget* card, const QString& buttonId);

// What a column of cards shows in their place when it has none: a muted text in the middle.
struct EmptyHint {
    QString text; // empty: nothing
    QString objectName;
};
QWidget* emptyHint(const EmptyHint& hint, QWidget* parent);

// A column of widget cards for a short list: makeCard's card per item in order, or the hint.
template <class T>
void cardColumn(QVBoxLayout* column, const QList<T>& items, const EmptyHint& hint,
                const std::function<QWidget*(const T&)>& makeCard) {
    if (items.isEmpty() && !hint.text.isEmpty()) {
        column->addSpacing(24);
        column->addWidget(emptyHint(hint, column->parentWidget()));
    }
    for (const T& item : items)
        column->addWidget(makeCard(item));
}

} // namespace zuvo
