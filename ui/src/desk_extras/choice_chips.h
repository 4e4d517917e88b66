#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <optional>

class QPushButton;

namespace zuvo {

// A row of selectable pills of which at most one is selected: choice chips and segmented
// choices. Each chip's object name is namePrefix followed by its key.
class ChoiceChips : public QWidget {
    Q_OBJECT

public:
    struct Option {
        QString key;
        QString label;
    };
    struct Look {
        // Pressing the selected chip again leaves none selected.
        bool canBeEmptied = false;
        // The selected chip shows a check mark.
        bool checkMark = false;
        // Rows wrap when the line is full; otherwise one row.
        bool wrap = true;
    };

    ChoiceChips(QList<Option> options, const QString& namePrefix, Look look,
                QWidget* parent = nullptr);

    std::optional<QString> selected() const { return selected_; }
    // Shows key as selected (absent: none) without emitting chosen().
    void setSelected(std::optional<QString> key);
    QPushButton* chip(const QString& key) const;

Q_SIGNALS:
    // The user pressed a chip: the key now selected, absent when the selection was emptied.
    void chosen(std::optional<QString> key);

private:
    void press(const QString& key);
    void showSelection();

    QList<Option> options_;
    QList<QPushButton*> chips_;
    Look look_;
    std::optional<QString> selected_;
};

} // namespace zuvo
