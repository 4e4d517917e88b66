#pragma once

#include "core/src/models/chat_message.h"
#include "ui/src/common/record_list.h"

#include <QtCore/QHash>
#include <QtGui/QColor>
#include <QtWidgets/QAbstractButton>

#include <limits>
#include <optional>

namespace zuvo::chat_screens {

// The id of the row "رسائل أقدم" at the top of a thread with older messages.
inline constexpr qint64 kOlderRow = std::numeric_limits<qint64>::min();

using MessageModel = RecordListModel<ChatMessage>;

// The font of a message's text, from the view's.
QFont bodyFont(QFont font);
// The name a file attachment shows, "ملف" without one.
QString attachmentName(const ChatAttachment& attachment);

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

} // namespace zuvo::chat_screens
