#pragma once

// A long list of records shown as an item view: the records live in a RecordListModel keyed by
// id, a RecordListView shows them and a RecordDelegate paints each row as a card, so that a list
// of thousands of records costs what the few rows on screen cost. A reload changes only the rows
// whose record changed, and the scroll position and the selection stay.

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QAbstractListModel>
#include <QtCore/QCoreApplication>
#include <QtCore/QFuture>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPersistentModelIndex>
#include <QtCore/QSet>
#include <QtCore/QThreadPool>
#include <QtCore/QTimer>
#include <QtGui/QRegion>
#include <QtWidgets/QListView>
#include <QtWidgets/QStyledItemDelegate>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QAbstractButton;
class QMenu;
class QTextOption;

namespace zuvo {

// Lists this long are freed off the UI thread and compared there on a reload.
inline constexpr qsizetype kLongList = 1000;

// Lets go of a list that may be the last holder of thousands of records: freeing them takes
// longer than a frame, so a long list goes a little later (once whoever else holds it has let
// go) on Qt's thread pool. A short one goes at once.
template <class T> void releaseLater(QList<T> list) {
    if (list.size() < kLongList || !QCoreApplication::instance())
        return;
    auto held = std::make_shared<QList<T>>(std::move(list));
    QTimer::singleShot(std::chrono::milliseconds(500), QCoreApplication::instance(), [held] {
        QThreadPool::globalInstance()->start([list = std::move(*held)]() mutable { list = {}; });
    });
}

// What every record list model answers besides its records: the id of a row (IdRole), its main
// text (Qt::DisplayRole, also used by type-ahead) and what assistive technology reads for it
// (Qt::AccessibleTextRole).
class RecordListModelBase : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { IdRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;

    QHash<int, QByteArray> roleNames() const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The row of the record with this id; -1 when there is none.
    virtual int rowOf(qint64 id) const = 0;
};

// The records of a list in the order given, each keyed by the id that id() reads from it.
// setRecords() brings the rows to the new list by removing, moving and inserting rows and by
// reporting changed rows with dataChanged, so that views keep their scroll position, selection
// and current row. T needs operator==. The model copies no record: it shares the lists it is
// given (QList's implicit sharing) and its rows point into them.
template <class T> class RecordListModel : public RecordListModelBase {
public:
    struct Reading {
        std::function<qint64(const T&)> id;
        std::function<QString(const T&)> display;
        // Empty: the display text.
        std::function<QString(const T&)> accessible = {};
    };

    explicit RecordListModel(Reading reading, QObject* parent = nullptr)
        : RecordListModelBase(parent), reading_(std::move(reading)) {}
    ~RecordListModel() override { releaseLater(std::move(records_)); }

    const QList<T>& records() const { return records_; }
    const T& record(int row) const { return *rows_.at(row); }
    const T& record(const QModelIndex& index) const { return *rows_.at(index.row()); }

    void setRecords(QList<T> next);
    // As setRecords, for long lists: the records are compared with those shown on Qt's thread
    // pool, and the rows change once that is done (a later call drops a pending one). The
    // reading's id must then be pure.
    void setRecordsInPool(QList<T> next);
    // Whether a setRecordsInPool() is still comparing.
    bool isComparing() const { return comparing_; }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(rows_.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
            return {};
        const T& r = *rows_.at(index.row());
        switch (role) {
        case Qt::DisplayRole:
            return reading_.display(r);
        case Qt::AccessibleTextRole:
            return reading_.accessible ? reading_.accessible(r) : reading_.display(r);
        case IdRole:
            return reading_.id(r);
        default:
            return {};
        }
    }

    int rowOf(qint64 id) const override {
        for (qsizetype i = 0; i < rows_.size(); ++i)
            if (reading_.id(*rows_[i]) == id)
                return int(i);
        return -1;
    }

private:
    // Points every row at its record in the list given last, once every row is there.
    void settle(QList<T> next) {
        records_ = std::move(next);
        rows_.resize(records_.size());
        const T** row = rows_.data();
        for (const T& record : std::as_const(records_))
            *row++ = &record;
    }

    // unchanged: the ids whose record is the same in next as in records_, when known.
    void apply(QList<T> next, const QSet<qint64>* unchanged);

    Reading reading_;
    // The list given last, never changed here (so never copied); the rows point into it, and
    // while setRecords works also into the list given before.
    QList<T> records_;
    QList<const T*> rows_;
    quint64 calls_ = 0; // setRecords and setRecordsInPool so far
    bool comparing_ = false;
};

// An action painted inside a row (a bin, a file chip) that the mouse, the keyboard and assistive
// technology reach as they reach a button. A click inside its rect on any row presses it (when
// enabled) instead of activating the row. On the current row a button that paints nothing but
// its focus ring stands over the painted action, named for that row; Tab from the list reaches
// it, Space or Enter presses it, and key, when given, presses it from the list itself.
struct RowAction {
    QString objectName;
    // Where the action is painted on a row, in the viewport's coordinates; empty where the row
    // has none now.
    std::function<QRect(const QModelIndex&)> rect;
    // What assistive technology reads for it on that row ("حذف " and the row's title).
    std::function<QString(const QModelIndex&)> name;
    std::function<void(const QModelIndex&)> trigger;
    // Absent: always enabled.
    std::function<bool(const QModelIndex&)> enabled = {};
    int key = 0;
};

// A vertical list of painted rows: no frame, scrolled by pixel, no horizontal scrolling. The
// first layout goes in batches, so that the first rows show before the rest are measured; later
// ones (a reload, a new width) measure every row at once, so that the scroll position stays. A
// click or Enter on a row emits recordActivated. Rows for which setTicking's test holds (a running
// countdown) are repainted once a second, each alone and only while the list is visible.
class RecordListView : public QListView {
    Q_OBJECT

public:
    explicit RecordListView(QWidget* parent = nullptr);

