/*
 * Runs the message list and keeps live widgets over the places that the bubble delegate reports
 * for images and files. Changes to the model, the geometry or the scroll position all lead to
 * schedulePlacing(), which gathers them into one later run of placeImages(). That run reuses
 * widgets by attachment key, creates the missing ones and deletes those out of view. The same
 * placed chips serve keyboard focus and the opening of links. A double click lays one selectable
 * editor over a message, which closes when rows change, it loses focus or Escape is pressed.
 */
#include "ui/src/chat/chat_thread_view.h"

#include "kit/async/detach.h"
#include "kit/state/provider_container.h"
#include "ui/src/common/zuvo_style.h"
#include "ui/src/provider_orders/auth_file_tile.h"
#include "ui/src/provider_orders/auth_image.h"

#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QTextDocument>
#include <QtWidgets/QPlainTextEdit>

using namespace Qt::StringLiterals;

namespace zuvo::chat_screens {

ThreadView::ThreadView(kit::ProviderContainer& container, QWidget* parent)
    : RecordListView(parent), container_(&container) {
    setObjectName(u"messageList"_s);
    setKeepsEnd(true);
    viewport()->setCursor(Qt::ArrowCursor);
}

// Call this after setModel(): the connections go to the model set at this moment, and one set
// later would not be heard. The view does not take ownership of the delegate, as is usual in Qt.
void ThreadView::setBubbles(BubbleDelegate* delegate) {
    bubbles_ = delegate;
    setItemDelegate(delegate);
    // Rows that move take the place of the text the selectable copy stands over.
    for (auto change : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(model(), change, this, &ThreadView::closeSelectable);
    // Connected apart from the loop above, because modelReset has no arguments and so another type
    // than the two row signals.
    connect(model(), &QAbstractItemModel::modelReset, this, &ThreadView::closeSelectable);
    connect(model(), &QAbstractItemModel::modelReset, this, &ThreadView::schedulePlacing);
    connect(model(), &QAbstractItemModel::rowsInserted, this, &ThreadView::schedulePlacing);
    connect(model(), &QAbstractItemModel::rowsRemoved, this, &ThreadView::schedulePlacing);
    connect(model(), &QAbstractItemModel::dataChanged, this, &ThreadView::schedulePlacing);
}

// Keeps beginLayout() and endLayout() paired around every layout of the base class. Before
// setBubbles() there is no delegate, and the base layout runs alone.
void ThreadView::doItemsLayout() {
    if (bubbles_)
        bubbles_->beginLayout();
    RecordListView::doItemsLayout();
    if (bubbles_)
        bubbles_->endLayout();
}

void ThreadView::updateGeometries() {
    // The base class goes first, so that the placing reads row positions from the new geometry.
    RecordListView::updateGeometries();
    schedulePlacing();
}

void ThreadView::scrollContentsBy(int dx, int dy) {
    // The image widgets are children of the viewport and scroll with it.
    RecordListView::scrollContentsBy(dx, dy);
    // Scrolling moves the widgets already placed, but rows coming into view have none yet, and
    // those of rows gone out of view must be removed.
    schedulePlacing();
}

void ThreadView::keyPressEvent(QKeyEvent* event) {
    // The key counts as handled even if the current message has no text; the clipboard then keeps
    // what it had.
    if (event->matches(QKeySequence::Copy) && currentIndex().isValid()) {
        const auto* m = static_cast<const MessageModel*>(model());
        const ChatMessage& message = m->record(currentIndex());
        if (message.hasText())
            QGuiApplication::clipboard()->setText(*message.body);
        event->accept();
        return;
    }
    RecordListView::keyPressEvent(event);
}

void ThreadView::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const QModelIndex index = indexAt(at);
    // Stays an empty rectangle without a row or a delegate. It contains no point, so the click
    // goes to the base class.
    const QRect text =
        index.isValid() && bubbles_ ? bubbles_->textRect(index, visualRect(index)) : QRect();
    if (!text.contains(at)) {
        RecordListView::mouseDoubleClickEvent(event);
        return;
    }
    // Only one editor is open at a time.
    closeSelectable();
    const auto* m = static_cast<const MessageModel*>(model());
    // As a child of the viewport it shares the coordinates of visualRect() and moves along when
    // the list scrolls.
    auto* edit = new QPlainTextEdit(viewport());
    edit->setObjectName(u"selectableText"_s);
    edit->setReadOnly(true);
    edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    edit->setFrameShape(QFrame::NoFrame);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setBareTextArea(edit);
    edit->setFont(bodyFont(font()));
    // A text document has a margin by default, which would shift the text away from the place of
    // the text beneath.
    edit->document()->setDocumentMargin(0);
    QTextOption option = edit->document()->defaultTextOption();
    option.setTextDirection(Qt::RightToLeft);
    // Under a right-to-left direction the leading edge is the right one, so lines start there.
    option.setAlignment(Qt::AlignLeading);
    edit->document()->setDefaultTextOption(option);
    // The body is read without a check, so textRect() must be empty for a message that has none.
    edit->setPlainText(*m->record(index).body);
    edit->setGeometry(text.adjusted(0, 0, 0, 4));
    edit->installEventFilter(this);
    edit->show();
    edit->setFocus(Qt::MouseFocusReason);
    // Assigned last: eventFilter() compares against this pointer, so events from setting up the
    // editor do not close it.
    selectable_ = edit;
    event->accept();
}

bool ThreadView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == selectable_ && event->type() == QEvent::FocusOut)
        closeSelectable();
    else if (watched == selectable_ && event->type() == QEvent::KeyPress &&
             static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
        closeSelectable();
    // The event still travels on to the editor after a close, which is possible because
    // closeSelectable() only schedules the deletion.
    return RecordListView::eventFilter(watched, event);
}

