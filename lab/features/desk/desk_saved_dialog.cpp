/*
 * Shows the result of a desk registration in a modal dialog and turns the way it was closed into a
 * SavedChoice. Printing leaves the dialog open and runs detached beside it, so the dialog can
 * close while a print link is still on its way.
 */
#include "lab/features/desk/desk_saved_dialog.h"

#include "kit/async/detach.h"
#include "ui/src/common/actions.h"
#include "ui/src/common/dialogs.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/ltr.h"
#include "ui/src/common/modal.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace zuvo::lab {

using namespace Qt::Literals::StringLiterals;

namespace {

// Must differ from QDialog's own results, 0 for rejected and 1 for accepted, or another way of
// closing would open the order.
constexpr int kOpenOrder = 2; // the dialog's result for "افتح الطلب"

// Keeps the print button off while its link is asked for and opened.
QCoro::Task<> printReceipt(kit::ProviderContainer* container, QPointer<QDialog> dialog,
                           QPointer<QPushButton> button, QString path) {
    if (!dialog)
        co_return;
    if (button)
        button->setEnabled(false);
    co_await openPrintLink(*container, dialog, std::move(path));
    // Checked again, as the button goes with the dialog if that was closed during the wait.
    if (button)
        button->setEnabled(true);
}

} // namespace

// With the parent already gone no dialog is shown, and the caller gets newPatient, the choice that
// opens nothing.
QCoro::Task<SavedChoice> showSavedOrder(kit::ProviderContainer* container, QPointer<QWidget> parent,
                                        DeskSavedOrder order, QString receiptPath) {
    if (!parent)
        co_return SavedChoice::newPatient;
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(u"savedDialog"_s);
    const DialogLayout layout = layOutDialog(dialog, u"سُجِّل "_s + ltr(order.code));
    layout.content->addWidget(textLabel(u"الإجمالي "_s + ltr(order.total) + u" ج · المدفوع "_s +
                                            ltr(order.paidAmount) + u" ج"_s,
                                        u"savedAmounts"_s, dialog));
    auto* print = textButton(u"اطبع الإيصال"_s, u"printReceiptButton"_s, dialog);
    auto* open = textButton(u"افتح الطلب"_s, u"openOrderButton"_s, dialog);
    auto* next = filledButton(u"مريض جديد"_s, u"newPatientButton"_s, dialog);
    layout.actions->addWidget(print);
    layout.actions->addWidget(open);
    layout.actions->addWidget(next);
    // The path is kept in the handler and copied for each click, so the receipt can be printed
    // more than once.
    QObject::connect(print, &QPushButton::clicked, dialog,
                     [container, dialog, print, receipt = std::move(receiptPath)] {
                         kit::detach(printReceipt(container, dialog, print, receipt));
                     });
    QObject::connect(open, &QPushButton::clicked, dialog, [dialog] { dialog->done(kOpenOrder); });
    QObject::connect(next, &QPushButton::clicked, dialog, &QDialog::accept);
    const int result = co_await runModal(dialog);
    // accept gives 1 and Escape or the window's close button gives 0; both end as newPatient.
    co_return result == kOpenOrder ? SavedChoice::openOrder : SavedChoice::newPatient;
}

} // namespace zuvo::lab