    void setTicking(std::function<bool(const QModelIndex&)> ticks);
    // For lists read from the bottom up (a chat): while the list is scrolled to its end it stays
    // there when rows come, go or change height, and it starts at its end; otherwise the row
    // at the top of the view keeps its place, so rows put in above it move nothing on screen.
    // Rows are then laid out all at once, never in batches, and rows that do not fill the view
    // sit at its bottom. Only the rows near the view are measured; the others take the
    // delegate's estimate (RecordDelegate::estimatedCardHeight), measured once they come near,
    // the row at the top of the view keeping its place.
    void setKeepsEnd(bool keepsEnd);
    bool keepsEnd() const { return keepsEnd_; }
    // Whether the layout measures the row, rather than taking its estimate.
    bool measuresRow(int row) const {
        return !near_ || (row >= near_->first && row <= near_->second);
    }
    // The next layout keeps this row where it stands in the view now (a list that keeps its
    // end), rather than the row at the top of the view.
    void holdRow(const QModelIndex& row);
    void setModel(QAbstractItemModel* model) override;
    // A list inside a scrolling page: as tall as its rows, with no scrolling of its own (the
    // wheel goes on to the page).
    void setFitsContents(bool fits);
    bool fitsContents() const { return fits_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    void doItemsLayout() override;
    // The rows are measured and laid out again before they are next painted or asked about.
    void relayout() { scheduleDelayedItemsLayout(); }
    // Rows that do nothing when clicked show no hover or press shade (true by default).
    void setTappable(bool tappable);
    bool isTappable() const { return tappable_; }
    // The row under the left button while it is held down.
    QModelIndex pressedIndex() const { return pressed_; }
    // While the list paints: the part of it that is painted again.
    const QRegion& paintRegion() const { return region_; }

    void addRowAction(RowAction action);
    // Places the actions on the current row again, after a change the list cannot see (a mode
    // of the list, a row that became busy).
    void updateRowActions();
    qsizetype rowActionCount() const { return rowActions_.size(); }
    const RowAction& rowAction(qsizetype action) const { return rowActions_.at(action).action; }
    // Presses the action on that row as a click inside its rect does, when it is there and
    // enabled; true when it was pressed.
    bool pressRowAction(qsizetype action, const QModelIndex& index);
    // The rows that show at least in part, top to bottom (assistive technology reads the others
    // as off screen).
    QList<QModelIndex> shownRows() const;
    // Opens the menu of a row's action under its rect (in the viewport's coordinates): the
    // menu's logical end on the action's, so that it opens into the row, reading in the list's
    // direction; kept on the screen.
    void popupRowMenu(QMenu* menu, const QRect& at);

Q_SIGNALS:
    void recordActivated(const QModelIndex& index);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void updateGeometries() override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void scrollContentsBy(int dx, int dy) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;

private:
    void tick();
    // Notes what is in view before the rows change; restoreAnchor() brings it back.
    void holdAnchor();
    void restoreAnchor();
    // The rows the next layout measures: those around the held row or the view.
    void chooseNear();
    // After a scroll: lays the rows out again when rows near the view took an estimate.
    void checkNear();

    std::function<bool(const QModelIndex&)> ticks_;
    QTimer* seconds_;
    QPersistentModelIndex pressed_;
    QPoint released_; // where the left button went up last
    QRegion region_;
    bool keepsEnd_ = false;
    struct Anchor {
        bool atEnd = false;
        QPersistentModelIndex row;
        int top = 0; // the row's top in the viewport
    };
    std::optional<Anchor> anchor_;
    std::optional<std::pair<int, int>> near_; // rows measured by the last layout, first to last
    bool nearQueued_ = false;
    QList<QMetaObject::Connection> modelConnections_;
    bool fits_ = false;
    bool tappable_ = true;
    struct PlacedAction {
        RowAction action;
        QAbstractButton* button;
    };
    QList<PlacedAction> rowActions_;
};

// Paints each row of a RecordListView as a raised card in a centred column at most maxWidth
// wide, margin from the list's edges and spacing apart, with the hover and press shade and a
// focus ring on the current row. Subclasses say how tall a card is at a width and paint its
// content; the text helpers lay text out right to left from the card's logical start.
class RecordDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    struct Column {
        int maxWidth = 700; // the width of most screen bodies
        int margin = 16;
        int spacing = 12;
    };

