#pragma once

#include "ui/src/chat/chat_bubble_delegate.h"

#include <qcoro/qcorotask.h>

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QSet>

class QPlainTextEdit;

namespace kit {
class ProviderContainer;
}

namespace zuvo {

class AuthImage;

namespace chat_screens {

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

} // namespace zuvo
