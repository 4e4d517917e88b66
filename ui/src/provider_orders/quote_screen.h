#pragma once

#include "core/src/models/order.h"
#include "core/src/models/quote_line.h"
#include "kit/router/route_table.h"
#include "ui/src/common/screen_page.h"
#include "ui/src/provider_orders/order_wording.h"
#include "ui/src/provider_orders/orders_context.h"
#include "ui/src/provider_orders/quote_line_card.h"

#include <qcoro/qcorotask.h>

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QFrame>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace kit {
class ProviderContainer;
class Router;
} // namespace kit

namespace zuvo {

class FlowLayout;

class BusyButton;
class FormField;

namespace quote_screen {

// The priced lines, the fee, the contract decision and the note of one pending order, with the
// totals under them and the send button. Its lines, texts and decision stay when it is given a
// newer record of the order.
class QuoteEditor : public QWidget {
    Q_OBJECT

public:
    QuoteEditor(kit::ProviderContainer& container, OrdersContext context, Order order,
                QPointer<kit::Router> router, QWidget* parent = nullptr);

    const Order& order() const { return order_; }
    // A newer record of the same order: photos, fee field, contract card and totals follow it.
    void setOrder(Order order);

    QList<QuoteLine> lines() const;
    double feeValue() const { return feeValue_; }
    const QuoteTotals& totals() const { return totals_; }
    double total() const { return totals_.total; }
    double discount() const { return totals_.discount; }
    double cover() const { return totals_.cover; }
    double patientAmount() const { return totals_.patientAmount; }
    bool contractPending() const { return contractPending_; }
    // "accept", "reject" or none.
    const std::optional<ContractDecision>& decision() const { return decision_; }

    // The send button's action: the checks in order (the first that fails is shown and nothing
    // is sent), then the quote.
    QCoro::Task<> send();

private:
    // The parts of the editor, top to bottom; each keeps its controls in the members.
    void buildPhotos(QVBoxLayout* column);
    void buildLines(QVBoxLayout* column);
    void buildContract(QVBoxLayout* column);
    void buildNote(QVBoxLayout* column);
    QWidget* buildPanel();

    void addLine(bool substitute);
    void addCard(const std::shared_ptr<QuoteLine>& line);
    void removeLine(const std::shared_ptr<QuoteLine>& line);
    void updateRemovers();
    void choose(ContractDecision decision);
    // Shows the parts that come from the order record.
    void applyOrder();
    // Derived values and everything that shows them.
    void rebuild();

    static QCoro::Task<> deliver(QPointer<QuoteEditor> self,
                                 QPointer<kit::ProviderContainer> container,
                                 QPointer<kit::Router> router,
                                 std::shared_ptr<ProviderOrderRepository> repo, qint64 orderId,
                                 QList<QuoteLine> lines, std::optional<ContractReply> contract,
                                 std::optional<double> fee, QString note);

    QPointer<kit::ProviderContainer> container_;
    OrdersContext context_;
    Order order_;
    QPointer<kit::Router> router_;
    OrderWording w_;

    std::vector<std::shared_ptr<QuoteLine>> lines_;
    std::vector<QPointer<LineCard>> cards_;
    std::optional<ContractDecision> decision_;

    double feeValue_ = 0;
    QuoteTotals totals_;
    bool contractPending_ = false;

    QList<OrderAttachment> shownPhotos_;
    QList<OrderAttachment> shownCards_;
    QWidget* photos_;
    FlowLayout* photoTiles_;
    QLabel* hint_;
    QVBoxLayout* cardList_;
    FormField* fee_;
    QFrame* contract_;
    QLabel* contractName_;
    QLabel* contractDetail_;
    QWidget* insurance_;
    FlowLayout* insuranceTiles_;
    QPushButton* accept_;
    QPushButton* reject_;
    FormField* reason_;
    QPlainTextEdit* note_;
    QWidget* coverRow_;
    QLabel* coverAmount_;
    QLabel* patientAmount_;
    BusyButton* send_;
};

} // namespace quote_screen

// The page where a pending order is priced and sent to the patient as a quote.
class ProviderQuoteScreen : public ScreenPage {
    Q_OBJECT

public:
    ProviderQuoteScreen(kit::ProviderContainer& container, OrdersContext context, qint64 orderId,
                        const kit::PageContext& page, QWidget* parent = nullptr);

    // The editor on screen; nullptr while the order loads, failed or is no longer pending.
    quote_screen::QuoteEditor* editor() const { return editor_; }

private:
    QWidget* build(const Order& order);

    kit::ProviderContainer& container_;
    OrdersContext context_;
    QPointer<kit::Router> router_;
    QPointer<quote_screen::QuoteEditor> editor_;
};

} // namespace zuvo