    RecordDelegate(RecordListView* view, Column column);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    // The card of a row: its rectangle inside the row's rectangle.
    QRect cardRect(const QRect& row, const QModelIndex& index) const;
    // The width a card has in the view as it is now.
    int cardWidth() const;
    // A list inside a page column that has its own margins takes margin 0.
    void setColumn(Column column);

    // Lays text out as one right-to-left paragraph of at most maxLines lines at width, the last
    // cut with an ellipsis when the text goes on; the lines as they are drawn.
    static QStringList linesOf(const QString& text, const QFont& font, int width, int maxLines);
    // Draws one line of text as a right-to-left paragraph in box, from the box's logical start
    // (its right side in a right-to-left layout), cut with an ellipsis when it does not fit.
    static void drawLine(QPainter* painter, const QRect& box, const QString& text,
                         Qt::LayoutDirection direction);
    // The paragraph option of every painted text: right to left, from the logical start.
    static QTextOption paragraph(Qt::LayoutDirection direction);

protected:
    virtual int cardHeight(const QModelIndex& index, int width) const = 0;
    // A cheap height for a row far from the view of a list that keeps its end; none: the row
    // is measured.
    virtual std::optional<int> estimatedCardHeight(const QModelIndex&, int) const {
        return std::nullopt;
    }
    // Paints the content of the card (its background is painted already); card is in the
    // view's coordinates, the layout direction is that of the view.
    virtual void paintCard(QPainter* painter, const QRect& card, const QModelIndex& index,
                           const QStyleOptionViewItem& option) const = 0;

