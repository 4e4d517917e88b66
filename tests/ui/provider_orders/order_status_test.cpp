/*
 * Checks the colour given to each order status and the chip that shows a status as a tinted pill.
 * The chip is first compared with the formatter and the colour function it must agree with, then
 * held to two fixed wordings, its font and margins, and the pixels it paints.
 */
#include "ui/src/provider_orders/order_status.h"

#include "core/src/fmt/fmt.h"
#include "tests/support/core/qt_printers.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace zuvo {
namespace {

// A status that is empty, unknown or wrongly cased still gets a colour, the red of rejected
// orders. "Pending" with a capital lands there too, as parsing is case-sensitive.
TEST(OrderStatusColor, EachStatusHasItsColour) {
    const std::vector<std::pair<QString, QRgb>> table = {
        {u"pending"_s, 0xFFF2A900},       {u"quoted"_s, 0xFFFF7A59},
        {u"completed"_s, 0xFF1FA35B},     {u"accepted"_s, 0xFF0E9F8E},
        {u"preparing"_s, 0xFF0E9F8E},     {u"dispatched"_s, 0xFF0E9F8E},
        {u"rejected"_s, 0xFFD93F3F},      {u"expired"_s, 0xFFD93F3F},
        {u"cancelled"_s, 0xFFD93F3F},     {QString(), 0xFFD93F3F},
        {u"something_new"_s, 0xFFD93F3F}, {u"Pending"_s, 0xFFD93F3F},
    };
    for (const auto& [status, rgba] : table) {
        SCOPED_TRACE(status.toStdString());
        EXPECT_EQ(orderStatusColor(OrderStatus::parse(status)).rgba(), rgba);
    }
}

// The last two fields are the flags expected to reach Fmt::orderStatus. A radiology order sets
// both, a laboratory only the first, a pharmacy or a clinic neither.
struct ChipCase {
    FacilityType type;
    QString status;
    QString fulfilment;
    bool lab;
    bool radiology;
};

TEST(OrderStatusChip, ReadsTheStatusForTheOrdersOwnType) {
    const std::vector<ChipCase> table = {
        {FacilityType::lab, u"completed"_s, u"branch_visit"_s, true, false},
        {FacilityType::radiology, u"pending"_s, u"branch_visit"_s, true, true},
        {FacilityType::pharmacy, u"pending"_s, u"delivery"_s, false, false},
        {FacilityType::pharmacy, u"dispatched"_s, u"delivery"_s, false, false},
        {FacilityType::lab, u"dispatched"_s, u"home_visit"_s, true, false},
        {FacilityType::clinic, u"preparing"_s, u"pickup"_s, false, false},
    };
    for (const ChipCase& row : table) {
        SCOPED_TRACE((row.type.name() + u' ' + row.status).toStdString());
        Order order;
        order.type = row.type;
        order.status = OrderStatus::parse(row.status);
        order.fulfilment = Fulfilment::parse(row.fulfilment);
        OrderStatusChip chip(order);
        EXPECT_EQ(chip.text(),
                  Fmt::orderStatus(order.status, order.fulfilment, row.lab, row.radiology));
        EXPECT_EQ(chip.color(), orderStatusColor(order.status));
        EXPECT_EQ(chip.palette().color(QPalette::WindowText), orderStatusColor(order.status));
    }
}

TEST(OrderStatusChip, KnownWordings) {
    Order lab;
    lab.type = FacilityType::lab;
    lab.status = OrderStatus::completed;
    EXPECT_EQ(OrderStatusChip(lab).text(), u"تم"_s);

    Order radiology;
    radiology.type = FacilityType::radiology;
    radiology.status = OrderStatus::pending;
    EXPECT_EQ(OrderStatusChip(radiology).text(), u"بانتظار رد المركز"_s);
}

TEST(OrderStatusChip, StyleOfThePill) {
    Order order;
    order.status = OrderStatus::quoted;
    OrderStatusChip chip(order);
    EXPECT_EQ(chip.font().pixelSize(), 12);
    EXPECT_EQ(chip.font().weight(), QFont::DemiBold);
    EXPECT_EQ(chip.contentsMargins(), QMargins(10, 4, 10, 4));

    // The chip is in no layout and is not shown, so it has to take its size before the image is
    // made from it.
    chip.adjustSize();
    // The image starts transparent and the flags leave out the window's background, so the alpha
    // read below comes from the pill alone.
    QImage image(chip.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    chip.render(&image, {}, {}, QWidget::DrawChildren);
    // The middle of the start edge lies inside the pill: the status colour at 12 %.
    const QColor inside = image.pixelColor(1, chip.height() / 2);
    // The tolerance covers rounding to 8 bits: 12 % of 255 is about 31, and values from 26 to 35
    // pass.
    EXPECT_NEAR(inside.alphaF(), 0.12, 0.02);
    // The corner lies outside the rounded shape.
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
}

} // namespace
} // namespace zuvo
