#pragma once

#include <QtCore/QString>

class QWidget;

namespace zuvo {

// Isolates left-to-right data (a code, a phone number, an e-mail address, a member number, a
// file name, a range) inside the text around it: it runs left to right and moves nothing
// around it.
QString ltr(const QString& text);

// Isolates data typed in the right-to-left screens (a test name, a patient's name, a note) inside
// the text around it: it keeps the paragraph's right-to-left order, as its field showed it
// ("T4 حر" reads T4 first), and its Latin words still run left to right.
QString rtl(const QString& text);

// The paragraph direction of every text shown in widget, as the text flag of QPainter::drawText
// and QStyle::drawItemText: the widget's layout direction, whatever the text's first letter.
int paragraphDirection(const QWidget* widget);

} // namespace zuvo
