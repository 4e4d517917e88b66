#pragma once

#include "core/src/models/order_maps.h"

#include <QtWidgets/QFrame>

namespace zuvo {

// The card of an electronic request (an order's prescription map): doctor and clinic after a
// verified mark, code and date, a divider, one line per prescribed item ("• " and its texts joined
// with " - ") and the notes, on a light green fill. Labels are named ePrescriptionTitle,
// ePrescriptionSubtitle, ePrescriptionItem (each item) and ePrescriptionNotes.
class EPrescriptionCard : public QFrame {
    Q_OBJECT

public:
    explicit EPrescriptionCard(const EPrescription& prescription, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace zuvo
