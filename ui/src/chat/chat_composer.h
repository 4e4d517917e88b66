#pragma once

#include "core/src/api/upload_file.h"

#include <qcoro/qcorotask.h>

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <optional>

class QHBoxLayout;
class QPlainTextEdit;
class QScrollArea;
class QToolButton;

namespace kit {
class ProviderContainer;
}

namespace zuvo {

class Spinner;

namespace chat_screens {

// A picked image as it is sent: the name with ".jpg" added unless it ends in jpg, jpeg, png or
// webp (in any case), the media type that the name says, and the bytes at most 2000 pixels
// wide, encoded again (quality 85) when they are wider or not of that type. Throws when the
// bytes are no image.
UploadFile pickedImage(const QString& name, const QByteArray& bytes);

// What one send takes from the composer.
struct Outgoing {
    QString text;
    QList<UploadFile> files;
};

// The bar under a thread: the message field (Enter asks to send, Shift+Enter starts a line, at
// most 4000 characters), the busy send button, and up to five picked images waiting as chips.
// A send takes what is there; what is typed or added while it runs stays after it.
class Composer : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMaxPending = 5;

    Composer(kit::ProviderContainer& container, QColor accent, QWidget* parent);

    // The trimmed text and the pending files for a send, marked as on their way, or none when
    // there is nothing to send or a send runs.
    std::optional<Outgoing> beginSend();
    // After a send that went through: takes away what it took.
    void clearSent();
    // The send has ended, whatever its outcome.
    void endSend();
    QCoro::Task<> pickImage();
    void removePending(int index);

    bool isSending() const { return sending_; }
    const QList<UploadFile>& pendingFiles() const { return pending_; }
    QPlainTextEdit* field() const { return field_; }
    QToolButton* sendButton() const { return sendButton_; }
    QToolButton* imageButton() const { return imageButton_; }

Q_SIGNALS:
    // The send button or Enter in the field.
    void sendAsked();
    // A pick has ended (whatever its outcome).
    void picked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static QCoro::Task<> doPick(QPointer<Composer> self);
    void showState();
    void fitField();
    void keepLength();
    void followSent(int at, int removed, int added);

    QPointer<kit::ProviderContainer> container_;
    QColor accent_;
    QList<UploadFile> pending_;
    bool sending_ = false;
    bool picking_ = false;
    // While a send runs: where the text it took stands now (moved by edits before it; an edit
    // inside it makes it the user's again, so nothing is cleared) and how many of the pending
    // files, from the first, it took.
    int sentFrom_ = -1;
    int sentTo_ = -1;
    qsizetype sentFiles_ = 0;
    // The last edit of the field, for the length cut.
    int editAt_ = 0;
    int editAdded_ = 0;

    QScrollArea* strip_;
    QHBoxLayout* chips_;
    QToolButton* imageButton_;
    QPlainTextEdit* field_;
    QToolButton* sendButton_;
    Spinner* sendSpinner_;
};

} // namespace chat_screens

} // namespace zuvo
