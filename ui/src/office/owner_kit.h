#pragma once

#include <qcoro/qcorotask.h>

#include <QtCore/QString>

#include <functional>

class QAbstractButton;
class QFrame;
class QWidget;

// Pieces shared by the owner's office screens.
namespace zuvo::owner_kit {

// A count with its noun: the number through Fmt::n, a blank, the singular noun for exactly 1
// and the plural otherwise (0 included).
QString count(double value, const QString& singular, const QString& plural);

// A card in the colour scheme's primary container, for the totals above a list.
QFrame* totalsCard(const QString& objectName, QWidget* parent);

// Runs action on the page of origin under key (kit::ActionScope), so a rebuilt card neither
// drops it nor starts it twice. button stays disabled while an action of that key runs, also
// when a reload built it anew.
QCoro::Task<> runBusy(QAbstractButton* button, QString key, std::function<QCoro::Task<>()> action);
// Keeps a freshly built button disabled while the action of key runs on its page.
void followBusy(QAbstractButton* button, const QString& key);

} // namespace zuvo::owner_kit
