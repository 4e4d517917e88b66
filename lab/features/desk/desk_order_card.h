#pragma once

// moc reads only the class; the C++20 headers below are beyond its parser.
#ifndef Q_MOC_RUN
#include "core/src/models/desk_catalog.h"
#include "core/src/models/order.h"
#include "core/src/repositories/lab_office_repository.h"
#include "core/src/session/staff_session.h"
#include "kit/state/provider_container.h"
#endif

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class QVBoxLayout;

#include <functional>
#include <memory>
#include <optional>

namespace zuvo::lab {

namespace desk_order_card {

// A way the desk takes money: its key on the wire and its label.
struct PayMethod {
    QString key;
    QString label;
};

// In the order offered; the desk's registration form offers the same.
const QList<PayMethod>& payMethods();

// What is still owed: total - company share - paid - pending. Open above 0.004.
double remaining(const Order& order);
bool openForPayment(const Order& order);

// A row of the add-tests dialog.
struct Candidate {
    qint64 id = 0;
    bool panel = false;
    QString name;
    QString price; // its text form
    bool operator==(const Candidate&) const = default;
};

// The catalogue's panels, then its tests, that have a price and are not on the order by name.
QList<Candidate> candidates(const DeskCatalog& catalog, const Order& order);

} // namespace desk_order_card

// The desk's panel on an order's page ("deskOrderCard"): what is still owed, collecting a
// payment, the receipt and, for orders registered at the desk, adding and removing tests, the
// patient's claim code and the visit card. Shows nothing (and takes no space) for other roles
// and for orders not in hand or completed. Every change reloads the order data, failed or not.
class DeskOrderCard : public QWidget {
    Q_OBJECT

public:
    DeskOrderCard(kit::ProviderContainer& container, Order order, QWidget* parent = nullptr);

    using Office = std::shared_ptr<LabOfficeRepository>;
    using Action = std::function<QCoro::Task<>(Office office)>;

private:
    void rebuild();
    QWidget* build(qint64 facilityId);
    // The heading, what is owed, the company's share and the discount.
    void addSummary(QVBoxLayout* column, QWidget* frame) const;
    QWidget* buttons(const Office& office, QWidget* frame) const;
    // One row with its remove button per test on an order in hand.
    void addItemRows(const Office& office, QVBoxLayout* column, QWidget* frame) const;

    // The actions answer to the page the panel shows on, not to the panel, which a reload of the
    // order replaces: after their dialogs they go on while the page is there.
    using Container = QPointer<kit::ProviderContainer>;
    // Runs one request; a failure shows while the page is there; the order data reload after it
    // either way.
    static QCoro::Task<> _run(QPointer<QWidget> page, Container container, Office office,
                              Action action);
    static QCoro::Task<> _pay(QPointer<QWidget> page, Container container, Office office,
                              qint64 orderId, double remaining);
    static QCoro::Task<> _addTests(QPointer<QWidget> page, Container container, Office office,
                                   Order order);
    static QCoro::Task<> claimCode(QPointer<QWidget> page, Container container, Office office,
                                   qint64 orderId, std::optional<QString> phone);
    static QCoro::Task<> askClaimCode(Office office, QPointer<QWidget> page, Container container,
                                      qint64 orderId, std::optional<QString> phone);
    static QCoro::Task<> removeTest(QPointer<QWidget> page, Container container, Office office,
                                    qint64 orderId, OrderItem item);

    kit::ProviderContainer& container_;
    Order order_;
    std::optional<StaffRole> role_;
    qint64 facilityId_ = 0;
    QWidget* content_ = nullptr;
    kit::Subscription session_;
    kit::Subscription facility_;
};

} // namespace zuvo::lab
