#pragma once

// The records of a long list, keyed by id, for a RecordListView (record_list.h).

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QAbstractListModel>
#include <QtCore/QCoreApplication>
#include <QtCore/QFuture>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QThreadPool>
#include <QtCore/QTimer>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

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

    // The steps of apply(), in their order. The rows point into next from the start of
    // takeRecords(); settle() makes next the records then.
    struct Match {
        QList<qsizetype> place; // each row's place in the new list; -1: its record is gone
        QList<const T*> rowAt;  // the row at each place of the new list; null: a new record
        qsizetype removedRuns = 0;
        qsizetype insertedRuns = 0;
    };
    // Inserts or resets the rows as next has them, with no diff.
    void startAfresh(const QList<T>& next);
    // None when an id repeats in next: such rows cannot be matched row for row.
    std::optional<Match> matchRows(const QList<T>& next) const;
    // The rows already in their order among the others stay; the rest move.
    QSet<const T*> movingRows(const QList<qsizetype>& place) const;
    void removeGone(const QList<qsizetype>& place);
    void moveOutOfOrder(const QList<const T*>& rowAt, const QSet<const T*>& moves);
    // Inserts the runs of new records and points the other rows at their new record; the rows
    // whose record changed, or none when the rows had to start afresh.
    std::optional<QList<int>> takeRecords(const QList<T>& next, const QList<const T*>& rowAt,
                                          const QSet<qint64>* unchanged);
    // Runs of changed rows, each reported once.
    void reportChanged(const QList<int>& changed);

    Reading reading_;
    // The list given last, never changed here (so never copied); the rows point into it, and
    // while setRecords works also into the list given before.
    QList<T> records_;
    QList<const T*> rows_;
    quint64 calls_ = 0; // setRecords and setRecordsInPool so far
    bool comparing_ = false;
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
    const std::optional<Match> match = rows_.isEmpty() ? std::nullopt : matchRows(next);
    if (!match) {
        startAfresh(next);
        return;
    }
    const QSet<const T*> moves = movingRows(match->place);
    const qsizetype steps = match->removedRuns + match->insertedRuns + moves.size();
    if (steps > 1 &&
        steps * std::max(rows_.size(), next.size()) > record_list_detail::kReloadStepBudget) {
        startAfresh(next);
        return;
    }
    removeGone(match->place);
    moveOutOfOrder(match->rowAt, moves);
    const std::optional<QList<int>> changed = takeRecords(next, match->rowAt, unchanged);
    if (!changed)
        return;
    settle(next);
    reportChanged(*changed);
}

template <class T> void RecordListModel<T>::startAfresh(const QList<T>& next) {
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
}

template <class T>
std::optional<typename RecordListModel<T>::Match>
RecordListModel<T>::matchRows(const QList<T>& next) const {
    QHash<qint64, qsizetype> target; // where each id stands in the new list
    target.reserve(next.size());
    for (qsizetype i = 0; i < next.size(); ++i)
        target.insert(reading_.id(next.at(i)), i);
    if (target.size() != next.size())
        return std::nullopt;
    Match match{QList<qsizetype>(rows_.size()), QList<const T*>(next.size(), nullptr)};
    for (qsizetype row = 0; row < rows_.size(); ++row) {
        match.place[row] = target.value(reading_.id(*rows_.at(row)), -1);
        if (match.place.at(row) >= 0)
            match.rowAt[match.place.at(row)] = rows_.at(row);
        else if (row == 0 || match.place.at(row - 1) >= 0)
            ++match.removedRuns;
    }
    for (qsizetype i = 0; i < next.size(); ++i)
        if (!match.rowAt.at(i) && (i == 0 || match.rowAt.at(i - 1)))
            ++match.insertedRuns;
    return match;
}

template <class T>
QSet<const T*> RecordListModel<T>::movingRows(const QList<qsizetype>& place) const {
    const QList<bool> staying = record_list_detail::longestRising(place);
    QSet<const T*> moves;
    for (qsizetype row = 0; row < rows_.size(); ++row)
        if (place.at(row) >= 0 && !staying.at(row))
            moves.insert(rows_.at(row));
    return moves;
}

template <class T> void RecordListModel<T>::removeGone(const QList<qsizetype>& place) {
    // From the last so that the rows before keep their place.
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
}

template <class T>
void RecordListModel<T>::moveOutOfOrder(const QList<const T*>& rowAt, const QSet<const T*>& moves) {
    // The rows that move, in their new order, each put after the row that comes before it there
    // (one that stays, or one moved already); a run of them that stands together in both orders
    // goes at once.
    const T* last = nullptr; // the row last put in its place, in the new order
    for (qsizetype i = 0; !moves.isEmpty() && i < rowAt.size(); ++i) {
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
            while (following < rowAt.size() && !rowAt[following])
                ++following;
            if (end + 1 >= rows_.size() || following >= rowAt.size() ||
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
}

template <class T>
std::optional<QList<int>> RecordListModel<T>::takeRecords(const QList<T>& next,
                                                          const QList<const T*>& rowAt,
                                                          const QSet<qint64>* unchanged) {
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
            return std::nullopt;
        }
        const qint64 id = reading_.id(wanted);
        const bool same = unchanged ? unchanged->contains(id) : *rows_.at(i) == wanted;
        rows_[i] = &wanted;
        if (!same)
            changed.append(int(i));
    }
    return changed;
}

template <class T> void RecordListModel<T>::reportChanged(const QList<int>& changed) {
    for (qsizetype k = 0; k < changed.size();) {
        qsizetype end = k;
        while (end + 1 < changed.size() && changed[end + 1] == changed[end] + 1)
            ++end;
        Q_EMIT dataChanged(index(changed[k]), index(changed[end]));
        k = end + 1;
    }
}

} // namespace zuvo
