/*
 * Collects a message's text and picked images and hands them to a caller that does the sending.
 * The caller hears sendAsked, takes the content with beginSend, calls clearSent if the send went
 * through, and then endSend, which resets the marks that clearSent works from. The field stays
 * editable during a send, so edits pass through followSent to keep track of the text that was
 * taken. A pick runs as a coroutine that adds to the same pending list, and showState rebuilds the
 * chips and buttons from that list and the two busy flags.
 */
#include "ui/src/chat/chat_composer.h"

#include "core/src/theme/colors.h"
#include "kit/async/detach.h"
#include "kit/platform/file_picker.h"
#include "kit/platform/image_read.h"
#include "kit/state/provider_container.h"
#include "ui/src/common/async_view.h"
#include "ui/src/common/file_picker_provider.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/icons.h"
#include "ui/src/common/ltr.h"
#include "ui/src/common/message_bar.h"
#include "ui/src/common/zuvo_style.h"

#include <QtCore/QBuffer>
#include <QtCore/QRegularExpression>
#include <QtGui/QImageWriter>
#include <QtGui/QKeyEvent>
#include <QtGui/QTextDocument>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace zuvo::chat_screens {

namespace {

constexpr int kMaxWidth = 2000;
constexpr int kMaxLength = 4000;

} // namespace

// The name decides the format and the bytes must follow it: "cat.gif" becomes "cat.gif.jpg", so
// its GIF data is encoded again as JPEG. A file that has the right format and width keeps its
// original bytes.
UploadFile pickedImage(const QString& picked, const QByteArray& bytes) {
    QString name = kit::fileNameOf(picked);
    static const QRegularExpression known(u"\\.(jpe?g|png|webp)$"_s,
                                          QRegularExpression::CaseInsensitiveOption);
    if (!known.match(name).hasMatch())
        name += u".jpg"_s;
    const QString lower = name.toLower();
    const QByteArray format = lower.endsWith(u".png"_s)    ? QByteArrayLiteral("png")
                              : lower.endsWith(u".webp"_s) ? QByteArrayLiteral("webp")
                                                           : QByteArrayLiteral("jpeg");
    kit::ReadImage read = kit::readWholeImage(bytes);
    const QByteArray actual = read.format;
    QImage image = std::move(read.image);
    if (image.isNull())
        throw std::runtime_error("the picked file is no image");
    QByteArray sent = bytes;
    if (image.width() > kMaxWidth || actual != format) {
        // The proportions are kept: 4000 by 3000 becomes 2000 by 1500. A narrower image comes here
        // only for its format and keeps its size.
        if (image.width() > kMaxWidth)
            image = image.scaledToWidth(kMaxWidth, Qt::SmoothTransformation);
        QBuffer target(&sent);
        // The buffer writes into sent, which still holds the picked bytes; without clearing, their
        // tail could remain behind a shorter encoding.
        sent.clear();
        target.open(QIODevice::WriteOnly);
        QImageWriter writer(&target, format);
        writer.setQuality(85);
        if (!writer.write(image))
            throw std::runtime_error("the picked image cannot be encoded");
    }
    return UploadFile{name, sent, u"image/"_s + QString::fromLatin1(format)};
}

