/*
 * Runs a form from display to save: the constructor builds the scrolling fields, the hidden
 * refusal line and the buttons, and save() takes the check, the submit step and the closing in
 * turn. Two flags steer it: busy_ while the submit step runs and saved_ once the form is accepted,
 * and either one blocks a further save or a reject. A failed step clears busy_ and leaves the form
 * open, while a successful one sets saved_ and accepts.
 */
#include "ui/src/common/form_dialog.h"

#include "core/src/theme/colors.h"
#include "ui/src/common/async_view.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/message_bar.h"
#include "ui/src/common/modal.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <exception>
#include <utility>

namespace zuvo {

using namespace Qt::StringLiterals;

FormDialog::FormDialog(Options options, QWidget* parent)
    : QDialog(parent), options_(std::move(options)) {
    const DialogLayout layout = layOutDialog(this, options_.title);
    content_ = layout.content;
    if (options_.width > 0)
        setFixedWidth(options_.width);

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(u"formScroll"_s);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (options_.formWidth > 0)
        scroll_->setFixedWidth(options_.formWidth);
    form_ = new QWidget(scroll_);
    rows_ = new QVBoxLayout(form_);
    rows_->setContentsMargins(options_.margins);
    rows_->setSpacing(options_.spacing);
    scroll_->setWidget(form_);
    content_->addWidget(scroll_);

    refusal_ = new QLabel(this);
    refusal_->setObjectName(u"message"_s);
    refusal_->setTextFormat(Qt::PlainText);
    refusal_->setWordWrap(true);
    QPalette red = refusal_->palette();
    red.setColor(QPalette::WindowText, errorColor());
    refusal_->setPalette(red);
    refusal_->hide();
    content_->addWidget(refusal_);

    back_ = textButton(u"رجوع"_s, u"backButton"_s, this);
    save_ = options_.filledSave ? filledButton(options_.saveLabel, options_.saveName, this)
                                : textButton(options_.saveLabel, options_.saveName, this);
    layout.actions->addWidget(back_);
    layout.actions->addWidget(save_);
    connect(back_, &QPushButton::clicked, this, &FormDialog::reject);
    connect(save_, &QPushButton::clicked, this, &FormDialog::save);
}

// Works once, as scroll_ is null afterwards. form_ and rows_ belong to the scroll area and are
// deleted with it, so fields must not be added through them after this call.
void FormDialog::setInstead(QWidget* content) {
    // replaceWidget() returns the old layout item, which the caller owns; the widget itself is not
    // deleted by it.
    delete content_->replaceWidget(scroll_, content);
    scroll_->hide();
    scroll_->deleteLater();
    scroll_ = nullptr;
    if (options_.formWidth > 0)
        content->setFixedWidth(options_.formWidth);
}

void FormDialog::showRefusal(const QString& text) {
    refusal_->setText(text);
    refusal_->setVisible(!text.isEmpty());
}

// Escape, the window's close and the back button all arrive here, so this one test keeps the
// dialog open during a submit.
void FormDialog::reject() {
    if (!busy_ && !saved_)
        QDialog::reject();
}

void FormDialog::setVisible(bool visible) {
    // As tall as the fields, up to what a screen leaves for a dialog; set before the first
    // show, when the fields are all there.
    if (visible && !isVisible() && scroll_) {
        // Brings the layout up to date so that sizeHint() covers the fields just added. With the
        // default limit, fields 200 tall get 200, while fields 620 tall get 480 and scroll.
        rows_->activate();
        scroll_->setMinimumHeight(qMin(form_->sizeHint().height(), options_.maxFormHeight));
    }
    QDialog::setVisible(visible);
}

void FormDialog::save() {
    if (busy_ || saved_)
        return;
    if (check_ && !check_())
        return;
    // Without a submit step there is nothing to wait for, so the form is accepted at once.
    if (!submit_) {
        saved_ = true;
        save_->setEnabled(false);
        accept();
        return;
    }
    // The step is passed as a copy, so the function and what it captured live in the coroutine's
    // frame even if the dialog is deleted meanwhile.
    submit(QPointer<FormDialog>(this), submit_);
}

// Static, with a guarded pointer, because the dialog can be destroyed while the step is awaited;
// self must be tested after the wait before it is used.
QCoro::Task<> FormDialog::submit(QPointer<FormDialog> self, std::function<QCoro::Task<>()> step) {
    self->setBusy(true);
    self->showRefusal({});
    std::exception_ptr failure;
    try {
        co_await step();
    } catch (...) {
        // Kept rather than handled here, so that success and failure both pass the test of self
        // below.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    self->setBusy(false);
    if (failure) {
        self->showRefusal(errorMessage(failure));
        co_return;
    }
    self->saved_ = true;
    // setBusy(false) has just enabled the button again, so it is disabled once more for good.
    self->save_->setEnabled(false);
    self->accept();
}

// The early return protects the saved label: a second setBusy(true) would store the already
// emptied text, and a setBusy(false) with no start would restore an empty one.
void FormDialog::setBusy(bool busy) {
    if (busy == busy_)
        return;
    busy_ = busy;
    back_->setEnabled(!busy);
    save_->setEnabled(!busy);
    // The save shows a small spinner in place of its text, at the size it had.
    if (!spinner_) {
        spinner_ = new Spinner(18, 2, options_.filledSave ? Colors::onAccent : QColor(), save_);
        spinner_->setObjectName(u"saveSpinner"_s);
    }
    if (busy) {
        saveText_ = save_->text();
        saveMinimum_ = save_->minimumSize();
        // Holds the button at its current size, which it could lose once its text is emptied.
        save_->setMinimumSize(save_->size());
        save_->setText({});
        // Keeps the button's name for screen readers while it shows no text.
        save_->setAccessibleName(saveText_);
        // Centres the spinner: a button 90 wide and a spinner 18 wide give x = 36.
        spinner_->move((save_->width() - spinner_->width()) / 2,
                       (save_->height() - spinner_->height()) / 2);
    } else {
        save_->setText(saveText_);
        save_->setMinimumSize(saveMinimum_);
        save_->setAccessibleName({});
    }
    spinner_->setVisible(busy);
    // A filled save keeps its fill, so that the white spinner shows on it.
    save_->setProperty("keepFill", busy && options_.filledSave);
    save_->update();
}

// onSaved is moved into the callback, which runModal calls with the result code; an empty function
// is skipped.
QCoro::Task<bool> runForm(FormDialog* dialog, std::function<void()> onSaved) {
    std::function<void(int)> finished = [onSaved = std::move(onSaved)](int code) {
        if (code == QDialog::Accepted && onSaved)
            onSaved();
    };
    const int code = co_await runModal(dialog, std::move(finished));
    co_return code == QDialog::Accepted;
}

} // namespace zuvo
