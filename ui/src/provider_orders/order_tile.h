#pragma once

#include "core/src/models/order.h"
#include "ui/src/common/record_list.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtGui/QColor>
#include <QtGui/QPixmap>

#include <functional>
#include <memory>
#include <optional>

namespace kit {
class Router;
}

namespace zuvo {

// What the card of one order shows, worded for the order's own facility type: patient, patient
// summary, code and time, status pill, summary, fulfilment with the appointment and the amount,
// and the running reply or quote deadline. Empty texts are left out of the card. The muted
// colour is that of look's palette (the application's without one).
struct OrderTile {
    OrderTile(const Order& order, const QDateTime& now, const QWidget* look = nullptr);

    QString patient;
    QString patientSummary;
    QString meta; // code and creation time, in metaColor
    QColor metaColor;
    QString status;
    QColor statusColor;
    QString summary;
    QString wayIcon; // the fulfilment's icon, in wayColor
    QColor wayColor;
    QString way;
    QString schedule; // the appointment, after a calendar icon in scheduleColor
    QColor scheduleColor;
    QString total;
    QString countdown;
    QColor countdownColor;
    bool outlined = false; // the amber outline of a pending order

    // What assistive technology reads for the card.
    QString accessibleText() const;
};

// Paints the OrderTile of each row of a list of orders.
class OrderTileDelegate : public RecordDelegate {
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;

    explicit OrderTileDelegate(RecordListView* view);

    void setClock(Clock now) { now_ = std::move(now); }
    QDateTime now() const { return now_(); }

    // The lines of the summary at a card's width, as they are drawn.
    QStringList summaryLines(const QString& summary, int cardWidth) const;
    // The card of this order is measured again when next laid out: its order changed.
    void forget(qint64 orderId) const { heights_.remove(orderId); }

protected:
    int cardHeight(const QModelIndex& index, int width) const override;
    void paintCard(QPainter* painter, const QRect& card, const QModelIndex& index,
                   const QStyleOptionViewItem& option) const override;

private:
    struct Fonts;
    struct Painting;
    int paintHeading(const Painting& p, const OrderTile& tile, const QRect& content) const;
    int paintWays(const Painting& p, const OrderTile& tile, const QRect& content, int y) const;
    // The card's fonts and their heights, for the list's font as it is now.
    const Fonts& fonts() const;
    const Order& orderAt(const QModelIndex& index) const;
    QPixmap iconPixmap(const QString& name, const QColor& color, int size, qreal ratio) const;

    Clock now_;
    mutable std::shared_ptr<const Fonts> fonts_;
    // Lines of each summary at the width measured last: the only part of a card's height that
    // needs the text laid out.
    mutable int measuredWidth_ = -1;
    mutable QHash<QString, int> summaryLineCount_;
    // The height of each card at the width measured last, by order id: every layout of a long
    // list (a reload, a new height) asks for every row, and only the changed ones need measuring.
    mutable QHash<qint64, int> heights_;
    mutable QHash<QString, QPixmap> icons_;
};

// The orders as cards one under the other in a column at most 900 wide, 12 apart and 16 from
// the edges. Only the rows in view are painted; new orders change only the rows of the orders
// that changed (in a long list once they are compared off the UI thread). A click or Enter on a
// card pushes "/orders/<id>" onto router.
class OrderTileList : public RecordListView {
    Q_OBJECT

public:
    OrderTileList(const QList<Order>& orders, kit::Router* router, QWidget* parent = nullptr);

    void setOrders(const QList<Order>& orders);
    RecordListModel<Order>* records() const { return model_; }
    OrderTileDelegate* tileDelegate() const { return delegate_; }

private:
    QPointer<kit::Router> router_;
    RecordListModel<Order>* model_;
    OrderTileDelegate* delegate_;
};

} // namespace zuvo
