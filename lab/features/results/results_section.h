#pragma once

#include "core/src/models/lab_value.h"
#include "ui/src/common/busy_button.h"
#include "ui/src/common/record_list.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtWidgets/QWidget>

#include <functional>
#include <vector>

class QLabel;
class QPushButton;

namespace zuvo::lab {

// What the user may do with the results: enter, remove, amend, record critical calls and
// cultures (the bench's roles) and approve (the reviewers).
struct ResultsAccess {
    bool worker = false;
    bool reviewer = false;

    bool operator==(const ResultsAccess&) const = default;
};

// The facts drawn from the whole list each time it is shown.
struct ResultFacts {
    bool allApproved = false; // not empty and every row approved
    bool anyApproved = false;
    bool anyDraft = false;
};
ResultFacts resultFacts(const std::vector<LabValue>& rows);

// One value row as the list shows it.
struct ResultLine {
    enum class Tap { None, CriticalCall, Amend };

    qint64 key = 0; // the value's id, or a negative stand-in for a row without one
    LabValue row;
    QString title;
    QString subtitle;
    QString chip;
    QColor colour;
    Tap tap = Tap::None;

    bool operator==(const ResultLine&) const = default;
};
QList<ResultLine> resultLines(const std::vector<LabValue>& rows, ResultsAccess access);

using ResultsModel = RecordListModel<ResultLine>;

// The results section: one painted card per value (object name "resultsList"), the approval
// line, and the print, entry, culture and approval buttons under them. New rows change the
// section in place, so the page keeps its scroll position through a reload.
class ResultsSection : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        std::function<void(const ResultLine&)> tapped;
        std::function<void()> print;
        std::function<void()> enter;
        std::function<void()> culture;
        BusyButton::Action approve;
    };

    explicit ResultsSection(Actions actions, QWidget* parent = nullptr);

    void setRows(std::vector<LabValue> rows);
    void setAccess(ResultsAccess access);
    const std::vector<LabValue>& rows() const { return rows_; }

    RecordListView* list() const { return list_; }
    ResultsModel* model() const { return model_; }
    QPushButton* printButton() const { return print_; }
    QPushButton* enterButton() const { return enter_; }
    QPushButton* cultureButton() const { return culture_; }
    BusyButton* approveButton() const { return approve_; }

private:
    void refresh();

    Actions actions_;
    std::vector<LabValue> rows_;
    ResultsAccess access_;
    ResultsModel* model_;
    RecordListView* list_;
    QLabel* approved_;
    QPushButton* print_;
    QPushButton* enter_;
    QPushButton* culture_;
    BusyButton* approve_;
    QLabel* reviewerOnly_;
};

// Paints a value card: the title over the subtitle from the card's start, the flag's chip at
// its end.
class ResultDelegate : public RecordDelegate {
    Q_OBJECT

public:
    explicit ResultDelegate(RecordListView* view);

protected:
    int cardHeight(const QModelIndex& index, int width) const override;
    void paintCard(QPainter* painter, const QRect& card, const QModelIndex& index,
                   const QStyleOptionViewItem& option) const override;

private:
    int chipWidth(const QString& label) const;
    int textWidth(int cardWidth, const QString& chip) const;

    // A layout asks for every row's height several times: the subtitle's lines are counted once
    // per text, chip, width and font.
    mutable QHash<QString, int> heights_;
    mutable int heightsWidth_ = -1;
    mutable QFont heightsFont_;
};

} // namespace zuvo::lab
