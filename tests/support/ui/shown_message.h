#pragma once

#include <QtCore/QString>

class QWidget;

namespace zuvo::test {

// The text on the message bar of window; empty when none shows.
QString shownMessage(QWidget* window);

} // namespace zuvo::test