    RecordListView* view() const { return view_; }

private:
    RecordListView* view_;
    Column column_;
};

template <class T> void RecordListModel<T>::setRecords(QList<T> next) {
    ++calls_;
    comparing_ = false;
    apply(std::move(next), nullptr);
}

template <class T> void RecordListModel<T>::setRecordsInPool(QList<T> next) {
    const quint64 call = ++calls_;
    comparing_ = true;
    const QList<T> before = records_;
    QFuture<QSet<qint64>> compared = QtConcurrent::run([before, next,
                                                        id = reading_.id]() -> QSet<qint64> {
        QHash<qint64, qsizetype> at;
        at.reserve(before.size());
        for (qsizetype i = 0; i < before.size(); ++i)
            at.insert(id(before.at(i)), i);
        QSet<qint64> unchanged;
        for (const T& r : next) {
            const qint64 key = id(r);
            if (const auto found = at.constFind(key); found != at.cend() && before.at(*found) == r)
                unchanged.insert(key);
        }
        return unchanged;
    });
    compared.then(this, [this, call, before, next](const QSet<qint64>& unchanged) {
        if (call != calls_)
            return;
        comparing_ = false;
        // Compared with the list still shown: the answer holds.
        const bool same =
            records_.constData() == before.constData() && records_.size() == before.size();
        apply(next, same ? &unchanged : nullptr);
    });
}

namespace record_list_detail {

// Marks the entries of a longest strictly rising sequence (not necessarily adjacent) among the
// entries that are not negative.
inline QList<bool> longestRising(const QList<qsizetype>& values) {
    QList<qsizetype> tails; // for each length, where the smallest last value of one stands
    QList<qsizetype> previous(values.size(), -1);
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (values[i] < 0)
            continue;
        const auto found = std::lower_bound(
            tails.cbegin(), tails.cend(), values[i],
            [&values](qsizetype at, qsizetype value) { return values[at] < value; });
        const qsizetype length = found - tails.cbegin();
        if (length > 0)
            previous[i] = tails[length - 1];
        if (length == tails.size())
            tails.append(i);
        else
            tails[length] = i;
    }
    QList<bool> marked(values.size(), false);
    for (qsizetype i = tails.isEmpty() ? -1 : tails.back(); i >= 0; i = previous[i])
        marked[i] = true;
    return marked;
}

// Each step of a reload (a run removed or inserted, a row moved) may cost a pass over the rows:
// past this many row visits in all, the rows start afresh instead.
inline constexpr qsizetype kReloadStepBudget = 1024 * 1024;

// Where row stands in rows; -1 when it is not there.
template <class T> qsizetype placeOf(const QList<const T*>& rows, const T* row) {
    const T* const* data = rows.constData();
    for (qsizetype i = 0, size = rows.size(); i < size; ++i)
        if (data[i] == row)
            return i;
    return -1;
}

} // namespace record_list_detail

