#pragma once

// moc reads only the class; the C++20 headers below are beyond its parser.
#ifndef Q_MOC_RUN
#include "core/src/json/json.h"
#include "core/src/models/order.h"
#include "kit/state/provider_container.h"
#endif

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <optional>

class QComboBox;

namespace zuvo {

// The choice of the courier who takes an order ("assignCourierTile"). Shows nothing, and takes
// no space, while the facility's couriers load, when they fail and when there is none. A choice
// is sent at once; the list keeps showing the order's courier until the reloaded order says
// otherwise. The caller decides for which orders it stands.
class AssignCourierTile : public QWidget {
    Q_OBJECT

public:
    AssignCourierTile(kit::ProviderContainer& container, qint64 facilityId, Order order,
                      QWidget* parent = nullptr);

    // The reloaded order: the list shows its courier.
    void setOrder(Order order);

private:
    void showCouriers(const kit::AsyncValue<Json>& value);
    void choose(int index);
    // The entry that the order says is chosen: its courier when listed, else "ليس بعد".
    int orderIndex() const;
    static QCoro::Task<> assign(QPointer<AssignCourierTile> self,
                                QPointer<kit::ProviderContainer> container, qint64 facilityId,
                                qint64 orderId, std::optional<qint64> userId);

    kit::ProviderContainer& container_;
    qint64 facilityId_;
    Order order_;
    QWidget* card_ = nullptr;
    QComboBox* choice_ = nullptr;
    std::optional<Json> shown_;
    kit::Subscription subscription_;
};

} // namespace zuvo
