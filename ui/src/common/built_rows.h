#pragma once

// The model of a long painted list whose rows are texts made from records (money and dates
// through ICU, isolated names): the records live in a RecordListModel, which compares them on a
// reload and reports only the rows whose record changed, and the painted row of a record is built
// from it only when it is first asked for (painted, read, measured), then kept by id until that
// record changes. A list of thousands of records thus costs before its first frame what copying
// the records costs, and the rows built are those of the screens the user has seen.
//
// Layout measures every row once laid out in one pass (a reload, a new width): a row's outline,
// built cheaply from its record with only what decides the row's height, is measured in place of
// the row where the list gives one.

#include "ui/src/common/record_list.h"

#include <QtCore/QIdentityProxyModel>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>

namespace zuvo {

// A record with the id of its row in the list.
template <class T> struct Keyed {
    qint64 key = 0;
    T record;
    bool operator==(const Keyed&) const = default;
};

template <class T, class Row> struct RowBuilding {
    std::function<Row(const T&, qint64 key)> build;
    // What decides the row's height (the rest left empty), measured in place of the built row;
    // empty: the built row is measured.
    std::function<Row(const T&, qint64 key)> outline = {};
};

template <class Row> class BuiltRowModel : public QIdentityProxyModel {
public:
    struct Reading {
        std::function<qint64(const Row&)> id;
        std::function<QString(const Row&)> display;
        // Empty: the display text.
        std::function<QString(const Row&)> accessible = {};
    };

    explicit BuiltRowModel(Reading reading, QObject* parent = nullptr)
        : QIdentityProxyModel(parent), reading_(std::move(reading)) {}

    // Rows given whole, as they are shown.
    void setRecords(QList<Row> rows) { setSource(keyed(std::move(rows)), {}, Compare::Here); }
    // The same, compared with the rows shown off the UI thread (RecordListModel's).
    void setRecordsInPool(QList<Row> rows) {
        setSource(keyed(std::move(rows)), {}, Compare::InPool);
    }

    // Records whose rows are built when first asked for. A reload of a list of kLongList records
    // or more is compared off the UI thread and shows once compared.
    template <class T> void setRecords(QList<Keyed<T>> records, RowBuilding<T, Row> building) {
        setSource(std::move(records), std::move(building), Compare::Long);
    }

    QModelIndex index(int row, int column = 0, const QModelIndex& parent = {}) const override {
        return QIdentityProxyModel::index(row, column, parent);
    }

    // The painted row: built now when it was not yet, kept until its record changes.
    const Row& record(int row) const {
        if (const Row* whole = source_->whole(row))
            return *whole;
        const qint64 id = source_->id(row);
        auto found = built_.find(id);
        if (found == built_.end())
            found = built_.emplace(id, std::make_unique<const Row>(source_->build(row))).first;
        return *found->second;
    }
    const Row& record(const QModelIndex& index) const { return record(index.row()); }
    // What layout measures for the row.
    Row outline(int row) const {
        if (std::optional<Row> cheap = source_->outline(row))
            return std::move(*cheap);
        return record(row);
    }
    // Every row, each built (for a short list, or a test).
    QList<Row> records() const {
        QList<Row> rows;
        const int count = rowCount();
        rows.reserve(count);
        for (int row = 0; row < count; ++row)
            rows.append(record(row));
        return rows;
    }
    // The id of the row's record.
    qint64 id(int row) const { return source_->id(row); }
    // The row of the record with this id; -1 when there is none.
    int rowOf(qint64 id) const { return source_ ? source_->rowOf(id) : -1; }
    // Whether the row of this id is built and kept now.
    bool isBuilt(qint64 id) const { return built_.contains(id); }
    // The row of this id is built again when next asked for: its look depends on more than its
    // record (a state of the screen). Reported as a changed row.
    void rebuild(qint64 id) {
        built_.erase(id);
        if (const int row = rowOf(id); row >= 0)
            Q_EMIT dataChanged(index(row), index(row));
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || !source_ || index.model() != this)
            return {};
        switch (role) {
        case Qt::DisplayRole:
            return reading_.display(record(index));
        case Qt::AccessibleTextRole:
            return reading_.accessible ? reading_.accessible(record(index))
                                       : reading_.display(record(index));
        case RecordListModelBase::IdRole:
            return source_->id(index.row());
        default:
            return {};
        }
    }

private:
    struct Source {
        virtual ~Source() = default;
        virtual const std::type_info& type() const = 0;
        virtual QAbstractItemModel* model() const = 0;
        virtual qint64 id(int row) const = 0;
        virtual Row build(int row) const = 0;
        virtual std::optional<Row> outline(int row) const = 0;
        // The row itself, for rows given whole.
        virtual const Row* whole(int row) const = 0;
        virtual int rowOf(qint64 id) const = 0;
    };

