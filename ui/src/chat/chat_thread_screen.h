#pragma once

#include "core/src/api/upload_file.h"
#include "core/src/models/chat_message.h"
#include "core/src/realtime/realtime_stream.h"
#include "ui/src/common/record_list.h"
#include "ui/src/common/screen_page.h"

#include <qcoro/qcorotask.h>

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtGui/QColor>
#include <QtWidgets/QAbstractButton>

#include <exception>
#include <limits>
#include <memory>
#include <optional>

class QHBoxLayout;
class QPlainTextEdit;
class QScrollArea;
class QStackedWidget;
class QTimer;
class QToolButton;

namespace kit {
class ProviderContainer;
}

namespace zuvo {

class AuthImage;
class ChatRepository;
class RealtimeClient;
class Spinner;

namespace chat_screens {

// A picked image as it is sent: the name with ".jpg" added unless it ends in jpg, jpeg, png or
// webp (in any case), the media type that the name says, and the bytes at most 2000 pixels
// wide, encoded again (quality 85) when they are wider or not of that type. Throws when the
// bytes are no image.
UploadFile pickedImage(const QString& name, const QByteArray& bytes);

// The id of the row "رسائل أقدم" at the top of a thread with older messages.
inline constexpr qint64 kOlderRow = std::numeric_limits<qint64>::min();

using MessageModel = RecordListModel<ChatMessage>;
MessageModel* messageModel(QObject* parent);

// Which attachment a widget over a bubble stands for: its id, or, for one without an id, its
// row and place in the message, so that two of them never share a widget.
struct AttachmentKey {
    qint64 id = 0;
    int row = -1;
    int index = -1;

