#pragma once

#include <qcoro/qcorotask.h>

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

class QWidget;

namespace zuvo {

// One row of a choice sheet.
struct ChoiceRow {
    QString objectName;
    QString title;
    QString icon;     // Material icon name; none when empty
    QString subtitle; // a muted line under the title; none when empty
};

// A modal list of rows under a heading: the index of the row chosen, absent when it was left
// (Escape or the window's close) or context went away.
QCoro::Task<std::optional<int>> chooseRow(QWidget* context, QString heading, QList<ChoiceRow> rows);

} // namespace zuvo
