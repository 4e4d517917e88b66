#pragma once

#include "core/src/json/json.h"

#include <QtWidgets/QFrame>

namespace zuvo {

// The card of an electronic request (an order's prescription map): doctor and clinic after a
// verified mark, code and date, a divider, one line per prescribed item and the notes, on a
// light green fill. Labels are named ePrescriptionTitle, ePrescriptionSubtitle,
// ePrescriptionItem (each item) and ePrescriptionNotes.
class EPrescriptionCard : public QFrame {
    Q_OBJECT

public:
    explicit EPrescriptionCard(const Json& prescription, QWidget* parent = nullptr);

    // "• " and the item's texts among name, dose, frequency, duration and instructions that
    // are not empty, joined with " - ".
    static QString itemLine(const Json& item);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace zuvo