    static AttachmentKey of(const ChatAttachment& attachment, int row, int index);
    bool operator==(const AttachmentKey&) const = default;
};
size_t qHash(const AttachmentKey& key, size_t seed = 0);

// Where an attachment stands in a bubble, in view coordinates.
struct AttachmentPlace {
    AttachmentKey key;
    ChatAttachment attachment;
    QRect rect;
};

// The button over a file chip that a bubble paints: reached with Tab from its message's row,
// pressed with Space or Enter, named as the chip reads; the chip itself stays painted below.
class FileChip : public QAbstractButton {
    Q_OBJECT

public:
    FileChip(const QString& name, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// Paints a message as a bubble: the facility's own at the start side on the accent at 16 %,
// the patient's at the end side on the neutral surface; attachments (image squares, file
// chips), the text and the time. The images themselves are AuthImage widgets that ThreadView
// puts over the squares in view. Bubble sizes are kept per message and width.
class BubbleDelegate : public RecordDelegate {
    Q_OBJECT

public:
    static constexpr int kImageSide = 160;

    BubbleDelegate(RecordListView* view, QColor accent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    // Where the message's text stands in the row, in view coordinates; empty without text.
    QRect textRect(const QModelIndex& index, const QRect& row) const;
    // The squares of the message's image attachments and its file chips, in view coordinates.
    QList<AttachmentPlace> imageSquares(const QModelIndex& index, const QRect& row) const;
    QList<AttachmentPlace> fileChips(const QModelIndex& index, const QRect& row) const;
    // Forgets the measured bubbles (their content changed).
    void forget() {
        bubbles_.clear();
        idless_.clear();
    }
    // A layout of the rows runs between these: it asks for the estimate of every row far from
    // the view, all at the font and the width it started with.
    void beginLayout() const;
    void endLayout() const { laying_ = false; }

protected:
    int cardHeight(const QModelIndex& index, int width) const override;
    // The height from the text's length and the attachments, or the measured one when known.
    std::optional<int> estimatedCardHeight(const QModelIndex& index, int width) const override;
    void paintCard(QPainter*, const QRect&, const QModelIndex&,
                   const QStyleOptionViewItem&) const override {}

private:
    struct Bubble {
        int maxWidth = 0; // measured for
        QSize size;       // the whole bubble
        int textHeight = 0;
    };
    const Bubble& bubble(const ChatMessage& message) const;
    int maxBubbleWidth() const;
    QRect bubbleRect(const ChatMessage& message, const QRect& row, const QModelIndex& index) const;
    QList<AttachmentPlace> attachments(const QModelIndex& index, const QRect& row,
                                       bool images) const;

    // What the estimate of a bubble needs, for the font and the bubble width of the moment.
    struct Metrics {
        int maxWidth = -1;
        QFont font;
        int lineHeight = 0;
        double charWidth = 0; // the average advance of a letter of the body font
        int timeHeight = 0;
    };
    const Metrics& metrics() const;

    QColor accent_;
    mutable Metrics metrics_;
    mutable bool laying_ = false;
    mutable QHash<qint64, Bubble> bubbles_;
    // Messages without an id, by what sizes them.
    mutable QHash<QString, Bubble> idless_;
};

// The messages of a thread from the oldest at the top to the newest at the bottom, kept at the
// bottom while the user is there. Puts an AuthImage over each image square in view, so that
// only the images in view are fetched, and a FileChip over each file chip in view, which opens
// the file's link; Tab on the current row goes to its chips, one after the other. A double click on
// a message's text puts a read-only text over it, in which the text can be selected and copied;
// Ctrl+C copies the text of the current message.
class ThreadView : public RecordListView {
    Q_OBJECT

public:
    ThreadView(kit::ProviderContainer& container, QWidget* parent = nullptr);

    void setBubbles(BubbleDelegate* delegate);
    // The image widgets and the file chips in place now.
    const QHash<AttachmentKey, QPointer<AuthImage>>& images() const { return images_; }
    const QHash<AttachmentKey, QPointer<FileChip>>& chips() const { return chips_; }
    // The selectable text open now, if any.
    QPlainTextEdit* selectable() const;
    void doItemsLayout() override;

Q_SIGNALS:
    // The link of a file chip was asked for and opened, or its failure shown.
    void fileHandled(qint64 attachmentId);

protected:
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void closeSelectable();
    void schedulePlacing();
    void placeImages();
    // The chips of the current row in view, in the message's order.
    QList<FileChip*> currentChips() const;
    void open(qint64 attachmentId);
    static QCoro::Task<> doOpen(QPointer<ThreadView> self, qint64 attachmentId);

    QPointer<kit::ProviderContainer> container_;
    BubbleDelegate* bubbles_ = nullptr;
    QHash<AttachmentKey, QPointer<AuthImage>> images_;
    QHash<AttachmentKey, QPointer<FileChip>> chips_;
    QSet<qint64> opening_;
    QPointer<QPlainTextEdit> selectable_;
    bool placing_ = false;
};

} // namespace chat_screens

// One conversation: the messages in bubbles, newest at the bottom, older pages on request, and
// the composer for text and up to five images. Reloads the newest page on every "message.sent"
// of the conversation's realtime channel, and every 6 seconds while realtime has no connection.
class ChatThreadScreen : public ScreenPage {
    Q_OBJECT

public:
    static constexpr int kMaxPending = 5;
    static constexpr int kPageSize = 50;

    ChatThreadScreen(kit::ProviderContainer& container, std::shared_ptr<ChatRepository> repository,
                     qint64 conversationId, const QString& title, QColor accent,
                     const kit::PageContext& page, QWidget* parent = nullptr);
    ~ChatThreadScreen() override;

    QCoro::Task<> refresh();
    QCoro::Task<> loadOlder();
    // Sends the text and the files in the composer; on success clears what it sent, and keeps
    // what was typed or added while it was on its way.
    QCoro::Task<> send();
    QCoro::Task<> pickImage();
    void removePending(int index);

    // Newest first.
    const QList<ChatMessage>& messages() const { return messages_; }
    bool isLoaded() const { return loaded_; }
    bool hasOlder() const { return hasOlder_; }
    bool isSending() const { return sending_; }
    const QList<UploadFile>& pendingFiles() const { return pending_; }

    chat_screens::ThreadView* listView() const { return list_; }
    chat_screens::MessageModel* model() const { return model_; }
    QPlainTextEdit* textField() const { return field_; }
    QToolButton* sendButton() const { return sendButton_; }
    QToolButton* imageButton() const { return imageButton_; }
    QTimer* pollTimer() const { return poll_; }
    // The conversation's channel is subscribed, so the poll waits.
    bool isLive() const { return subscription_.isLive(); }

Q_SIGNALS:
    // A refresh, an older page or a send has ended (whatever its outcome).
    void settled();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static QCoro::Task<> doRefresh(QPointer<ChatThreadScreen> self,
                                   std::shared_ptr<ChatRepository> repository, qint64 id);
    static QCoro::Task<> doLoadOlder(QPointer<ChatThreadScreen> self,
                                     std::shared_ptr<ChatRepository> repository, qint64 id,
                                     qint64 before);
    static QCoro::Task<> doSend(QPointer<ChatThreadScreen> self,
                                std::shared_ptr<ChatRepository> repository, qint64 id, QString text,
                                QList<UploadFile> files);
    static QCoro::Task<> doPick(QPointer<ChatThreadScreen> self);
    QWidget* buildComposer();
    void updateComposer();
    void showRows();
    void showRows(const QList<ChatMessage>& newestFirst, bool older);
    // The newest messages of a long thread shown while the rest of its first load arrives.
    void showNewest(const QList<ChatMessage>& newest);
    // The message the reader is on: the first one at the top of the view.
    QModelIndex readerRow() const;
    void present();
    void fitField();
    void keepLength();
    void followSent(int at, int removed, int added);
    void clearSent();

    QPointer<kit::ProviderContainer> container_;
    std::shared_ptr<ChatRepository> repository_;
    qint64 conversationId_;
    QColor accent_;
    QList<ChatMessage> messages_;
    QList<UploadFile> pending_;
    bool loaded_ = false;
    bool hasOlder_ = false;
    bool sending_ = false;
    bool loadingOlder_ = false;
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
    std::exception_ptr error_;
    std::shared_ptr<RealtimeClient> realtime_;
    RealtimeSubscription subscription_;
    QTimer* poll_;

    QStackedWidget* stack_;
    QWidget* spinner_;
    QWidget* errorHolder_;
    QWidget* empty_;
    chat_screens::ThreadView* list_;
    chat_screens::MessageModel* model_;
    QScrollArea* strip_;
    QHBoxLayout* chips_;
    QToolButton* imageButton_;
    QPlainTextEdit* field_;
    QToolButton* sendButton_;
    Spinner* sendSpinner_;
};

// The thread of one conversation on the facility's chat repository.
class FacilityChatPage : public QWidget {
    Q_OBJECT

public:
    FacilityChatPage(kit::ProviderContainer& container, qint64 facilityId, qint64 conversationId,
                     const QString& title, QColor accent, const kit::PageContext& page,
                     QWidget* parent = nullptr);

    ChatThreadScreen* screen() const { return screen_; }

private:
    ChatThreadScreen* screen_;
};

} // namespace zuvo
