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

// What a choice sheet shows above its rows: a title, a muted line under it, a label at its end
// and a paragraph under them; each but the title none when empty.
struct ChoiceHeading {
    QString title;
    QString subtitle;
    QString end;
    QString note;
};

// A modal bottom sheet with a drag handle: the heading, then the rows. The index of the row
// chosen, absent when it was left (Escape, a tap on the scrim, a drag down) or context went
// away.
QCoro::Task<std::optional<int>> chooseRow(QWidget* context, ChoiceHeading heading,
                                          QList<ChoiceRow> rows);
QCoro::Task<std::optional<int>> chooseRow(QWidget* context, QString heading, QList<ChoiceRow> rows);

} // namespace zuvo