Composer::Composer(kit::ProviderContainer& container, QColor accent, QWidget* parent)
    : QWidget(parent), container_(&container), accent_(accent) {
    setObjectName(u"chatComposer"_s);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 4, 8, 8);
    column->setSpacing(4);

    strip_ = new QScrollArea(this);
    strip_->setObjectName(u"pendingFiles"_s);
    strip_->setFixedHeight(44);
    strip_->setFrameShape(QFrame::NoFrame);
    strip_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip_->setWidgetResizable(true);
    auto* chipsHolder = new QWidget(strip_);
    chips_ = new QHBoxLayout(chipsHolder);
    chips_->setContentsMargins(0, 0, 0, 0);
    chips_->setSpacing(6);
    // This stretch stays the last item: showState removes items while more than one is left and
    // inserts the chips before it.
    chips_->addStretch();
    strip_->setWidget(chipsHolder);
    strip_->hide();
    column->addWidget(strip_);

    auto* row = new QHBoxLayout();
    row->setSpacing(6);
    imageButton_ = new QToolButton(this);
    imageButton_->setObjectName(u"imageButton"_s);
    imageButton_->setIcon(icon(u"image"_s, palette().color(QPalette::WindowText), 24));
    imageButton_->setIconSize({24, 24});
    imageButton_->setAutoRaise(true);
    connect(imageButton_, &QToolButton::clicked, this, [this] { kit::detach(pickImage()); });

    field_ = new QPlainTextEdit(this);
    field_->setObjectName(u"messageField"_s);
    field_->setPlaceholderText(u"اكتب رسالة"_s);
    field_->setTabChangesFocus(true);
    // Compact: less padding than the form fields.
    setTextAreaPadding(field_, 6, 12);
    field_->installEventFilter(this);
    // The document emits contentsChange before the field emits textChanged, so keepLength below
    // already finds the position and size of the edit that caused it.
    connect(field_->document(), &QTextDocument::contentsChange, this,
            [this](int at, int removed, int added) {
                editAt_ = at;
                editAdded_ = added;
                followSent(at, removed, added);
            });
    connect(field_, &QPlainTextEdit::textChanged, this, [this] {
        keepLength();
        fitField();
    });

    sendButton_ = new QToolButton(this);
    sendButton_->setObjectName(u"sendButton"_s);
    sendButton_->setFixedSize(44, 44);
    sendButton_->setIcon(icon(u"send"_s, Colors::onAccent, 22));
    sendButton_->setIconSize({22, 22});
    setToolButtonLook(sendButton_, accent_, 22);
    sendSpinner_ = new Spinner(18, 2, Colors::onAccent, sendButton_);
    sendSpinner_->move(13, 13);
    sendSpinner_->hide();
    connect(sendButton_, &QToolButton::clicked, this, &Composer::sendAsked);

    row->addWidget(imageButton_, 0, Qt::AlignBottom);
    row->addWidget(field_, 1);
    row->addWidget(sendButton_, 0, Qt::AlignBottom);
    column->addLayout(row);
    fitField();
    showState();
}

// Keeps the taken range on the same characters. With 0 to 5 taken, typing 3 characters at 0 moves
// it to 3 to 8; typing at 5 or later changes nothing; an edit at 2 drops the range.
void Composer::followSent(int at, int removed, int added) {
    if (sentFrom_ < 0 || at >= sentTo_)
        return;
    if (at + removed <= sentFrom_) {
        sentFrom_ += added - removed;
        sentTo_ += added - removed;
    } else {
        sentFrom_ = sentTo_ = -1;
    }
}

void Composer::keepLength() {
    const QString text = field_->toPlainText();
    const int size = int(text.size());
    const int over = size - kMaxLength;
    if (over <= 0)
        return;
    // What was typed or pasted last gives up its end; the text that was there stays whole.
    int to = qBound(0, editAt_ + editAdded_, size);
    // Pasting 30 characters at 100 into 3990 gives 4020, an excess of 20: to is 130 and from is
    // 110, so the first 10 pasted characters stay and the other 20 go.
    int from = to - over;
    if (editAdded_ < over || from < 0) { // an edit smaller than the excess: the end goes
        to = size;
        from = size - over;
    }
    // Never half of a surrogate pair.
    if (from > 0 && text.at(from).isLowSurrogate() && text.at(from - 1).isHighSurrogate())
        --from;
    // The removal emits both change signals again; the nested keepLength finds no excess and
    // returns, and followSent sees the cut like any other edit.
    QTextCursor cut(field_->document());
    cut.setPosition(from);
    cut.setPosition(to, QTextCursor::KeepAnchor);
    cut.removeSelectedText();
}

void Composer::fitField() {
    const QFontMetrics metrics(field_->font());
    // The layout of a QPlainTextEdit gives its document height in lines, not pixels, with wrapped
    // lines counted. The field grows up to five of them and scrolls beyond that.
    const int lines = qBound(1, int(field_->document()->size().height()), 5);
    // The compact padding of the field below, its border (2 px when focused) and the margin.
    const int frame = 2 * (6 + 2 + int(field_->document()->documentMargin()));
    field_->setFixedHeight(lines * metrics.lineSpacing() + frame);
}