template <class T> void RecordListModel<T>::apply(QList<T> given, const QSet<qint64>* unchanged) {
    // Read through const access only: a write would copy every record of a shared list.
    const QList<T> next = std::move(given);
    // Keeps the rows' records alive while they change, then lets them go off the UI thread.
    struct Kept {
        QList<T> list;
        ~Kept() { releaseLater(std::move(list)); }
    } const before{records_};
    const auto afresh = [this, &next] {
        if (rows_.isEmpty() && !next.isEmpty()) {
            beginInsertRows({}, 0, int(next.size()) - 1);
            settle(next);
            endInsertRows();
        } else if (!rows_.isEmpty() || !next.isEmpty()) {
            beginResetModel();
            settle(next);
            endResetModel();
        } else {
            settle(next);
        }
    };
    QHash<qint64, qsizetype> target; // where each id stands in the new list
    target.reserve(next.size());
    for (qsizetype i = 0; i < next.size(); ++i)
        target.insert(reading_.id(next.at(i)), i);
    // Ids repeated in the new list cannot be matched row for row: the rows start afresh.
    if (target.size() != next.size() || rows_.isEmpty()) {
        afresh();
        return;
    }
    // Each row's place in the new list (-1: its record is gone), and the row at each place.
    QList<qsizetype> place(rows_.size());
    QList<const T*> rowAt(next.size(), nullptr);
    qsizetype removedRuns = 0;
    for (qsizetype row = 0; row < rows_.size(); ++row) {
        place[row] = target.value(reading_.id(*rows_.at(row)), -1);
        if (place.at(row) >= 0)
            rowAt[place.at(row)] = rows_.at(row);
        else if (row == 0 || place.at(row - 1) >= 0)
            ++removedRuns;
    }
    qsizetype insertedRuns = 0;
    for (qsizetype i = 0; i < next.size(); ++i)
        if (!rowAt.at(i) && (i == 0 || rowAt.at(i - 1)))
            ++insertedRuns;
    // The rows already in their order among the others stay; the rest move.
    const QList<bool> staying = record_list_detail::longestRising(place);
    QSet<const T*> moves;
    for (qsizetype row = 0; row < rows_.size(); ++row)
        if (place.at(row) >= 0 && !staying.at(row))
            moves.insert(rows_.at(row));
    const qsizetype steps = removedRuns + insertedRuns + moves.size();
    if (steps > 1 &&
        steps * std::max(rows_.size(), next.size()) > record_list_detail::kReloadStepBudget) {
        afresh();
        return;
    }
    // The rows whose record is gone, from the last so that the rows before keep their place.
    for (qsizetype row = rows_.size() - 1; row >= 0;) {
        if (place.at(row) >= 0) {
            --row;
            continue;
        }
        qsizetype first = row;
        while (first > 0 && place.at(first - 1) < 0)
            --first;
        beginRemoveRows({}, int(first), int(row));
        rows_.remove(first, row - first + 1);
        endRemoveRows();
        row = first - 1;
    }
    // The rows that move, in their new order, each put after the row that comes before it there
    // (one that stays, or one moved already); a run of them that stands together in both orders
    // goes at once.
    const T* last = nullptr; // the row last put in its place, in the new order
    for (qsizetype i = 0; !moves.isEmpty() && i < next.size(); ++i) {
        if (!rowAt.at(i))
            continue;
        if (!moves.contains(rowAt.at(i))) {
            last = rowAt.at(i);
            continue;
        }
        const qsizetype from = record_list_detail::placeOf(rows_, rowAt[i]);
        qsizetype end = from;
        for (;;) {
            qsizetype following = i + 1;
            while (following < next.size() && !rowAt[following])
                ++following;
            if (end + 1 >= rows_.size() || following >= next.size() ||
                rows_[end + 1] != rowAt[following] || !moves.contains(rowAt[following]))
                break;
            ++end;
            i = following;
        }
        const qsizetype to = // before this row, as they stand
            last ? record_list_detail::placeOf(rows_, last) + 1 : 0;
        if (to != from) {
            beginMoveRows({}, int(from), int(end), {}, int(to));
            if (to < from)
                std::rotate(rows_.begin() + to, rows_.begin() + from, rows_.begin() + end + 1);
            else
                std::rotate(rows_.begin() + from, rows_.begin() + end + 1, rows_.begin() + to);
            endMoveRows();
        }
        last = rowAt[i];
    }
    // Row by row: runs of new records inserted, the others taking their new record.
    QList<int> changed;
    for (qsizetype i = 0; i < next.size(); ++i) {
        const T& wanted = next.at(i);
        if (!rowAt.at(i)) {
            qsizetype last = i;
            while (last + 1 < next.size() && !rowAt.at(last + 1))
                ++last;
            beginInsertRows({}, int(i), int(last));
            rows_.insert(i, last - i + 1, nullptr);
            for (qsizetype k = i; k <= last; ++k)
                rows_[k] = &next.at(k);
            endInsertRows();
            i = last;
            continue;
        }
        if (rows_.at(i) != rowAt.at(i)) { // not reached: the rows are in order by now
            beginResetModel();
            settle(next);
            endResetModel();
            return;
        }
        const qint64 id = reading_.id(wanted);
        const bool same = unchanged ? unchanged->contains(id) : *rows_.at(i) == wanted;
        rows_[i] = &wanted;
        if (!same)
            changed.append(int(i));
    }
    settle(next);
    // Runs of changed rows, each reported once.
    for (qsizetype k = 0; k < changed.size();) {
        qsizetype end = k;
        while (end + 1 < changed.size() && changed[end + 1] == changed[end] + 1)
            ++end;
        Q_EMIT dataChanged(index(changed[k]), index(changed[end]));
        k = end + 1;
    }
}

} // namespace zuvo
