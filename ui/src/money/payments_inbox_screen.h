#pragma once

#include "ui/src/common/record_list.h"
#include "ui/src/common/screen_page.h"

// moc reads only the classes; the C++20 headers below are beyond its parser.
#ifndef Q_MOC_RUN
#include "core/src/models/money_records.h"
#include "kit/state/provider_container.h"
#include "ui/src/common/async_view.h"
#endif

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtGui/QFont>

#include <optional>

class QLabel;
class QPushButton;

namespace kit {
class ActionScope;
}

namespace zuvo {

class AuthImage;

namespace payments_inbox {

using PaymentModel = RecordListModel<IncomingPayment>;

// Where the parts of a payment's card stand, in the view's coordinates (empty when the card
// has no such part).
struct CardParts {
    QRect headline, order, date, reference, refundDue, reason, proof;
    QRect confirm, reject, refund;
};

class PaymentList;

// Paints a payment as a card: the amount and the account, the payer and what was paid for, the
// time, the reference, the refund due, the reason of a rejection, room for the proof image and
// the buttons of the payment's own status.
class PaymentDelegate : public RecordDelegate {
    Q_OBJECT

public:
    static constexpr int kProofSide = 140;

    explicit PaymentDelegate(PaymentList* list);

    CardParts parts(const IncomingPayment& payment, const QRect& card) const;

protected:
    int cardHeight(const QModelIndex& index, int width) const override;
    void paintCard(QPainter* painter, const QRect& card, const QModelIndex& index,
                   const QStyleOptionViewItem& option) const override;

private:
    struct ButtonWidths {
        QFont font; // the list's font they were measured in
        int reject = 0, refund = 0;
    };

    // The parts of paintCard: the lines of text, the grey square under the proof image, the
    // buttons.
    void paintTexts(QPainter* painter, const IncomingPayment& payment, const CardParts& at,
                    const QStyleOptionViewItem& option) const;
    void paintProofSquare(QPainter* painter, const QRect& proof) const;
    void paintButtons(QPainter* painter, const IncomingPayment& payment, const CardParts& at,
                      const QStyleOptionViewItem& option) const;
    QStringList reasonLines(const IncomingPayment& payment, int width) const;
    int reasonLineCount(const IncomingPayment& payment, int width) const;
    const ButtonWidths& buttonWidths() const;

    PaymentList* list_;
    mutable std::optional<ButtonWidths> widths_;
    mutable QHash<QString, int> reasonCounts_; // lines of a reason at reasonWidth_
    mutable int reasonWidth_ = -1;
    mutable QFont reasonFont_;
};

// The payments of one status as painted cards. Puts an AuthImage over the proof of each card in
// view, so that only the proofs in view are fetched, and a selectable label over each reference
// in view. The painted buttons press confirm, reject and refund; a payment whose action runs
// shows them disabled.
class PaymentList : public RecordListView {
    Q_OBJECT

public:
    PaymentList(kit::ProviderContainer& container, bool canRefund, QWidget* parent = nullptr);

    PaymentModel* payments() const { return model_; }
    bool canRefund() const { return canRefund_; }
    void setBusy(std::function<bool(const IncomingPayment&)> busy) { busy_ = std::move(busy); }
    bool isBusy(const IncomingPayment& payment) const { return busy_ && busy_(payment); }
    // The card of a row in the view's coordinates.
    CardParts partsOf(const QModelIndex& index) const;
    // The proof images and reference labels in place now, by payment id.
    const QHash<qint64, QPointer<AuthImage>>& proofs() const { return proofs_; }
    const QHash<qint64, QPointer<QLabel>>& references() const { return references_; }
    // Places the overlays again (a reload changed the rows).
    void schedulePlacing();

Q_SIGNALS:
    void confirmPressed(const zuvo::IncomingPayment& payment);
    void rejectPressed(const zuvo::IncomingPayment& payment);
    void refundPressed(const zuvo::IncomingPayment& payment);

protected:
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void placeOverlays();

    QPointer<kit::ProviderContainer> container_;
    PaymentModel* model_;
    PaymentDelegate* delegate_;
    bool canRefund_;
    std::function<bool(const IncomingPayment&)> busy_;
    QHash<qint64, QPointer<AuthImage>> proofs_;
    QHash<qint64, QPointer<QLabel>> references_;
    bool placing_ = false;
};

// The card's lines as shown: the headline, the payer's line, the reason's line.
QString headlineOf(const IncomingPayment& payment);
QString payerLineOf(const IncomingPayment& payment);

} // namespace payments_inbox

// The incoming patient payments by status ("paymentsInboxScreen"): confirm that a pending one
// arrived, reject it, or record that a confirmed one was given back (with the refund right).
// Each action asks first, runs once however often it is pressed, and reloads every status.
class PaymentsInboxScreen : public ScreenPage {
    Q_OBJECT

public:
    PaymentsInboxScreen(kit::ProviderContainer& container, qint64 facilityId, bool canRefund,
                        const kit::PageContext& page, QWidget* parent = nullptr);

    QString filter() const { return filter_; }
    void setFilter(const QString& status);
    payments_inbox::PaymentList* list() const { return list_; }

private:
    QWidget* buildData(const QList<IncomingPayment>& payments);
    bool updateData(QWidget* shown, const QList<IncomingPayment>& payments);
    void startAction(const QString& verb, const IncomingPayment& payment);
    static QCoro::Task<> confirm(QPointer<PaymentsInboxScreen> self, IncomingPayment payment);
    static QCoro::Task<> reject(QPointer<PaymentsInboxScreen> self, IncomingPayment payment);
    static QCoro::Task<> refund(QPointer<PaymentsInboxScreen> self, IncomingPayment payment);
    // Awaits the action, shows its outcome, and reloads every status of every facility.
    static QCoro::Task<> run(QPointer<PaymentsInboxScreen> self, QCoro::Task<Json> action,
                             QString success);
    static QString keyOf(const IncomingPayment& payment);
    static QCoro::Task<> reloadShown(QPointer<PaymentsInboxScreen> self);

    kit::ProviderContainer& container_;
    qint64 facilityId_;
    bool canRefund_;
    QString filter_ = QStringLiteral("pending");
    QList<QPushButton*> chips_;
    AsyncView<QList<IncomingPayment>>* view_;
    QPointer<payments_inbox::PaymentList> list_;
    kit::ActionScope* scope_;
};

} // namespace zuvo
