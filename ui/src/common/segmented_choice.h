#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

class QButtonGroup;
class QPushButton;

namespace zuvo {

// One choice out of a closed set, as a row of joined segments in reading order; exactly one is
// chosen at all times. The segments are buttons (Tab reaches the row, the arrows move between
// segments, Space chooses), each named "<objectName>_<key>" and marked with a check while
// chosen.
class SegmentedChoice : public QWidget {
    Q_OBJECT

public:
    struct Segment {
        QString key;
        QString label;
    };

    // selected falls back to the first segment when it names none of them.
    SegmentedChoice(QList<Segment> segments, const QString& selected, const QString& objectName,
                    QWidget* parent = nullptr);

    QString selected() const;
    // Shows key as chosen without emitting chosen; a key of no segment changes nothing.
    void setSelected(const QString& key);
    QPushButton* segment(const QString& key) const;

Q_SIGNALS:
    // The user chose another segment.
    void chosen(const QString& key);

private:
    QList<Segment> segments_;
    QButtonGroup* group_;
    QString current_;
};

} // namespace zuvo