QPlainTextEdit* ThreadView::selectable() const {
    return selectable_.data();
}

void ThreadView::closeSelectable() {
    // Often called from within the editor's own event handling, where deleting it at once would
    // pull it away from under Qt. The pointer is cleared right away, so a second call does nothing
    // and late events of the old editor are ignored.
    if (selectable_)
        selectable_->deleteLater();
    selectable_ = nullptr;
}

void ThreadView::schedulePlacing() {
    // Several changes in one turn of the event loop, such as a reset followed by new geometry,
    // cost a single run.
    if (placing_)
        return;
    placing_ = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the run, so that a change caused by the placing itself can schedule
        // another.
        placing_ = false;
        placeImages();
    });
}

void ThreadView::placeImages() {
    if (!bubbles_ || !model() || !container_ || container_->isDisposed())
        return;
    // Widgets still needed move from images_ and chips_ into these two. Whatever is left in the
    // old maps at the end is out of view.
    QHash<AttachmentKey, QPointer<AuthImage>> kept;
    QHash<AttachmentKey, QPointer<FileChip>> keptChips;
    const QRect shown = viewport()->rect();
    // Starts at the row on the top edge instead of walking the whole thread. If that point hits no
    // row, the walk starts at row 0 and skips what lies above the view. With an empty model the
    // loop does not run and all widgets are removed.
    QModelIndex index = indexAt({shown.center().x(), shown.top()});
    if (!index.isValid() && model()->rowCount() > 0)
        index = model()->index(0, 0);
    for (int row = index.row(); index.isValid() && row < model()->rowCount(); ++row) {
        const QModelIndex at = model()->index(row, 0);
        const QRect rect = visualRect(at);
        // Rows run downwards, so nothing after this one can be in view.
        if (rect.top() > shown.bottom())
            break;
        if (rect.bottom() < shown.top())
            continue;
        for (const AttachmentPlace& square : bubbles_->imageSquares(at, rect)) {
            // take() yields null for an unknown key, and the QPointer is null as well if the
            // widget was deleted elsewhere; both lead to a new image.
            QPointer<AuthImage> image = images_.take(square.key);
            if (!image)
                image = new AuthImage(*container_, square.attachment.id, BubbleDelegate::kImageSide,
                                      viewport());
            image->move(square.rect.topLeft());
            image->show();
            kept.insert(square.key, image);
        }
        for (const AttachmentPlace& place : bubbles_->fileChips(at, rect)) {
            QPointer<FileChip> chip = chips_.take(place.key);
            const QString name = attachmentName(place.attachment);
            // A chip's text is fixed when it is made, so a changed file name under the same key
            // needs a new chip.
            if (chip && chip->text() != name) {
                delete chip.data();
                chip = nullptr;
            }
            if (!chip) {
                chip = new FileChip(name, viewport());
                // Copied for the closure, since place exists only during this pass.
                const qint64 id = place.attachment.id;
                connect(chip, &FileChip::clicked, this, [this, id] { open(id); });
            }
            // A file without an id has no link to open.
            chip->setEnabled(place.attachment.id != 0);
            chip->setGeometry(place.rect);
            chip->show();
            keptChips.insert(place.key, chip);
        }
    }
    // Images out of view go; their loader keeps what it fetched.
    for (const QPointer<AuthImage>& gone : std::as_const(images_))
        delete gone.data();
    images_ = std::move(kept);
    for (const QPointer<FileChip>& gone : std::as_const(chips_)) {
        // If the chip to be deleted holds the focus, the list takes it first, so that the keyboard
        // user stays here and does not end up at whichever widget Qt picks.
        if (gone && window()->focusWidget() == gone)
            setFocus(Qt::OtherFocusReason);
        delete gone.data();
    }
    chips_ = std::move(keptChips);
}

