/*
 * Maps each inbox tab to its Arabic label and to the wire statuses it covers; the nine known order
 * statuses are split over the four tabs, each in exactly one.
 */
#include "core/src/models/order_group.h"

namespace zuvo {

QString OrderGroup::label() const {
    switch (value_) {
    case fresh:
        return QStringLiteral(u"جديدة");
    case waiting:
        return QStringLiteral(u"بانتظار المريض");
    case active:
        return QStringLiteral(u"جارية");
    case past:
        return QStringLiteral(u"سابقة");
    }
    return {};
}

// These texts must stay equal to the wire texts in the order status table; a status added there
// belongs to no tab until it is listed here.
QStringList OrderGroup::statuses() const {
    switch (value_) {
    case fresh:
        return {QStringLiteral("pending")};
    case waiting:
        return {QStringLiteral("quoted")};
    case active:
        return {QStringLiteral("accepted"), QStringLiteral("preparing"),
                QStringLiteral("dispatched")};
    case past:
        return {QStringLiteral("completed"), QStringLiteral("rejected"), QStringLiteral("expired"),
                QStringLiteral("cancelled")};
    }
    return {};
}

} // namespace zuvo
