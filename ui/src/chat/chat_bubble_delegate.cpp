/*
 * Measures, places and paints the bubbles of a chat thread. bubble() works out a message's exact
 * size and caches it, bubbleRect() puts that size at one side of the row, and textRect(),
 * attachments() and paint() walk down the same content: attachments, text, then time.
 * estimatedCardHeight() answers from average font metrics for messages not measured yet. The
 * vertical steps are repeated in all of these methods, so a changed height or gap must be changed
 * in each, or text, chips and painting drift apart.
 */
#include "ui/src/chat/chat_bubble_delegate.h"

#include "core/src/fmt/fmt.h"
#include "core/src/theme/colors.h"
#include "ui/src/common/icons.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QTextLayout>
#include <QtWidgets/QStyle>

#include <cmath>

using namespace Qt::StringLiterals;

namespace zuvo::chat_screens {

namespace {

constexpr int kRadius = 14;
constexpr int kPadX = 12;
constexpr int kPadY = 8;
// Added after every attachment, the last one too, so a bubble without text keeps this gap above
// its time.
constexpr int kAfterAttachment = 6;
constexpr int kChipHeight = 28;

// Measuring and painting both take their font from here and from bodyFont(); a size set in only
// one of them would clip or misplace the text.
QFont smallFont(QFont font) {
    font.setPixelSize(11);
    font.setWeight(QFont::Medium);
    return font;
}

// visualAlignment() turns the leading side into a real left or right for the direction, and
// AlignAbsolute keeps Qt from mirroring it a second time.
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
    // bubble() passes text from ownDirection(), where newlines are already line separators, so
    // this one test finds every multi-line message. Two spare pixels are added: an advance of 100
    // gives a width of 102, and the shortcut holds only if that fits.
    if (!text.contains(QChar::LineSeparator)) {
        const int advance = metrics.horizontalAdvance(text);
        if (advance + 2 <= width)
            return {advance + 2, metrics.height()};
    }
    QString whole = text;
    // QTextLayout breaks a line at a line separator, not at a newline character.
    whole.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(whole, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(Qt::RightToLeft);
    layout.setTextOption(option);
    qreal height = 0;
    qreal widest = 0;
    layout.beginLayout();
    // createLine() returns an invalid line once the text is used up. The width must be set before
    // the height and the natural width are read, since it decides where the line breaks.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        height += line.height();
        widest = qMax(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    // Rounded up so that no fraction of a pixel is cut, then capped: a widest line of 300.2 gives
    // 303, or 302 when only 302 are available.
    return {qMin(width, int(std::ceil(widest)) + 2), int(std::ceil(height))};
}

// An attachment without a MIME type counts as a file and gets a chip.
bool isImage(const ChatAttachment& a) {
    return a.mime && a.mime->startsWith(u"image/"_s);
}

// Text typed by either side keeps the direction of its first strong letter inside the
// right-to-left paragraph ("Thank you!" stays as typed).
QString ownDirection(QString text) {
    text.replace(u'\n', QChar::LineSeparator);
    // These are Unicode's First Strong Isolate and Pop Directional Isolate. A newline would end
    // the bidi paragraph and with it the isolate; the line separators put in above let it span the
    // whole message.
    return QChar(0x2068) + text + QChar(0x2069);
}

QString timeText(const ChatMessage& m) {
    return m.createdAt ? Fmt::dateTime(*m.createdAt) : QString();
}

// What a bubble's size depends on, for messages that have no id to be kept by.
QString sizingKey(const ChatMessage& m) {
    // Only what changes the size goes in: whether there is a time, an "i" for each image since all
    // are equal squares, and the name of each file. With a time, one image, a file "a.pdf" and the
    // body "Hi", the parts are t, i, fa.pdf, an empty one and Hi. The empty part marks where the
    // attachments end.
    constexpr QChar kPart(0x1E);
    QString key = m.createdAt ? u"t"_s : u"-"_s;
    for (const ChatAttachment& a : m.attachments)
        key += kPart + (isImage(a) ? u"i"_s : u"f"_s + attachmentName(a));
    return key + kPart + kPart + m.body.value_or(QString());
}

} // namespace

QFont bodyFont(QFont font) {
    font.setPixelSize(15);
    return font;
}

QString attachmentName(const ChatAttachment& a) {
    return a.name && !a.name->isEmpty() ? *a.name : u"ملف"_s;
}

// An attachment with an id keeps its key when rows move. One without is known only by its row and
// its place in the message, so its key changes when its row does.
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
    // paintEvent() does not draw this text; the name serves accessibility and the tooltip.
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

// Return and the keypad's Enter click at once; other keys go to the base class, which handles
// Space.
void FileChip::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

BubbleDelegate::BubbleDelegate(RecordListView* view, QColor accent)
    : RecordDelegate(view, Column{.maxWidth = 900, .margin = 8, .spacing = 6}), accent_(accent) {
    connect(view->model(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to) {
                // A record can change under the same id, which makes its cached size stale.
                // idless_ needs no such step, because changed content gives a changed key there.
                for (int row = from.row(); row <= to.row(); ++row)
                    bubbles_.remove(
                        from.model()->index(row, 0).data(RecordListModelBase::IdRole).toLongLong());
            });
}

// At most 78% of the window and never wider than the card, but at least 80. With a card of 900, a
// window of 1000 gives 780 and one of 1400 gives 900; a window of 90 would give 70 and is raised
// to 80.
int BubbleDelegate::maxBubbleWidth() const {
    const int window = view()->window() ? view()->window()->width() : view()->width();
    return qMax(80, qMin(cardWidth(), int(window * 0.78)));
}

// Returns the cached size or measures and stores it. An entry measured at another maximum width
// counts as missing and is overwritten, so resizing needs no clearing. The reference points into
// the cache, which a later change can invalidate; callers therefore copy the size or text height
// out at once.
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
            // The clip takes 16, the gap 6 and the name its advance, with 20 to spare: a name of
            // 100 asks for 142. A longer name is held to the inner width.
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
    // The time's line is reserved even when the message has no time, as it is in the estimate.
    height += 2 + small.height();
    // The padding counts on both sides. A text 200 wide and 20 high over a time line no wider and
    // 13 high gives 200 + 24 = 224 by 20 + 2 + 13 + 16 = 51.
    b.size = QSize(qMin(maxWidth, width + 2 * kPadX), height + 2 * kPadY);
    return m.id == 0 ? *idless_.insert(idless, b) : *bubbles_.insert(m.id, b);
}

void BubbleDelegate::beginLayout() const {
    // metrics() returns the stored values while laying_ is set, so the flag has to be cleared
    // first to let them refresh, and is then set to freeze them.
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
        // The average advance of one character, from which estimatedCardHeight() derives the
        // number of lines.
        metrics_.charWidth = body.horizontalAdvance(sample) / double(sample.size());
        metrics_.timeHeight = QFontMetrics(smallFont(font)).height();
    }
    return metrics_;
}