QList<FileChip*> ThreadView::currentChips() const {
    QList<FileChip*> chips;
    const QModelIndex current = currentIndex();
    if (!bubbles_ || !current.isValid())
        return chips;
    // The delegate gives the order, and chips_ tells which are really placed. Files out of view
    // and disabled chips are left out, so Tab does not stop on them.
    for (const AttachmentPlace& place : bubbles_->fileChips(current, visualRect(current)))
        if (FileChip* chip = chips_.value(place.key); chip && chip->isEnabled())
            chips.append(chip);
    return chips;
}

bool ThreadView::focusNextPrevChild(bool next) {
    // Tab goes from the current row to its chips and from chip to chip, then on out of the
    // list; Shift+Tab goes back from chip to chip and to the row.
    if (!isVisible())
        return RecordListView::focusNextPrevChild(next);
    const QList<FileChip*> chips = currentChips();
    // The window's focus child, also while another window is active.
    QWidget* focus = window()->focusWidget();
    auto* focused = qobject_cast<FileChip*>(focus);
    // Remains -1 for a chip that does not belong to the current row.
    const qsizetype at = focused ? chips.indexOf(focused) : -1;
    if (focused && focused->parentWidget() == viewport()) {
        // With three chips and the focus on the second, at is 1: Tab goes to 2, the third chip.
        // From there Tab gives 3, past the end. Shift+Tab on the first gives -1, which leads back
        // to the row.
        const qsizetype to = at + (next ? 1 : -1);
        if (at >= 0 && to >= 0 && to < chips.size()) {
            chips[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
        // The list takes the focus before the base class looks for the next widget, so that the
        // search starts from the list and not from a chip inside it. Going backwards stops here,
        // on the row.
        setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        if (!next)
            return true;
    } else if (next && focus == this && !chips.isEmpty()) {
        chips.first()->setFocus(Qt::TabFocusReason);
        return true;
    }
    return RecordListView::focusNextPrevChild(next);
}

void ThreadView::open(qint64 attachmentId) {
    // One link at a time for a file: a double press opens it once.
    if (opening_.contains(attachmentId))
        return;
    // Stays in the set until doOpen() finishes, so presses in between are ignored; other files can
    // still be opened.
    opening_.insert(attachmentId);
    kit::detach(doOpen(this, attachmentId));
}

QCoro::Task<> ThreadView::doOpen(QPointer<ThreadView> self, qint64 attachmentId) {
    co_await openAttachmentLink(self.data(), self->container_, attachmentId);
    // The view may have been deleted during the wait, and its set with it.
    if (!self)
        co_return;
    // Removed before the signal, so that whoever handles it finds the file free to be opened
    // again.
    self->opening_.remove(attachmentId);
    Q_EMIT self->fileHandled(attachmentId);
}

} // namespace zuvo::chat_screens
