#pragma once

#include "core/src/models/desk_records.h"

#include <QCoro/QCoroTask>

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

namespace kit {
class ProviderContainer;
}

namespace zuvo::lab {

// How the saved-order dialog was left.
enum class SavedChoice { newPatient, openOrder };

// The dialog after a registration at the desk: the order's code and amounts, the receipt's print
// (its button off while the link at receiptPath is asked for and opened), "افتح الطلب" and
// "مريض جديد". Closed any other way, it counts as "مريض جديد".
QCoro::Task<SavedChoice> showSavedOrder(kit::ProviderContainer* container, QPointer<QWidget> parent,
                                        DeskSavedOrder order, QString receiptPath);

} // namespace zuvo::lab
