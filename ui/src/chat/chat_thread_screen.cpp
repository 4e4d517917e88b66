#include "ui/src/chat/chat_thread_screen.h"

#include "core/src/fmt/fmt.h"
#include "core/src/providers_chat.h"
#include "core/src/repositories/chat_repository.h"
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
#include "ui/src/provider_orders/auth_file_tile.h"
#include "ui/src/provider_orders/auth_image.h"

#include <QtCore/QBuffer>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QImageWriter>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QTextDocument>
#include <QtGui/QTextLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <cmath>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace zuvo {

namespace chat_screens {

namespace {

constexpr int kRadius = 14;
constexpr int kPadX = 12;
constexpr int kPadY = 8;
constexpr int kAfterAttachment = 6;
constexpr int kChipHeight = 28;
constexpr int kMaxWidth = 2000;
constexpr int kMaxLength = 4000;

QFont bodyFont(QFont font) {
    font.setPixelSize(15);
    return font;
}

QFont smallFont(QFont font) {
    font.setPixelSize(11);
    font.setWeight(QFont::Medium);
    return font;
}

QTextOption wrapping(Qt::LayoutDirection direction) {
    QTextOption option = RecordDelegate::paragraph(direction);
    option.setAlignment(QStyle::visualAlignment(direction, Qt::AlignLeading | Qt::AlignTop) |
                        Qt::AlignAbsolute);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

// The height and the widest line of text wrapped at width.
QSize measure(const QString& text, const QFont& font, int width) {
    // Most messages are one short line: measured without a layout.
    const QFontMetrics metrics(font);
    if (!text.contains(QChar::LineSeparator)) {
        const int advance = metrics.horizontalAdvance(text);
        if (advance + 2 <= width)
            return {advance + 2, metrics.height()};
    }
    QString whole = text;
    whole.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(whole, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(Qt::RightToLeft);
    layout.setTextOption(option);
    qreal height = 0;
    qreal widest = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        height += line.height();
        widest = qMax(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return {qMin(width, int(std::ceil(widest)) + 2), int(std::ceil(height))};
}

bool isImage(const ChatAttachment& a) {
    return a.mime && a.mime->startsWith(u"image/"_s);
}

QString attachmentName(const ChatAttachment& a) {
    return a.name && !a.name->isEmpty() ? *a.name : u"ملف"_s;
}

// Text typed by either side keeps the direction of its first strong letter inside the
// right-to-left paragraph ("Thank you!" stays as typed).
QString ownDirection(QString text) {
    text.replace(u'\n', QChar::LineSeparator);
    return QChar(0x2068) + text + QChar(0x2069);
}

QString timeText(const ChatMessage& m) {
    return m.createdAt ? Fmt::dateTime(*m.createdAt) : QString();
}

// What a bubble's size depends on, for messages that have no id to be kept by.
QString sizingKey(const ChatMessage& m) {
    constexpr QChar kPart(0x1E);
    QString key = m.createdAt ? u"t"_s : u"-"_s;
    for (const ChatAttachment& a : m.attachments)
        key += kPart + (isImage(a) ? u"i"_s : u"f"_s + attachmentName(a));
    return key + kPart + kPart + m.body.value_or(QString());
}

} // namespace

AttachmentKey AttachmentKey::of(const ChatAttachment& attachment, int row, int index) {
    if (attachment.id != 0)
        return {attachment.id};
    return {0, row, index};
}

size_t qHash(const AttachmentKey& key, size_t seed) {
    return qHashMulti(seed, key.id, key.row, key.index);
}

FileChip::FileChip(const QString& name, QWidget* parent) : QAbstractButton(parent) {
    setObjectName(u"fileChip"_s);
    setText(name);
    setAccessibleName(name);
    setToolTip(name);
    setCursor(Qt::PointingHandCursor);
    // Not in the window's Tab chain: the thread leads Tab from the current row to its chips.
    setFocusPolicy(Qt::ClickFocus);
}

void FileChip::paintEvent(QPaintEvent*) {
    // The chip is painted by the bubble below; the button adds the focus ring.
    if (!hasFocus())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
}

void FileChip::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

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
        if (image.width() > kMaxWidth)
            image = image.scaledToWidth(kMaxWidth, Qt::SmoothTransformation);
        QBuffer target(&sent);
        sent.clear();
        target.open(QIODevice::WriteOnly);
        QImageWriter writer(&target, format);
        writer.setQuality(85);
        if (!writer.write(image))
            throw std::runtime_error("the picked image cannot be encoded");
    }
    return UploadFile{name, sent, u"image/"_s + QString::fromLatin1(format)};
}

MessageModel* messageModel(QObject* parent) {
    return new MessageModel({.id = [](const ChatMessage& m) { return m.id; },
                             .display =
                                 [](const ChatMessage& m) {
                                     return m.id == kOlderRow ? u"رسائل أقدم"_s
                                                              : m.body.value_or(QString());
                                 }},
                            parent);
}

BubbleDelegate::BubbleDelegate(RecordListView* view, QColor accent)
    : RecordDelegate(view, Column{.maxWidth = 900, .margin = 8, .spacing = 6}), accent_(accent) {
    connect(view->model(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to) {
                for (int row = from.row(); row <= to.row(); ++row)
                    bubbles_.remove(
                        from.model()->index(row, 0).data(RecordListModelBase::IdRole).toLongLong());
            });
}

int BubbleDelegate::maxBubbleWidth() const {
    const int window = view()->window() ? view()->window()->width() : view()->width();
    return qMax(80, qMin(cardWidth(), int(window * 0.78)));
}

const BubbleDelegate::Bubble& BubbleDelegate::bubble(const ChatMessage& m) const {
    const int maxWidth = maxBubbleWidth();
    // Messages without an id would share one size under id 0: they are kept by their content.
    const QString idless = m.id == 0 ? sizingKey(m) : QString();
    if (m.id == 0) {
        if (auto found = idless_.constFind(idless);
            found != idless_.cend() && found->maxWidth == maxWidth)
            return *found;
    } else if (auto found = bubbles_.constFind(m.id);
               found != bubbles_.cend() && found->maxWidth == maxWidth) {
        return *found;
    }
    const QFont font = view()->font();
    const int inner = maxWidth - 2 * kPadX;
    int width = 0;
    int height = 0;
    for (const ChatAttachment& a : m.attachments) {
        if (isImage(a)) {
            width = qMax(width, kImageSide);
            height += kImageSide;
        } else {
            const int name = QFontMetrics(smallFont(font)).horizontalAdvance(attachmentName(a));
            width = qMin(inner, qMax(width, 16 + 6 + name + 20));
            height += kChipHeight;
        }
        height += kAfterAttachment;
    }
    Bubble b;
    b.maxWidth = maxWidth;
    if (m.hasText()) {
        const QSize text = measure(ownDirection(*m.body), bodyFont(font), inner);
        width = qMax(width, text.width());
        b.textHeight = text.height();
        height += text.height();
    }
    const QFontMetrics small(smallFont(font));
    // The widest a time can be, without formatting every message's time while measuring.
    static const QString widestTime = u"٢٨ سبتمبر، ١٢:٥٨ م"_s;
    if (m.createdAt)
        width = qMax(width, small.horizontalAdvance(widestTime));
    height += 2 + small.height();
    b.size = QSize(qMin(maxWidth, width + 2 * kPadX), height + 2 * kPadY);
    return m.id == 0 ? *idless_.insert(idless, b) : *bubbles_.insert(m.id, b);
}

void BubbleDelegate::beginLayout() const {
    laying_ = false;
    metrics();
    laying_ = true;
}

const BubbleDelegate::Metrics& BubbleDelegate::metrics() const {
    // Taken once for a whole layout: thousands of rows ask in it.
    if (laying_)
        return metrics_;
    const int maxWidth = maxBubbleWidth();
    const QFont font = view()->font();
    if (metrics_.maxWidth != maxWidth || metrics_.font != font) {
        const QFontMetricsF body(bodyFont(font));
        metrics_.maxWidth = maxWidth;
        metrics_.font = font;
        metrics_.lineHeight = QFontMetrics(bodyFont(font)).height();
        // A mixed Arabic and Latin line, as most messages are.
        static const QString sample = u"صباح الخير، النتيجة جاهزة. The report is ready."_s;
        metrics_.charWidth = body.horizontalAdvance(sample) / double(sample.size());
        metrics_.timeHeight = QFontMetrics(smallFont(font)).height();
    }
    return metrics_;
}

std::optional<int> BubbleDelegate::estimatedCardHeight(const QModelIndex& index, int) const {
    const auto* model = static_cast<const MessageModel*>(index.model());
    const ChatMessage& m = model->record(index);
    if (m.id == kOlderRow)
        return 40;
    const Metrics& k = metrics();
    if (m.id != 0)
        if (auto found = bubbles_.constFind(m.id);
            found != bubbles_.cend() && found->maxWidth == k.maxWidth)
            return found->size.height();
    int height = 0;
    for (const ChatAttachment& a : m.attachments)
        height += (isImage(a) ? kImageSide : kChipHeight) + kAfterAttachment;
    if (m.hasText()) {
        const int inner = qMax(1, k.maxWidth - 2 * kPadX);
        const QString& body = *m.body;
        const int lines =
            int(std::ceil(body.size() * k.charWidth / inner)) + int(body.count(u'\n'));
        height += qMax(1, lines) * k.lineHeight;
    }
    return height + 2 + k.timeHeight + 2 * kPadY;
}

int BubbleDelegate::cardHeight(const QModelIndex& index, int) const {
    const auto* model = static_cast<const MessageModel*>(index.model());
    const ChatMessage& m = model->record(index);
    if (m.id == kOlderRow)
        return 40;
    return bubble(m).size.height();
}

QRect BubbleDelegate::bubbleRect(const ChatMessage& m, const QRect& row,
                                 const QModelIndex& index) const {
    const QRect card = cardRect(row, index);
    const QSize size = bubble(m).size;
    const bool own = m.senderSide == ChatSide::provider;
    // Own messages at the start side, the patient's at the end side.
    const QRect logical(own ? card.left() : card.right() - size.width() + 1, card.top(),
                        size.width(), size.height());
    return QStyle::visualRect(view()->layoutDirection(), card, logical);
}

QRect BubbleDelegate::textRect(const QModelIndex& index, const QRect& row) const {
    const auto* model = static_cast<const MessageModel*>(index.model());
    const ChatMessage& m = model->record(index);
    if (m.id == kOlderRow || !m.hasText())
        return {};
    const QRect content = bubbleRect(m, row, index).adjusted(kPadX, kPadY, -kPadX, -kPadY);
    int y = content.top();
    for (const ChatAttachment& a : m.attachments)
        y += (isImage(a) ? kImageSide : kChipHeight) + kAfterAttachment;
    return QRect(content.left(), y, content.width(), bubble(m).textHeight);
}

QList<AttachmentPlace> BubbleDelegate::imageSquares(const QModelIndex& index,
                                                    const QRect& row) const {
    return attachments(index, row, true);
}

QList<AttachmentPlace> BubbleDelegate::fileChips(const QModelIndex& index, const QRect& row) const {
    return attachments(index, row, false);
}

QList<AttachmentPlace> BubbleDelegate::attachments(const QModelIndex& index, const QRect& row,
                                                   bool images) const {
    QList<AttachmentPlace> places;
    const auto* model = static_cast<const MessageModel*>(index.model());
    const ChatMessage& m = model->record(index);
    if (m.id == kOlderRow)
        return places;
    const QRect box = bubbleRect(m, row, index);
    const QRect content = box.adjusted(kPadX, kPadY, -kPadX, -kPadY);
    const Qt::LayoutDirection dir = view()->layoutDirection();
    const QFontMetrics small(smallFont(view()->font()));
    int y = content.top();
    for (int i = 0; i < m.attachments.size(); ++i) {
        const ChatAttachment& a = m.attachments[i];
        const int h = isImage(a) ? kImageSide : kChipHeight;
        if (isImage(a) == images) {
            // A chip is the clip and its name, as wide as they are painted.
            const int w =
                images ? kImageSide
                       : qMin(content.width(), 22 + small.horizontalAdvance(attachmentName(a)) + 4);
            places.append({AttachmentKey::of(a, index.row(), i), a,
                           QStyle::visualRect(dir, content, QRect(content.left(), y, w, h))});
        }
        y += h + kAfterAttachment;
    }
    return places;
}

void BubbleDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const {
    if (!view()->paintRegion().isEmpty() && !view()->paintRegion().intersects(option.rect))
        return;
    const auto* model = static_cast<const MessageModel*>(index.model());
    const ChatMessage& m = model->record(index);
    const Qt::LayoutDirection dir = view()->layoutDirection();
    const QPalette& palette = option.palette;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (m.id == kOlderRow) {
        QFont font = option.font;
        font.setPixelSize(14);
        font.setWeight(QFont::DemiBold);
        painter->setFont(font);
        painter->setPen(accent_);
        painter->drawText(cardRect(option.rect, index), Qt::AlignCenter, u"رسائل أقدم"_s);
        painter->restore();
        return;
    }
    const bool own = m.senderSide == ChatSide::provider;
    const QRect box = bubbleRect(m, option.rect, index);
    QColor fill = accent_;
    fill.setAlphaF(0.16f);
    QPainterPath path;
    path.addRoundedRect(QRectF(box), kRadius, kRadius);
    painter->fillPath(path, own ? fill : palette.color(QPalette::Button));
    if (option.state & QStyle::State_HasFocus)
        painter->strokePath(path, QPen(palette.color(QPalette::Highlight), 2));

    const QRect content = box.adjusted(kPadX, kPadY, -kPadX, -kPadY);
    const auto place = [&](const QRect& logical) {
        return QStyle::visualRect(dir, content, logical);
    };
    int y = content.top();
    for (const ChatAttachment& a : m.attachments) {
        if (isImage(a)) {
            // The grey square under the image, until its widget covers it.
            QPainterPath square;
            square.addRoundedRect(QRectF(place(QRect(content.left(), y, kImageSide, kImageSide))),
                                  10, 10);
            painter->fillPath(square, QColor(0, 0, 0, 31));
            y += kImageSide;
        } else {
            const QRect clip = place(QRect(content.left(), y + 6, 16, 16));
            icon(u"attach_file"_s, palette.color(QPalette::WindowText), 16).paint(painter, clip);
            painter->setFont(smallFont(option.font));
            painter->setPen(palette.color(QPalette::WindowText));
            drawLine(painter,
                     place(QRect(content.left() + 22, y, content.width() - 22, kChipHeight)),
                     attachmentName(a), dir);
            y += kChipHeight;
        }
        y += kAfterAttachment;
    }
    if (m.hasText()) {
        const int height = bubble(m).textHeight;
        const QString text = ownDirection(*m.body);
        painter->setFont(bodyFont(option.font));
        painter->setPen(palette.color(QPalette::WindowText));
        painter->drawText(QRectF(QRect(content.left(), y, content.width(), height)), text,
                          wrapping(dir));
        y += height;
    }
    y += 2;
    painter->setFont(smallFont(option.font));
    painter->setPen(palette.color(QPalette::PlaceholderText));
    drawLine(painter, QRect(content.left(), y, content.width(), content.bottom() - y + 1),
             timeText(m), dir);
    painter->restore();
}

ThreadView::ThreadView(kit::ProviderContainer& container, QWidget* parent)
    : RecordListView(parent), container_(&container) {
    setObjectName(u"messageList"_s);
    setKeepsEnd(true);
    viewport()->setCursor(Qt::ArrowCursor);
}

void ThreadView::setBubbles(BubbleDelegate* delegate) {
    bubbles_ = delegate;
    setItemDelegate(delegate);
    // Rows that move take the place of the text the selectable copy stands over.
    for (auto change : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(model(), change, this, &ThreadView::closeSelectable);
    connect(model(), &QAbstractItemModel::modelReset, this, &ThreadView::closeSelectable);
    connect(model(), &QAbstractItemModel::modelReset, this, &ThreadView::schedulePlacing);
    connect(model(), &QAbstractItemModel::rowsInserted, this, &ThreadView::schedulePlacing);
    connect(model(), &QAbstractItemModel::rowsRemoved, this, &ThreadView::schedulePlacing);
    connect(model(), &QAbstractItemModel::dataChanged, this, &ThreadView::schedulePlacing);
}

void ThreadView::doItemsLayout() {
    if (bubbles_)
        bubbles_->beginLayout();
    RecordListView::doItemsLayout();
    if (bubbles_)
        bubbles_->endLayout();
}

void ThreadView::updateGeometries() {
    RecordListView::updateGeometries();
    schedulePlacing();
}

void ThreadView::scrollContentsBy(int dx, int dy) {
    // The image widgets are children of the viewport and scroll with it.
    RecordListView::scrollContentsBy(dx, dy);
    schedulePlacing();
}

void ThreadView::keyPressEvent(QKeyEvent* event) {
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
    const QRect text =
        index.isValid() && bubbles_ ? bubbles_->textRect(index, visualRect(index)) : QRect();
    if (!text.contains(at)) {
        RecordListView::mouseDoubleClickEvent(event);
        return;
    }
    closeSelectable();
    const auto* m = static_cast<const MessageModel*>(model());
    auto* edit = new QPlainTextEdit(viewport());
    edit->setObjectName(u"selectableText"_s);
    edit->setReadOnly(true);
    edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    edit->setFrameShape(QFrame::NoFrame);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setStyleSheet(u"QPlainTextEdit#selectableText { background: transparent; border: none;"
                        u" padding: 0px; }"_s);
    edit->setFont(bodyFont(font()));
    edit->document()->setDocumentMargin(0);
    QTextOption option = edit->document()->defaultTextOption();
    option.setTextDirection(Qt::RightToLeft);
    option.setAlignment(Qt::AlignLeading);
    edit->document()->setDefaultTextOption(option);
    edit->setPlainText(*m->record(index).body);
    edit->setGeometry(text.adjusted(0, 0, 0, 4));
    edit->installEventFilter(this);
    edit->show();
    edit->setFocus(Qt::MouseFocusReason);
    selectable_ = edit;
    event->accept();
}

bool ThreadView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == selectable_ && event->type() == QEvent::FocusOut)
        closeSelectable();
    else if (watched == selectable_ && event->type() == QEvent::KeyPress &&
             static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
        closeSelectable();
    return RecordListView::eventFilter(watched, event);
}

QPlainTextEdit* ThreadView::selectable() const {
    return selectable_.data();
}

void ThreadView::closeSelectable() {
    if (selectable_)
        selectable_->deleteLater();
    selectable_ = nullptr;
}

void ThreadView::schedulePlacing() {
    if (placing_)
        return;
    placing_ = true;
    QTimer::singleShot(0, this, [this] {
        placing_ = false;
        placeImages();
    });
}

void ThreadView::placeImages() {
    if (!bubbles_ || !model() || !container_ || container_->isDisposed())
        return;
    QHash<AttachmentKey, QPointer<AuthImage>> kept;
    QHash<AttachmentKey, QPointer<FileChip>> keptChips;
    const QRect shown = viewport()->rect();
    QModelIndex index = indexAt({shown.center().x(), shown.top()});
    if (!index.isValid() && model()->rowCount() > 0)
        index = model()->index(0, 0);
    for (int row = index.row(); index.isValid() && row < model()->rowCount(); ++row) {
        const QModelIndex at = model()->index(row, 0);
        const QRect rect = visualRect(at);
        if (rect.top() > shown.bottom())
            break;
        if (rect.bottom() < shown.top())
            continue;
        for (const AttachmentPlace& square : bubbles_->imageSquares(at, rect)) {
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
            if (chip && chip->text() != name) {
                delete chip.data();
                chip = nullptr;
            }
            if (!chip) {
                chip = new FileChip(name, viewport());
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
    const qsizetype at = focused ? chips.indexOf(focused) : -1;
    if (focused && focused->parentWidget() == viewport()) {
        const qsizetype to = at + (next ? 1 : -1);
        if (at >= 0 && to >= 0 && to < chips.size()) {
            chips[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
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
    opening_.insert(attachmentId);
    kit::detach(doOpen(this, attachmentId));
}

QCoro::Task<> ThreadView::doOpen(QPointer<ThreadView> self, qint64 attachmentId) {
    co_await openAttachmentLink(self.data(), self->container_, attachmentId);
    if (!self)
        co_return;
    self->opening_.remove(attachmentId);
    Q_EMIT self->fileHandled(attachmentId);
}

} // namespace chat_screens

using namespace chat_screens;

ChatThreadScreen::ChatThreadScreen(kit::ProviderContainer& container,
                                   std::shared_ptr<ChatRepository> repository,
                                   qint64 conversationId, const QString& title, QColor accent,
                                   const kit::PageContext& page, QWidget* parent)
    : ScreenPage(title, page, Leading::BackOrHome, parent), container_(&container),
      repository_(std::move(repository)), conversationId_(conversationId), accent_(accent),
      poll_(new QTimer(this)), stack_(new QStackedWidget(this)), spinner_(new QWidget(stack_)),
      errorHolder_(new QWidget(stack_)),
      empty_(new EmptyState(u"waving_hand"_s, u"أرسل أول رسالة."_s, stack_)),
      list_(new ThreadView(container, stack_)), model_(messageModel(this)) {
    setObjectName(u"chatThreadScreen"_s);
    auto* spinnerLayout = new QVBoxLayout(spinner_);
    spinnerLayout->addWidget(new Spinner(), 0, Qt::AlignCenter);
    new QVBoxLayout(errorHolder_);
    empty_->setObjectName(u"chatThreadEmpty"_s);
    list_->setModel(model_);
    list_->setBubbles(new BubbleDelegate(list_, accent_));
    connect(list_, &RecordListView::recordActivated, this, [this](const QModelIndex& index) {
        if (index.isValid() && model_->record(index).id == kOlderRow)
            kit::detach(loadOlder());
    });
    for (QWidget* w : {spinner_, errorHolder_, empty_, static_cast<QWidget*>(list_)})
        stack_->addWidget(w);
    setBody(stack_);
    setBottomBar(buildComposer());
    present();

    // In this order: the first load, the channel, the poll.
    kit::detach(refresh());
    realtime_ = container.read(realtimeProvider);
    subscription_ = realtime_->channel(u"conversation."_s + QString::number(conversationId_))
                        .listen(this, [this](const RealtimeEvent& event) {
                            if (event.event == u"message.sent"_s)
                                kit::detach(refresh());
                        });
    poll_->setObjectName(u"chatPollTimer"_s);
    poll_->setInterval(6000);
    // Until its channel is subscribed, no event can tell of a new message.
    connect(poll_, &QTimer::timeout, this, [this] {
        if (!subscription_.isLive())
            kit::detach(refresh());
    });
    poll_->start();
}

ChatThreadScreen::~ChatThreadScreen() {
    subscription_.cancel();
}

QWidget* ChatThreadScreen::buildComposer() {
    auto* composer = new QWidget(this);
    composer->setObjectName(u"chatComposer"_s);
    auto* column = new QVBoxLayout(composer);
    column->setContentsMargins(8, 4, 8, 8);
    column->setSpacing(4);

    strip_ = new QScrollArea(composer);
    strip_->setObjectName(u"pendingFiles"_s);
    strip_->setFixedHeight(44);
    strip_->setFrameShape(QFrame::NoFrame);
    strip_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip_->setWidgetResizable(true);
    auto* chipsHolder = new QWidget(strip_);
    chips_ = new QHBoxLayout(chipsHolder);
    chips_->setContentsMargins(0, 0, 0, 0);
    chips_->setSpacing(6);
    chips_->addStretch();
    strip_->setWidget(chipsHolder);
    strip_->hide();
    column->addWidget(strip_);

    auto* row = new QHBoxLayout();
    row->setSpacing(6);
    imageButton_ = new QToolButton(composer);
    imageButton_->setObjectName(u"imageButton"_s);
    imageButton_->setIcon(icon(u"image"_s, palette().color(QPalette::WindowText), 24));
    imageButton_->setIconSize({24, 24});
    imageButton_->setAutoRaise(true);
    connect(imageButton_, &QToolButton::clicked, this, [this] { kit::detach(pickImage()); });

    field_ = new QPlainTextEdit(composer);
    field_->setObjectName(u"messageField"_s);
    field_->setPlaceholderText(u"اكتب رسالة"_s);
    field_->setTabChangesFocus(true);
    // Compact: less padding than the form fields.
    field_->setStyleSheet(u"QPlainTextEdit#messageField { padding: 6px 12px; }"
                          u"QPlainTextEdit#messageField:focus { padding: 5px 11px; }"_s);
    field_->installEventFilter(this);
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

    sendButton_ = new QToolButton(composer);
    sendButton_->setObjectName(u"sendButton"_s);
    sendButton_->setFixedSize(44, 44);
    sendButton_->setIcon(icon(u"send"_s, Qt::white, 22));
    sendButton_->setIconSize({22, 22});
    sendButton_->setStyleSheet(
        u"QToolButton#sendButton { background: %1; border: none; border-radius: 22px; }"_s.arg(
            accent_.name()));
    sendSpinner_ = new Spinner(18, 2, Qt::white, sendButton_);
    sendSpinner_->move(13, 13);
    sendSpinner_->hide();
    connect(sendButton_, &QToolButton::clicked, this, [this] { kit::detach(send()); });

    row->addWidget(imageButton_, 0, Qt::AlignBottom);
    row->addWidget(field_, 1);
    row->addWidget(sendButton_, 0, Qt::AlignBottom);
    column->addLayout(row);
    fitField();
    updateComposer();
    return composer;
}

void ChatThreadScreen::followSent(int at, int removed, int added) {
    if (sentFrom_ < 0 || at >= sentTo_)
        return;
    if (at + removed <= sentFrom_) {
        sentFrom_ += added - removed;
        sentTo_ += added - removed;
    } else {
        sentFrom_ = sentTo_ = -1;
    }
}

void ChatThreadScreen::keepLength() {
    const QString text = field_->toPlainText();
    const int size = int(text.size());
    const int over = size - kMaxLength;
    if (over <= 0)
        return;
    // What was typed or pasted last gives up its end; the text that was there stays whole.
    int to = qBound(0, editAt_ + editAdded_, size);
    int from = to - over;
    if (editAdded_ < over || from < 0) { // an edit smaller than the excess: the end goes
        to = size;
        from = size - over;
    }
    // Never half of a surrogate pair.
    if (from > 0 && text.at(from).isLowSurrogate() && text.at(from - 1).isHighSurrogate())
        --from;
    QTextCursor cut(field_->document());
    cut.setPosition(from);
    cut.setPosition(to, QTextCursor::KeepAnchor);
    cut.removeSelectedText();
}

void ChatThreadScreen::fitField() {
    const QFontMetrics metrics(field_->font());
    const int lines = qBound(1, int(field_->document()->size().height()), 5);
    // The compact padding of the field below, its border (2 px when focused) and the margin.
    const int frame = 2 * (6 + 2 + int(field_->document()->documentMargin()));
    field_->setFixedHeight(lines * metrics.lineSpacing() + frame);
}

bool ChatThreadScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter sends; Shift+Enter starts a new line.
        if (enter && !(key->modifiers() & Qt::ShiftModifier)) {
            kit::detach(send());
            return true;
        }
    }
    return ScreenPage::eventFilter(watched, event);
}

void ChatThreadScreen::updateComposer() {
    imageButton_->setEnabled(pending_.size() < kMaxPending && !picking_);
    sendButton_->setEnabled(!sending_);
    sendButton_->setIcon(sending_ ? QIcon() : icon(u"send"_s, Qt::white, 22));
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
        connect(remove, &QToolButton::clicked, this, [this, i] { removePending(i); });
        layout->addWidget(name);
        layout->addWidget(remove);
        chips_->insertWidget(i, chip);
    }
    strip_->setVisible(!pending_.isEmpty());
}

void ChatThreadScreen::removePending(int index) {
    if (index < 0 || index >= pending_.size())
        return;
    pending_.removeAt(index);
    if (index < sentFiles_)
        --sentFiles_;
    updateComposer();
}

void ChatThreadScreen::showRows() {
    showRows(messages_, hasOlder_);
}

void ChatThreadScreen::showRows(const QList<ChatMessage>& newestFirst, bool older) {
    QList<ChatMessage> rows;
    rows.reserve(newestFirst.size() + 1);
    if (older) {
        ChatMessage row;
        row.id = kOlderRow;
        rows.append(row);
    }
    for (auto it = newestFirst.crbegin(); it != newestFirst.crend(); ++it)
        rows.append(*it);
    model_->setRecords(std::move(rows));
}

void ChatThreadScreen::showNewest(const QList<ChatMessage>& newest) {
    if (loaded_ || newest.isEmpty())
        return;
    // As the first load shows its rows, so that the view starts at the end: the list first.
    stack_->setCurrentWidget(list_);
    showRows(newest, false);
}

QModelIndex ChatThreadScreen::readerRow() const {
    const QModelIndex top = list_->indexAt(QPoint(list_->viewport()->width() / 2, 0));
    if (!top.isValid())
        return {};
    // The row that asks for older messages is no message: the one under it is.
    if (model_->record(top).id == chat_screens::kOlderRow)
        return top.row() + 1 < model_->rowCount() ? model_->index(top.row() + 1) : QModelIndex();
    return top;
}

void ChatThreadScreen::present() {
    if (error_ && !loaded_) {
        QLayout* layout = errorHolder_->layout();
        while (QLayoutItem* item = layout->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        layout->addWidget(new ErrorRetry(errorMessage(error_), [this] { kit::detach(refresh()); }));
        stack_->setCurrentWidget(errorHolder_);
    } else if (!loaded_) {
        stack_->setCurrentWidget(spinner_);
    } else if (messages_.isEmpty()) {
        stack_->setCurrentWidget(empty_);
    } else {
        stack_->setCurrentWidget(list_);
    }
}

QCoro::Task<> ChatThreadScreen::refresh() {
    return doRefresh(this, repository_, conversationId_);
}

QCoro::Task<> ChatThreadScreen::doRefresh(QPointer<ChatThreadScreen> self,
                                          std::shared_ptr<ChatRepository> repository, qint64 id) {
    if (!repository)
        co_return;
    std::optional<QList<ChatMessage>> page;
    std::exception_ptr failure;
    // Until the thread is first loaded, a long one shows its newest messages while the rest
    // arrives; what the whole answer gives then takes their place.
    std::function<void(QList<ChatMessage>)> newest;
    if (self && !self->loaded_)
        newest = [self](const QList<ChatMessage>& messages) {
            if (self)
                self->showNewest(messages);
        };
    try {
        page = co_await repository->messages(id, std::nullopt, std::move(newest));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (page) {
        // The newest page, then what was loaded before that is older than its oldest message.
        QList<ChatMessage> next = *page;
        if (!page->isEmpty()) {
            const qint64 oldest = page->last().id;
            for (const ChatMessage& m : std::as_const(self->messages_))
                if (m.id < oldest)
                    next.append(m);
        }
        self->messages_ = std::move(next);
        if (!self->loaded_)
            self->hasOlder_ = page->size() >= kPageSize;
        self->loaded_ = true;
        self->error_ = nullptr;
        // The list shows before its rows come in: showing a list lays its rows out at once, and
        // so their first layout goes in an event of its own.
        self->present();
        self->showRows();
    } else if (!self->loaded_) {
        self->error_ = failure;
        self->present();
        self->showRows(); // none: no newest messages shown stay behind the error
    }
    Q_EMIT self->settled();
}

QCoro::Task<> ChatThreadScreen::loadOlder() {
    if (loadingOlder_ || messages_.isEmpty())
        return []() -> QCoro::Task<> { co_return; }();
    loadingOlder_ = true;
    return doLoadOlder(this, repository_, conversationId_, messages_.last().id);
}

QCoro::Task<> ChatThreadScreen::doLoadOlder(QPointer<ChatThreadScreen> self,
                                            std::shared_ptr<ChatRepository> repository, qint64 id,
                                            qint64 before) {
    std::optional<QList<ChatMessage>> page;
    std::exception_ptr failure;
    try {
        if (repository)
            page = co_await repository->messages(id, before);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    self->loadingOlder_ = false;
    if (page) {
        self->messages_.append(*page);
        self->hasOlder_ = page->size() >= kPageSize;
        // The message the reader is on stays where it is; the older ones go in above it.
        if (const QModelIndex on = self->readerRow(); on.isValid())
            self->list_->holdRow(on);
        self->showRows();
        self->present();
    } else if (failure) {
        showError(self, failure);
    }
    Q_EMIT self->settled();
}

QCoro::Task<> ChatThreadScreen::send() {
    const QString text = field_->toPlainText().trimmed();
    if ((text.isEmpty() && pending_.isEmpty()) || sending_)
        return []() -> QCoro::Task<> { co_return; }();
    sending_ = true;
    // The whole text as it stands, spaces too.
    sentFrom_ = 0;
    sentTo_ = int(field_->toPlainText().size());
    sentFiles_ = pending_.size();
    updateComposer();
    return doSend(this, repository_, conversationId_, text, pending_);
}

void ChatThreadScreen::clearSent() {
    const int size = int(field_->toPlainText().size());
    if (sentFrom_ >= 0 && sentTo_ > sentFrom_ && sentTo_ <= size) {
        QTextCursor sent(field_->document());
        sent.setPosition(sentFrom_);
        sent.setPosition(sentTo_, QTextCursor::KeepAnchor);
        sent.removeSelectedText();
    }
    pending_.remove(0, qMin(sentFiles_, pending_.size()));
}

QCoro::Task<> ChatThreadScreen::doSend(QPointer<ChatThreadScreen> self,
                                       std::shared_ptr<ChatRepository> repository, qint64 id,
                                       QString text, QList<UploadFile> files) {
    std::optional<ChatMessage> sent;
    std::exception_ptr failure;
    try {
        if (!repository)
            throw std::runtime_error("no chat repository");
        sent = co_await repository->send(id, text, files);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (sent) {
        self->clearSent();
        const bool listed = std::any_of(self->messages_.cbegin(), self->messages_.cend(),
                                        [&](const ChatMessage& m) { return m.id == sent->id; });
        // The own message shows at the bottom at once: the list goes to its end first, and
        // keeps it as the row comes in.
        self->list_->scrollToBottom();
        if (!listed) {
            self->messages_.prepend(*sent);
            self->showRows();
            self->present();
        }
    } else {
        showError(self, failure);
    }
    self->sending_ = false;
    self->sentFrom_ = self->sentTo_ = -1;
    self->sentFiles_ = 0;
    self->updateComposer();
    Q_EMIT self->settled();
}

QCoro::Task<> ChatThreadScreen::pickImage() {
    if (picking_ || pending_.size() >= kMaxPending)
        return []() -> QCoro::Task<> { co_return; }();
    picking_ = true;
    updateComposer();
    return doPick(this);
}

QCoro::Task<> ChatThreadScreen::doPick(QPointer<ChatThreadScreen> self) {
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
    self->updateComposer();
    Q_EMIT self->settled();
}

FacilityChatPage::FacilityChatPage(kit::ProviderContainer& container, qint64 facilityId,
                                   qint64 conversationId, const QString& title, QColor accent,
                                   const kit::PageContext& page, QWidget* parent)
    : QWidget(parent),
      screen_(new ChatThreadScreen(
          container,
          facilityId > 0 ? container.read(providerChatRepositoryProvider(facilityId)) : nullptr,
          conversationId, title, accent, page, this)) {
    setObjectName(u"facilityChatPage"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(screen_);
}

} // namespace zuvo