    template <class T> struct SourceOf final : Source {
        using Records = RecordListModel<Keyed<T>>;
        Records* records;
        RowBuilding<T, Row> building;
        bool whole_;

        SourceOf(QObject* owner, bool givenWhole)
            : records(new Records({[](const Keyed<T>& r) { return r.key; },
                                   [](const Keyed<T>&) { return QString(); }},
                                  owner)),
              whole_(givenWhole) {}
        ~SourceOf() override { delete records; }
        const std::type_info& type() const override { return typeid(T); }
        QAbstractItemModel* model() const override { return records; }
        qint64 id(int row) const override { return records->record(row).key; }
        Row build(int row) const override {
            const Keyed<T>& r = records->record(row);
            return building.build(r.record, r.key);
        }
        std::optional<Row> outline(int row) const override {
            if (!building.outline)
                return std::nullopt;
            const Keyed<T>& r = records->record(row);
            return building.outline(r.record, r.key);
        }
        const Row* whole(int row) const override {
            if constexpr (std::is_same_v<T, Row>)
                return whole_ ? &records->record(row).record : nullptr;
            return nullptr;
        }
        int rowOf(qint64 id) const override { return records->rowOf(id); }
    };

    // Where a reload is compared with the rows shown: here, off the UI thread, or off it for a
    // long list.
    enum class Compare { Here, InPool, Long };

    QList<Keyed<Row>> keyed(QList<Row> rows) const {
        QList<Keyed<Row>> keyed;
        keyed.reserve(rows.size());
        for (Row& row : rows) {
            const qint64 id = reading_.id(row);
            keyed.append({id, std::move(row)});
        }
        return keyed;
    }

    template <class T>
    void setSource(QList<Keyed<T>> records, RowBuilding<T, Row> building, Compare compare) {
        const bool givenWhole = compare != Compare::Long;
        auto* same = source_ && source_->type() == typeid(T)
                         ? static_cast<SourceOf<T>*>(source_.get())
                         : nullptr;
        if (same && same->whole_ == givenWhole) {
            same->building = std::move(building);
            const bool pool = compare == Compare::InPool ||
                              (compare == Compare::Long && records.size() >= kLongList);
            if (pool && same->records->rowCount() > 0)
                same->records->setRecordsInPool(std::move(records));
            else
                same->records->setRecords(std::move(records));
            return;
        }
        // Another kind of record: the rows start afresh.
        auto next = std::make_unique<SourceOf<T>>(nullptr, givenWhole);
        next->building = std::move(building);
        next->records->setRecords(std::move(records));
        watch(next->records);
        built_.clear();
        setSourceModel(next->records);
        source_ = std::move(next);
    }

    // Drops the kept rows whose record changed, came or went, before the views hear of it
    // (connected ahead of the proxy's own handlers).
    void watch(QAbstractItemModel* model) {
        const auto drop = [this, model](int first, int last) {
            for (int row = first; row <= last; ++row)
                built_.erase(model->index(row, 0).data(RecordListModelBase::IdRole).toLongLong());
        };
        connect(
            model, &QAbstractItemModel::dataChanged, this,
            [drop](const QModelIndex& from, const QModelIndex& to) { drop(from.row(), to.row()); });
        connect(model, &QAbstractItemModel::rowsInserted, this,
                [drop](const QModelIndex&, int first, int last) { drop(first, last); });
        connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                [drop](const QModelIndex&, int first, int last) { drop(first, last); });
        connect(model, &QAbstractItemModel::modelReset, this, [this] { built_.clear(); });
    }

    Reading reading_;
    std::unique_ptr<Source> source_;
    mutable std::unordered_map<qint64, std::unique_ptr<const Row>> built_;
};

} // namespace zuvo
