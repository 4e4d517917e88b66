/*
 * Builds two modal questions as coroutines: a plain confirmation and a request for a reason. Both
 * lay out a title, content and a row of buttons, then wait in runModal for the result code, where
 * only QDialog::Accepted counts as a yes. The reason dialog limits its own text while it is
 * edited, and its text is copied out by a callback given to runModal.
 */
#include "ui/src/common/dialogs.h"

#include "ui/src/common/form_kit.h"
#include "ui/src/common/modal.h"
#include "ui/src/common/zuvo_style.h"

#include <QtGui/QTextCursor>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace zuvo {

namespace {

// Counted in UTF-16 units, as QString::size() counts, so a character outside the basic plane takes
// two.
constexpr int kReasonMaxLength = 300;

void drawInRed(QPushButton* button) {
    setButtonAccent(button, errorColor());
}

QPushButton* backButton(QDialog* dialog) {
    return textButton(QStringLiteral(u"رجوع"), QStringLiteral(u"backButton"), dialog);
}

// Leaving it takes "رجوع": Escape and the window's close are ignored.
class ReasonDialog : public QDialog {
public:
    ReasonDialog(QWidget* parent, const QString& confirmLabel, const QString& hint,
                 const QString& title, bool requiredReason)
        : QDialog(parent), requiredReason_(requiredReason) {
        // Replaces the default window hints with a title bar alone, so that no close button is
        // asked for.
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        const DialogLayout layout = layOutDialog(this, title);

        field_ = new QPlainTextEdit(this);
        field_->setObjectName(QStringLiteral(u"reason"));
        field_->setPlaceholderText(hint);
        // Tab moves on to the buttons instead of typing a tab into the reason.
        field_->setTabChangesFocus(true);
        fitToLines(field_, 2);
        layout.content->addWidget(field_);

        auto* below = new QHBoxLayout;
        error_ = new ErrorLine(QStringLiteral(u"message"), this);
        below->addWidget(error_, 1);
        counter_ = mutedText({}, QStringLiteral(u"counter"), this, 0);
        counter_->setWordWrap(false);
        below->addWidget(counter_, 0, Qt::AlignTop);
        layout.content->addLayout(below);

        auto* back = backButton(this);
        auto* confirm = textButton(confirmLabel, QStringLiteral(u"confirmButton"), this);
        drawInRed(confirm);
        layout.actions->addWidget(back);
        layout.actions->addWidget(confirm);

        connect(field_, &QPlainTextEdit::textChanged, this, &ReasonDialog::onEdited);
        // Calls done() directly, because reject() does nothing in this class and would leave the
        // dialog open.
        connect(back, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
        connect(confirm, &QPushButton::clicked, this, &ReasonDialog::confirm);
        // Run once by hand so that the counter reads 0/300 before anything is typed.
        onEdited();
        field_->setFocus();
    }

    // QDialog sends both Escape and the window's close through reject(), so an empty override
    // blocks both.
    void reject() override {}

    QString text() const { return field_->toPlainText(); }

private:
    // Cuts whatever passes the limit, pasted text included, then updates the counter and clears
    // the error of an earlier confirm.
    void onEdited() {
        QString text = field_->toPlainText();
        if (text.size() > kReasonMaxLength) {
            qsizetype keep = kReasonMaxLength;
            // Never splits a surrogate pair: if units 300 and 301 form one emoji, at(299) is its
            // first half, so 299 units are kept and the counter ends at 299/300.
            if (text.at(keep - 1).isHighSurrogate())
                --keep;
            QTextCursor cursor(field_->document());
            cursor.setPosition(int(keep));
            cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            return; // the removal comes back here through textChanged
        }
        counter_->setText(QStringLiteral(u"%1/%2").arg(text.size()).arg(kReasonMaxLength));
        error_->showText({});
    }

    // Without requiredReason even an empty text is accepted. With it the trimmed length decides,
    // so " ab " counts as 2 and is refused.
    void confirm() {
        if (requiredReason_ && field_->toPlainText().trimmed().size() < 3) {
            error_->showText(QStringLiteral(u"اكتب السبب (٣ حروف على الأقل)."));
            return;
        }
        done(QDialog::Accepted);
    }

    bool requiredReason_;
    QPlainTextEdit* field_;
    ErrorLine* error_;
    QLabel* counter_;
};

} // namespace

// The strings are taken by value because the coroutine may outlive the caller's arguments; context
// is used only before the wait.
QCoro::Task<bool> confirmDialog(QWidget* context, QString message, QString confirmLabel,
                                QString title, bool danger, OutsideClick outside) {
    auto* dialog = new QDialog(context);
    const DialogLayout layout = layOutDialog(dialog, title);
    QLabel* text = textLabel(message, QStringLiteral(u"message"), dialog);
    layout.content->addWidget(text);

    auto* back = backButton(dialog);
    auto* confirm = textButton(confirmLabel, QStringLiteral(u"confirmButton"), dialog);
    if (danger)
        drawInRed(confirm);
    layout.actions->addWidget(back);
    layout.actions->addWidget(confirm);
    QObject::connect(back, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(confirm, &QPushButton::clicked, dialog, &QDialog::accept);

    const int result = co_await runModal(dialog, {}, outside);
    co_return result == QDialog::Accepted;
}

QCoro::Task<std::optional<QString>> askForReason(QWidget* context, QString confirmLabel,
                                                 QString hint, QString title, bool requiredReason) {
    auto* dialog = new ReasonDialog(context, confirmLabel, hint, title, requiredReason);
    std::optional<QString> reason;
    // The reference to reason stays valid because it lives in this coroutine's frame, which is
    // kept during the wait. On any other result reason stays absent, which differs from an
    // accepted empty text.
    const auto read = [dialog, &reason](int result) {
        if (result == QDialog::Accepted)
            reason = dialog->text();
    };
    co_await runModal(dialog, read);
    co_return reason;
}

} // namespace zuvo
