#pragma once

#include <QtCore/QString>

class QWidget;

namespace zuvo {

// Isolates data that may run left to right (a name, a test name, a phone number, an e-mail
// address, a code, a file name, a range) inside the text around it: the data is laid out by its
// own first strong letter and moves nothing around it. Text with no strong letter (digits, a
// phone number) runs left to right.
QString ltr(const QString& text);

// The paragraph direction of every text shown in widget, as the text flag of QPainter::drawText
// and QStyle::drawItemText: the widget's layout direction, whatever the text's first letter.
int paragraphDirection(const QWidget* widget);

} // namespace zuvo