// Prefers a size already measured at the current width and otherwise guesses without laying out
// text. A body of 300 characters at 7 pixels each in an inner width of 756 needs 2100 / 756,
// rounded up to 3 lines; one newline makes it 4. The guess may differ from cardHeight(), which
// measures.
std::optional<int> BubbleDelegate::estimatedCardHeight(const QModelIndex& index, int) const {
    // The cast is unchecked: the index must come straight from a MessageModel, not from a proxy
    // over it. The same holds wherever this cast is repeated below.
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
    // This id marks the row that offers older messages, not a message. Its height must equal the
    // one in estimatedCardHeight(), and it must never reach bubble().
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
    // The rectangle is worked out as if left to right and then mirrored inside the card, so in a
    // right-to-left layout own bubbles stand on the right. QRect::right() is the last pixel
    // inside, hence the + 1 above: in a card from 0 to 899, a bubble of 200 starts at 700.
    return QStyle::visualRect(view()->layoutDirection(), card, logical);
}

// Gives the place where paint() draws the body, or an empty rectangle for the older row and for
// messages without text.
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
    // Attachments of the other kind are not returned but still move y down; skipping them would
    // put a chip that follows an image on top of it. The index i counts both kinds, so the keys of
    // images and files in one message cannot clash.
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
    // An empty paint region means no limit; otherwise rows outside it are skipped before any
    // measuring.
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
    // Mirrors inside the content for parts narrower than it. The text and the time span the full
    // width, where mirroring changes nothing, so they do without it.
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
            painter->fillPath(square, Colors::shadow(31));
            y += kImageSide;
        } else {
            // Six pixels above and below the 16-pixel clip fill the 28 of the chip, which centres
            // it. The name starts at 22, after the clip and a gap of 6.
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
        // The same isolates, font and wrap mode as in bubble(), so the lines break where they were
        // measured and fit the height reserved for them.
        const QString text = ownDirection(*m.body);
        painter->setFont(bodyFont(option.font));
        painter->setPen(palette.color(QPalette::WindowText));
        painter->drawText(QRectF(QRect(content.left(), y, content.width(), height)), text,
                          wrapping(dir));
        y += height;
    }
    // The gap counted in bubble(). The time then takes what is left of the content; bottom() is
    // the last pixel inside, hence the + 1 in its height.
    y += 2;
    painter->setFont(smallFont(option.font));
    painter->setPen(palette.color(QPalette::PlaceholderText));
    drawLine(painter, QRect(content.left(), y, content.width(), content.bottom() - y + 1),
             timeText(m), dir);
    painter->restore();
}

} // namespace zuvo::chat_screens
