#pragma once

// moc reads only the class; the C++20 headers below are beyond its parser.
#ifndef Q_MOC_RUN
#include "core/src/models/order.h"
#include "core/src/repositories/lab_office_repository.h"
#include "kit/state/provider_container.h"
#endif

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class QVBoxLayout;

#include <functional>
#include <memory>

namespace zuvo::lab {

// One desk visit from registration to the handover of its result ("deskVisitCard"): when the
// result is due and whether it is late, how it goes to the patient, whether it was handed over
// and the patient told, and who registered and last changed it. Built afresh from each loaded
// order; lateness is worked out when it is built.
class DeskVisitCard : public QWidget {
    Q_OBJECT

public:
    // changed runs after a handover and after a notification.
    DeskVisitCard(kit::ProviderContainer& container, Order order, qint64 facilityId,
                  std::function<void()> changed, QWidget* parent = nullptr);

    std::shared_ptr<LabOfficeRepository> office() const;

private:
    // When the result is due, how it goes, its handover and notice, and who registered it.
    void addFacts(QVBoxLayout* column);
    QWidget* buttons(bool handedOver);

    // The actions answer to the page the card shows on, not to the card, which a reload of the
    // order replaces: after their dialogs they go on while the page is there.
    using Container = QPointer<kit::ProviderContainer>;
    using Office = std::shared_ptr<LabOfficeRepository>;
    static QCoro::Task<> _handover(QPointer<QWidget> page, Container container, Office office,
                                   qint64 orderId, std::function<void()> changed);
    static QCoro::Task<> _notify(QPointer<QWidget> page, Container container, Office office,
                                 qint64 orderId, std::function<void()> changed);
    static QCoro::Task<> _visits(QPointer<QWidget> page, Container container, Office office,
                                 qint64 patientId);

    kit::ProviderContainer& container_;
    Order order_;
    qint64 facilityId_;
    std::function<void()> changed_;
};

} // namespace zuvo::lab
