/*
 * Builds a read-only card for an electronic prescription and paints its rounded, tinted
 * background. The constructor turns the prescription into labels from top to bottom and keeps no
 * reference to it, so changed data needs a new card. paintEvent only draws the fill; the labels
 * are child widgets and paint themselves on top.
 */
#include "ui/src/provider_orders/eprescription_card.h"

#include "core/src/theme/colors.h"
#include "core/src/theme/zuvo_theme.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/icons.h"

#include <QtCore/QStringList>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace zuvo {

EPrescriptionCard::EPrescriptionCard(const EPrescription& prescription, QWidget* parent)
    : QFrame(parent) {
    setObjectName(u"ePrescriptionCard"_s);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(6);

    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    head->addWidget(iconLabel(u"verified"_s, Colors::success, 20, this));
    QLabel* title = textLabel(prescription.doctor + u" · "_s + prescription.clinic,
                              u"ePrescriptionTitle"_s, this);
    QFont bold = title->font();
    bold.setWeight(QFont::Bold);
    title->setFont(bold);
    head->addWidget(title, 1);
    column->addLayout(head);

    QLabel* subtitle = textLabel(prescription.code + u" · "_s + prescription.date,
                                 u"ePrescriptionSubtitle"_s, this);
    QFont small = subtitle->font();
    small.setPixelSize(12);
    subtitle->setFont(small);
    QPalette muted = subtitle->palette();
    // The colour is taken once, while the card is built, and then fixed in the label's own
    // palette.
    muted.setColor(QPalette::WindowText, mutedColor(this));
    subtitle->setPalette(muted);
    column->addWidget(subtitle);

    QFrame* line = divider(this);
    line->setObjectName(u"ePrescriptionDivider"_s);
    column->addWidget(line);

    // Each item is a list of texts that becomes one line: "A", "500 mg", "x3" gives "• A - 500 mg
    // - x3".
    for (const QStringList& item : prescription.items)
        column->addWidget(textLabel(u"• "_s + item.join(u" - "_s), u"ePrescriptionItem"_s, this));

    if (!prescription.notes.isEmpty())
        column->addWidget(
            textLabel(u"ملاحظات: "_s + prescription.notes, u"ePrescriptionNotes"_s, this));
}

void EPrescriptionCard::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor fill = Colors::success;
    fill.setAlphaF(0.08f);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()), ZuvoTheme::radius, ZuvoTheme::radius);
    // The painter has to be finished here, since QFrame::paintEvent opens its own on the same
    // widget and Qt allows one active painter per device.
    painter.end();
    QFrame::paintEvent(event);
}

} // namespace zuvo
