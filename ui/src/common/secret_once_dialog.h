#pragma once

#include <qcoro/qcorotask.h>

#include <QtCore/QString>
#include <QtWidgets/QDialog>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace zuvo {

// A secret that the server issues once (an API key, a signing secret): the title, the note, and
// the secret as selectable left-to-right monospace text. "نسخ" ("secretCopy") puts the secret on
// the clipboard and shows "نُسخ." on the dialog, which stays open; only the done button
// ("secretDone") closes it: Escape, the window's close and a click outside do nothing. The
// secret lives only in the dialog (and the clipboard once copied); it is never stored or logged.
class SecretOnceDialog : public QDialog {
    Q_OBJECT

public:
    SecretOnceDialog(const QString& title, const QString& secret, QWidget* parent,
                     const QString& note = defaultNote(), const QString& doneLabel = doneText());

    static QString defaultNote() { return QStringLiteral(u"انسخه واحفظه الآن. لن يظهر مرة أخرى."); }
    static QString doneText() { return QStringLiteral(u"حفظته"); }

    void reject() override;

    // A further line under the secret: its caption and a selectable left-to-right text, which
    // the copy button does not take.
    void addDetail(const QString& caption, const QString& text, const QString& objectName);
    void setCopyLabel(const QString& label);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* secret_;
    QVBoxLayout* content_;
    QPushButton* copy_;
    bool closing_ = false;
};

// Shows the secret above context's window and ends when the user closes it (or context goes).
QCoro::Task<> showSecretOnce(QWidget* context, QString title, QString secret,
                             QString note = SecretOnceDialog::defaultNote(),
                             QString doneLabel = SecretOnceDialog::doneText());

} // namespace zuvo
