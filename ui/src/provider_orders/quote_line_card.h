#pragma once

#include "core/src/models/quote_line.h"
#include "ui/src/provider_orders/order_wording.h"

#include <QtCore/QString>
#include <QtWidgets/QFrame>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace zuvo {

class FormField;

namespace quote_screen {

// A typed amount: trimmed, Arabic-Indic digits read as ASCII ones, then a plain decimal number
// (the Arabic decimal separator does not read); absent when it does not read.
std::optional<double> parseAmount(const QString& text);

// The plain text of an amount for a field: "12" for 12.0, else the shortest decimal text
// ("12.5"); ASCII digits, no grouping, no currency.
QString amountText(double x);

// One editable line of the quote. It writes to its line as the user types: the name untrimmed
// (without telling the editor), the price through parseAmount, the availability and, for a
// pharmacy, the quantity (each of these three tells the editor).
class LineCard : public QFrame {
    Q_OBJECT

public:
    LineCard(std::shared_ptr<QuoteLine> line, OrderWording wording, std::function<void()> changed,
             QWidget* parent = nullptr);

    const std::shared_ptr<QuoteLine>& line() const { return line_; }
    // The delete button shows only while a remove callback is given.
    void setRemove(std::function<void()> remove);

private:
    // The name with the substitute's mark and the bin; the quantity's stepper (not for a
    // laboratory); the price with the availability.
    void addNameRow(QVBoxLayout* column);
    void addStepper(QVBoxLayout* column);
    void addPriceRow(QVBoxLayout* column);
    // The fields start from the line and write back to it from then on.
    void startFromLine();
    void refresh();

    std::shared_ptr<QuoteLine> line_;
    OrderWording w_;
    std::function<void()> changed_;
    std::function<void()> remove_;
    QString initialName_; // the line's name when the card was made
    FormField* name_;
    FormField* price_;
    QToolButton* delete_;
    QPushButton* available_;
    QToolButton* minus_ = nullptr;
    QToolButton* plus_ = nullptr;
    QLabel* quantity_ = nullptr;
    QLabel* lineTotal_ = nullptr;
};

} // namespace quote_screen
} // namespace zuvo
