#pragma once

#include <QtCore/QString>

class QFrame;
class QWidget;

// The totals above a list, and the counts they show.
namespace zuvo {

// A count with its noun: the number through Fmt::n, a blank, the singular noun for exactly 1
// and the plural otherwise (0 included).
QString countText(double value, const QString& singular, const QString& plural);

// A card in the colour scheme's primary container, for the totals above a list.
QFrame* totalsCard(const QString& objectName, QWidget* parent);

} // namespace zuvo
