#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QColor>

// The words and colours of control runs, shared by the page and its new-run form.
namespace zuvo::lab::lab_qc_screen {

// low, normal, high: the order of the level choice.
const QStringList& levels();
// "منخفض", "طبيعي", "مرتفع"; any other level shows its own text.
QString levelLabel(const QString& level);
// "في الحدود", "تحذير", "خارج السيطرة"; any other status shows its own text.
QString statusLabel(const QString& status);
// Amber for a warning, red when out of control, green for in control and any other status.
QColor statusColor(const QString& status);

} // namespace zuvo::lab::lab_qc_screen
