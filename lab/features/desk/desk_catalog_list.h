#pragma once

#include "lab/features/desk/desk_catalog.h"

#include "ui/src/common/record_list.h"

#include <QtWidgets/QStyledItemDelegate>

#include <functional>
#include <memory>

namespace zuvo::lab {

// The rows of the catalogue that match the search: panels first, then tests, keyed by kind and id.
using CatalogModel = RecordListModel<CatalogRow>;

// The desk's catalogue (object name "catalogList"): one painted check row per panel and test
// that matches the search, at most 320 pixels high, scrolling by itself. A row with a price
// shows it and is ticked by a click or the space bar; a row without one says so in amber and
// cannot be ticked.
class CatalogList : public RecordListView {
    Q_OBJECT

public:
    using IsChosen = std::function<bool(const CatalogRow&)>;

    explicit CatalogList(IsChosen isChosen, QWidget* parent = nullptr);

    void setCatalog(std::shared_ptr<const DeskCatalog> catalog);
    // The search as typed.
    void setQuery(const QString& text);
    // The ticks changed outside the list.
    void refreshTicks();

    CatalogModel* rows() const { return model_; }
    QSize sizeHint() const override;

Q_SIGNALS:
    // A priced row was ticked or unticked by the user.
    void toggled(CatalogRow::Kind kind, qint64 id);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void filter();
    void activate(const QModelIndex& index);

    CatalogModel* model_;
    IsChosen isChosen_;
    std::shared_ptr<const DeskCatalog> catalog_;
    QString query_;
};

// Paints one catalogue row: the name over the price (or the amber no-price line) from the
// row's logical start, the check box at its end.
class CatalogDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    CatalogDelegate(CatalogList::IsChosen isChosen, QObject* parent);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    CatalogList::IsChosen isChosen_;
};

} // namespace zuvo::lab