bool Composer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter sends; Shift+Enter starts a new line.
        if (enter && !(key->modifiers() & Qt::ShiftModifier)) {
            // Returning true keeps the key from the field, so no line break is added. Enter still
            // emits this while the send button is disabled; beginSend then returns nothing.
            Q_EMIT sendAsked();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Composer::showState() {
    imageButton_->setEnabled(pending_.size() < kMaxPending && !picking_);
    sendButton_->setEnabled(!sending_);
    sendButton_->setIcon(sending_ ? QIcon() : icon(u"send"_s, Colors::onAccent, 22));
    sendSpinner_->setVisible(sending_);

    while (chips_->count() > 1) {
        QLayoutItem* item = chips_->takeAt(0);
        delete item->widget();
        delete item;
    }
    for (int i = 0; i < pending_.size(); ++i) {
        auto* chip = new QWidget();
        chip->setObjectName(u"pendingFile"_s);
        chip->setProperty("chip", true);
        auto* layout = new QHBoxLayout(chip);
        layout->setContentsMargins(10, 2, 4, 2);
        auto* name = new QLabel(chip);
        name->setMaximumWidth(160);
        name->setText(name->fontMetrics().elidedText(pending_[i].name, Qt::ElideMiddle, 160));
        name->setToolTip(pending_[i].name);
        auto* remove = new QToolButton(chip);
        remove->setObjectName(u"removePendingFile"_s);
        remove->setAutoRaise(true);
        remove->setIcon(icon(u"close"_s, palette().color(QPalette::WindowText), 16));
        // The captured index fits only the list that this chip was built from, so a change of
        // pending_ has to be followed by showState.
        connect(remove, &QToolButton::clicked, this, [this, i] { removePending(i); });
        layout->addWidget(name);
        layout->addWidget(remove);
        chips_->insertWidget(i, chip);
    }
    strip_->setVisible(!pending_.isEmpty());
}

void Composer::removePending(int index) {
    if (index < 0 || index >= pending_.size())
        return;
    pending_.removeAt(index);
    // With three files of which two were taken, removing the first leaves one taken, so clearSent
    // does not remove the third, which was added later. The copy handed out by beginSend still
    // contains the removed file.
    if (index < sentFiles_)
        --sentFiles_;
    showState();
}

std::optional<Outgoing> Composer::beginSend() {
    const QString text = field_->toPlainText().trimmed();
    if ((text.isEmpty() && pending_.isEmpty()) || sending_)
        return std::nullopt;
    // Set before the content is handed out, so a second request gets nothing until endSend.
    sending_ = true;
    // The whole text as it stands, spaces too.
    sentFrom_ = 0;
    sentTo_ = int(field_->toPlainText().size());
    sentFiles_ = pending_.size();
    showState();
    return Outgoing{text, pending_};
}

void Composer::clearSent() {
    const int size = int(field_->toPlainText().size());
    // The range is -1 after an edit inside the taken text, and empty when only files were taken;
    // the text then stays. The files are removed in either case.
    if (sentFrom_ >= 0 && sentTo_ > sentFrom_ && sentTo_ <= size) {
        QTextCursor sent(field_->document());
        sent.setPosition(sentFrom_);
        sent.setPosition(sentTo_, QTextCursor::KeepAnchor);
        sent.removeSelectedText();
    }
    // The taken files are the first ones, since picks append at the end. The chips show the old
    // list until endSend calls showState.
    pending_.remove(0, qMin(sentFiles_, pending_.size()));
}

// Without clearSent before it, as after a failed send, the text and the files stay in place for
// another try.
void Composer::endSend() {
    sending_ = false;
    sentFrom_ = sentTo_ = -1;
    sentFiles_ = 0;
    showState();
}

QCoro::Task<> Composer::pickImage() {
    if (picking_ || pending_.size() >= kMaxPending)
        return []() -> QCoro::Task<> { co_return; }();
    // Set before the coroutine starts, so a second click cannot open another picker while this one
    // is waiting.
    picking_ = true;
    showState();
    return doPick(this);
}

// Static, with a QPointer, because the composer can be destroyed while the picker or the read is
// awaited. The results stay in locals until self is checked.
QCoro::Task<> Composer::doPick(QPointer<Composer> self) {
    std::optional<UploadFile> file;
    bool failed = false;
    std::optional<QString> tooLarge;
    try {
        const auto picker = self->container_->read(filePickerProvider);
        kit::FilePickRequest request;
        request.extensions = {u"jpg"_s, u"jpeg"_s, u"png"_s, u"webp"_s, u"gif"_s, u"bmp"_s};
        const QList<kit::PickedFile> picked = co_await picker->pick(self->window(), request);
        if (!picked.isEmpty()) {
            const kit::PickedFile chosen = picked.first();
            // Caught here so that a file over the limit gets its own message. Bytes that are no
            // image throw from pickedImage and end in the outer handler; a cancelled pick leaves
            // all three results unset and shows no message.
            try {
                const QByteArray bytes = co_await chosen.read(kit::kMaxPhotoPickBytes);
                file = pickedImage(chosen.name(), bytes);
            } catch (const kit::FileTooLargeError&) {
                tooLarge = chosen.name();
            }
        }
    } catch (...) {
        failed = true;
    }
    if (!self)
        co_return;
    self->picking_ = false;
    if (file && self->pending_.size() < kMaxPending)
        self->pending_.append(*file);
    if (tooLarge)
        showInfo(self, ltr(*tooLarge) + u" أكبر من 40 ميجا."_s);
    if (failed)
        showInfo(self, u"تعذّر فتح الصور، تأكد من الأذونات."_s);
    self->showState();
    Q_EMIT self->picked();
}

} // namespace zuvo::chat_screens
