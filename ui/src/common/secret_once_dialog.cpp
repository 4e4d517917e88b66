#include "ui/src/common/secret_once_dialog.h"

#include "ui/src/common/form_kit.h"
#include "ui/src/common/message_bar.h"
#include "ui/src/common/modal.h"

#include <QtGui/QClipboard>
#include <QtGui/QCloseEvent>
#include <QtGui/QFontDatabase>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace zuvo {

using namespace Qt::Literals::StringLiterals;

SecretOnceDialog::SecretOnceDialog(const QString& title, const QString& secret, QWidget* parent,
                                   const QString& note, const QString& doneLabel)
    : QDialog(parent) {
    setObjectName(u"secretOnceDialog"_s);
    setModal(true);
    // No close button in the title bar: leaving is a decision, taken with the done button.
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) &
                   ~Qt::WindowCloseButtonHint & ~Qt::WindowContextHelpButtonHint);
    const DialogLayout layout = layOutDialog(this, title);
    content_ = layout.content;
    layout.content->addWidget(textLabel(note, u"secretNote"_s, this));

    // Not wrapped in isolates: what is selected and copied is the secret itself.
    secret_ = new QLabel(this);
    secret_->setObjectName(u"secretText"_s);
    secret_->setTextFormat(Qt::PlainText);
    // Named by the title, not by its text, and before the text comes: Qt's accessibility
    // logging writes every name it caches, and the secret must reach no log.
    secret_->setAccessibleName(title);
    secret_->setText(secret);
    secret_->setLayoutDirection(Qt::LeftToRight);
    secret_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    secret_->setWordWrap(true);
    secret_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    secret_->setFocusPolicy(Qt::StrongFocus);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(14);
    secret_->setFont(mono);
    layout.content->addWidget(secret_);

    QPushButton* copy = textButton(u"نسخ"_s, u"secretCopy"_s, this, u"content_copy"_s);
    copy_ = copy;
    QPushButton* done = filledButton(doneLabel, u"secretDone"_s, this);
    layout.actions->addWidget(copy);
    layout.actions->addWidget(done);
    connect(copy, &QPushButton::clicked, this, [this] {
        QGuiApplication::clipboard()->setText(secret_->text());
        showInfo(this, u"نُسخ."_s);
    });
    connect(done, &QPushButton::clicked, this, [this] {
        // Gone from the dialog at once, not only when it is deleted later.
        secret_->clear();
        closing_ = true;
        accept();
    });
}

void SecretOnceDialog::addDetail(const QString& caption, const QString& text,
                                 const QString& objectName) {
    content_->addWidget(textLabel(caption, objectName + u"Caption"_s, this));
    auto* detail = new QLabel(this);
    detail->setObjectName(objectName);
    detail->setTextFormat(Qt::PlainText);
    detail->setText(text);
    detail->setLayoutDirection(Qt::LeftToRight);
    detail->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    detail->setWordWrap(true);
    detail->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    content_->addWidget(detail);
}

void SecretOnceDialog::setCopyLabel(const QString& label) {
    copy_->setText(label);
}

void SecretOnceDialog::reject() {
    // Escape (and anything else that would cancel) leaves the secret on screen.
}

void SecretOnceDialog::closeEvent(QCloseEvent* event) {
    if (closing_)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

QCoro::Task<> showSecretOnce(QWidget* context, QString title, QString secret, QString note,
                             QString doneLabel) {
    auto* dialog =
        new SecretOnceDialog(title, secret, context ? context->window() : nullptr, note, doneLabel);
    secret.clear();
    co_await runModal(dialog);
}

} // namespace zuvo
