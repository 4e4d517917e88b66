/*
 * Builds the small widgets that forms and pages are put together from: buttons, labels, cards,
 * chips, field rows, and the blocks for an empty list or a failed load. The free functions create
 * a widget, name it and return it; the look is left partly to the style sheet, which is reached
 * through object names and dynamic properties, and partly to palette roles. BodyColumn places its
 * content through CentredLayout, which caps the width and centres the column. fitToLines()
 * attaches a LineFit to a text edit, which then corrects the edit's height whenever an event may
 * have changed its padding or font.
 */
#include "ui/src/common/form_kit.h"

#include "ui/src/common/form_field.h"
#include "ui/src/common/icons.h"
#include "ui/src/common/ltr.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QTextDocument>
#include <QtGui/QTextLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <cmath>
#include <utility>

namespace zuvo {

namespace {

QPushButton* button(const QString& text, const QString& objectName, const char* variant,
                    QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(objectName);
    // Set before the widget is first polished, so that style sheet rules on the property match.
    // Changing it on a widget already shown would need a re-polish to take effect.
    b->setProperty("variant", QString::fromLatin1(variant));
    b->setAutoDefault(false);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QLabel* centredText(const QString& text, QWidget* parent) {
    auto* label = new TextLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    // Text such as "<b>x</b>" is shown letter for letter; QLabel's default format would guess that
    // it is rich text and render it.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Holds one widget at most maxWidth wide, centred in the width it is given; at the top with its
// own height, or filling the height.
class CentredLayout : public QLayout {
public:
    // The size and geometry methods below take no account of margins, so the margins are set to
    // zero to agree with them.
    CentredLayout(QWidget* parent, int maxWidth, bool fillHeight)
        : QLayout(parent), maxWidth_(maxWidth), fillHeight_(fillHeight) {
        setContentsMargins(0, 0, 0, 0);
    }
    // QLayout leaves its items to the subclass. Deleting the item does not delete the widget in
    // it, which belongs to its parent widget.
    ~CentredLayout() override { delete item_; }

    // QLayout::addWidget() ends up here. The layout has one slot: a second item replaces the
    // first, whose widget stays a child of the parent but is no longer placed.
    void addItem(QLayoutItem* item) override {
        delete item_;
        item_ = item;
    }
    int count() const override { return item_ ? 1 : 0; }
    QLayoutItem* itemAt(int index) const override { return index == 0 ? item_ : nullptr; }
    // Hands the item over to the caller, who must delete it. Null for an index out of range or an
    // empty slot is what ends the usual takeAt(0) loop.
    QLayoutItem* takeAt(int index) override {
        if (index != 0)
            return nullptr;
        return std::exchange(item_, nullptr);
    }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal | Qt::Vertical; }
    // Only the width is capped: content that asks for 900 px under a maxWidth of 700 reports 700,
    // while QWIDGETSIZE_MAX leaves the height as it is.
    QSize sizeHint() const override {
        return item_ ? item_->sizeHint().boundedTo({maxWidth_, QWIDGETSIZE_MAX}) : QSize();
    }
    QSize minimumSize() const override { return item_ ? item_->minimumSize() : QSize(); }
    bool hasHeightForWidth() const override { return item_ && item_->hasHeightForWidth(); }
    // Needs an item; hasHeightForWidth() answers false without one. The height is measured at the
    // capped width, because that is where the text will wrap: offered 1000 px with maxWidth 700,
    // it asks for the height at 700.
    int heightForWidth(int width) const override {
        return item_->heightForWidth(qMin(width, maxWidth_));
    }
    void setGeometry(const QRect& rect) override {
        QLayout::setGeometry(rect);
        if (!item_)
            return;
        // With maxWidth 700, a rect 1000 wide gives a width of 700 and a left offset of (1000 -
        // 700) / 2 = 150; a rect 500 wide is filled from edge to edge.
        const int width = qMin(rect.width(), maxWidth_);
        int height = rect.height();
        if (!fillHeight_) {
            const int own = item_->hasHeightForWidth() ? item_->heightForWidth(width)
                                                       : item_->sizeHint().height();
            // The content's own height, raised to its minimum but never beyond the rect, so a
            // short column stays at the top instead of being stretched.
            height = qMin(height, qMax(own, item_->minimumSize().height()));
        }
        item_->setGeometry(QRect(rect.x() + (rect.width() - width) / 2, rect.y(), width, height));
    }

private:
    QLayoutItem* item_ = nullptr;
    int maxWidth_;
    bool fillHeight_;
};

} // namespace

QPushButton* filledButton(const QString& text, const QString& objectName, QWidget* parent) {
    return button(text, objectName, "filled", parent);
}

QPushButton* primaryButton(const QString& text, const QString& objectName, QWidget* parent) {
    auto* b = filledButton(text, objectName, parent);
    // Expanding takes the column's width; Fixed keeps the height at the size hint, which the
    // minimum below raises when it is smaller.
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setMinimumHeight(52);
    return b;
}

QPushButton* outlinedButton(const QString& text, const QString& objectName, QWidget* parent) {
    return button(text, objectName, "outlined", parent);
}

QPushButton* textButton(const QString& text, const QString& objectName, QWidget* parent,
                        const QString& iconName) {
    auto* b = button(text, objectName, "text", parent);
    b->setFlat(true);
    // The icon is given the button's text colour as it is at this moment; it is not recoloured
    // when the palette changes later.
    if (!iconName.isEmpty())
        b->setIcon(icon(iconName, b->palette().color(QPalette::ButtonText), 18));
    return b;
}

SectionTitle::SectionTitle(const QString& text, int horizontalPadding, QWidget* parent)
    : TextLabel(text, parent) {
    setObjectName(QStringLiteral(u"sectionTitle"));
    setWordWrap(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setContentsMargins(horizontalPadding, 20, horizontalPadding, 8);
    QFont f = font();
    f.setPixelSize(16);
    f.setWeight(QFont::DemiBold);
    setFont(f);
}

// The nesting is this, then the scroll area if there is one, then holder, then the column widget
// whose layout is column(). The inner widgets are created without a parent and get one when they
// are added or set below.
BodyColumn::BodyColumn(int maxWidth, Scrolling scrolling, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral(u"body"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    auto* holder = new QWidget;
    // Without scrolling the column fills the whole height, so that a list in it can scroll by
    // itself; inside the scroll area it keeps its own height.
    auto* centring = new CentredLayout(holder, maxWidth, scrolling == Scrolling::No);
    auto* columnWidget = new QWidget;
    columnWidget->setObjectName(QStringLiteral(u"bodyColumn"));
    centring->addWidget(columnWidget);
    column_ = new QVBoxLayout(columnWidget);
    column_->setContentsMargins(16, 16, 16, 16);
    column_->setSpacing(12);

    if (scrolling == Scrolling::Yes) {
        auto* scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        // Makes holder follow the viewport's width. Otherwise it would stay at its own size and
        // the column would not be centred in the page.
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidget(holder);
        outer->addWidget(scroll);
    } else {
        outer->addWidget(holder);
    }
}

EmptyState::EmptyState(const QString& iconName, const QString& text, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral(u"emptyState"));
    auto* layout = new QVBoxLayout(this);
    // This stretch and the one at the end share the spare height equally, which centres the block
    // vertically.
    layout->addStretch();
    layout->addWidget(iconLabel(iconName, mutedColor(this), 56), 0, Qt::AlignHCenter);
    layout->addSpacing(12);
    auto* label = centredText(text, this);
    // A palette role, so the text follows a theme change, while the icon above is a pixmap painted
    // once in the muted colour of this moment.
    label->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(label);
    layout->addStretch();
}

ErrorRetry::ErrorRetry(const QString& message, std::function<void()> retry, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral(u"errorRetry"));
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(iconLabel(QStringLiteral(u"cloud_off"), mutedColor(this), 48), 0,
                      Qt::AlignHCenter);
    layout->addSpacing(12);
    layout->addWidget(centredText(message, this));
    layout->addSpacing(12);
    auto* again = textButton(QStringLiteral(u"حاول مجددًا"), QStringLiteral(u"retryButton"), this,
                             QStringLiteral(u"refresh"));
    // The callback is moved into the connection, which lives as long as this widget and its
    // button. An empty std::function would throw when called, so it is tested first.
    connect(again, &QPushButton::clicked, this, [retry = std::move(retry)] {
        if (retry)
            retry();
    });
    layout->addWidget(again, 0, Qt::AlignHCenter);
    layout->addStretch();
}

QFrame* card(const QString& objectName, QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(objectName);
    frame->setProperty("card", true);
    return frame;
}

QLabel* textLabel(const QString& text, const QString& objectName, QWidget* parent, TextLook look) {
    auto* label = new TextLabel(text, parent);
    label->setObjectName(objectName);
    label->setWordWrap(look.wrap);
    // The default look sets no font at all, so the label goes on using the one it inherits.
    if (look.pixelSize > 0 || look.weight != QFont::Normal) {
        QFont f = label->font();
        if (look.pixelSize > 0)
            f.setPixelSize(look.pixelSize);
        f.setWeight(look.weight);
        label->setFont(f);
    }
    if (look.color.isValid())
        setTextColor(label, look.color);
    return label;
}

QLabel* mutedText(const QString& text, const QString& objectName, QWidget* parent, int pixelSize) {
    // The palette's muted role, not a palette of its own: it follows the theme in force.
    QLabel* label = textLabel(text, objectName, parent, {.pixelSize = pixelSize});
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

ErrorLine::ErrorLine(const QString& objectName, QWidget* parent) : QLabel(parent) {
    setObjectName(objectName);
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setTextColor(this, errorColor());
    // An explicit hide: showing the parent later does not reveal the line, only showText() with
    // some text does.
    hide();
}

void ErrorLine::showText(const QString& text) {
    setText(text);
    setVisible(!text.isEmpty());
}

// Replaces QLabel's own painting so that the paragraph direction can be passed to the text
// drawing. visualAlignment() turns a leading left alignment into right in a right-to-left layout,
// and the word wrap flag matches setWordWrap(), from which the label's height is computed.
void ErrorLine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int flags = int(QStyle::visualAlignment(layoutDirection(), alignment())) |
                      paragraphDirection(this) | Qt::TextWordWrap;
    style()->drawItemText(&painter, contentsRect(), flags, palette(), isEnabled(), text(),
                          foregroundRole());
}

namespace {

// Sets the edit's height once the theme's padding and border are known (after polish and
// layout), and again when they change.
class LineFit : public QObject {
public:
    // Being a child of the edit, the filter lives exactly as long as the edit needs it.
    LineFit(QPlainTextEdit* edit, int lines) : QObject(edit), edit_(edit), lines_(lines) {
        edit->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::StyleChange:
        case QEvent::FontChange:
        case QEvent::Resize:
            // The viewport takes its place when the edit has handled the event.
            QTimer::singleShot(0, this, [this] { fit(); });
            break;
        default:
            break;
        }
        // The filter only watches; the edit still has to handle the event itself.
        return false;
    }

    void fit() {
        if (!edit_)
            return;
        // What the theme adds around the text area: the edit's height less its viewport's. It is
        // measured again on every call, since padding and border may have changed.
        const int chrome = edit_->height() - edit_->viewport()->height();
        // The height of one laid-out line of Arabic text in the edit's font, as the plain-text
        // layout stacks them; the edit scrolls once they pass the viewport less a pixel.
        QTextLayout probe(QStringLiteral(u"سطر"), edit_->font());
        probe.beginLayout();
        QTextLine probeLine = probe.createLine();
        // The line is laid out by setLineWidth(); its height means nothing before that.
        probeLine.setLineWidth(1000);
        const qreal line = probeLine.height();
        probe.endLayout();
        // For 3 lines of 19.2 px and a document margin of 4, this is 3 * 20 + 2 * 4 + 1 = 69; with
        // 10 px of chrome the edit becomes 79 high.
        const int text =
            lines_ * int(std::ceil(line)) + 2 * int(edit_->document()->documentMargin()) + 1;
        // Setting the height raises another Resize, which schedules fit() again. The comparison
        // ends that cycle once the height is right.
        if (edit_->height() != text + chrome)
            edit_->setFixedHeight(text + chrome);
    }

private:
    QPointer<QPlainTextEdit> edit_;
    int lines_;
};

} // namespace

void fitToLines(QPlainTextEdit* edit, int lines) {
    // The plain-text layout takes its alignment literally: the start is the right here.
    QTextOption option = edit->document()->defaultTextOption();
    option.setTextDirection(edit->layoutDirection());
    option.setAlignment(QStyle::visualAlignment(edit->layoutDirection(), Qt::AlignLeading));
    edit->document()->setDefaultTextOption(option);
    // Call this once per edit: every call adds another LineFit, and two with different line counts
    // would keep undoing each other's height. The direct fit() gives a first height before any
    // event arrives.
    auto* fit = new LineFit(edit, lines);
    fit->fit();
}

FormField* addField(QBoxLayout* into, QWidget* parent, FieldOptions options,
                    const QString& objectName, int stretch) {
    // Read before options is moved into the field, after which its key can no longer be relied on.
    const QString name = objectName.isEmpty() ? options.key : objectName;
    auto* field = new FormField(std::move(options), parent);
    field->setObjectName(name);
    into->addWidget(field, stretch);
    return field;
}

QComboBox* addChoice(QBoxLayout* rows, QWidget* parent, const QString& label,
                     const QString& objectName, ChoiceLabel look) {
    const QString labelName = objectName + QStringLiteral(u"Label");
    rows->addWidget(look == ChoiceLabel::Muted ? mutedText(label, labelName, parent, 13)
                                               : textLabel(label, labelName, parent));
    auto* box = new QComboBox(parent);
    box->setObjectName(objectName);
    // Named by its label, which a screen reader does not find on its own.
    box->setAccessibleName(label);
    rows->addWidget(box);
    return box;
}

QCoro::Task<> readyTask() {
    // This statement is what makes the function a coroutine. QCoro tasks start eagerly, so the
    // task has already finished when the call returns.
    co_return;
}

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setObjectName(QStringLiteral(u"divider"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    // A plain frame line is drawn in the WindowText colour, so the Mid colour is put in that role,
    // for this widget only.
    QPalette p = line->palette();
    p.setColor(QPalette::WindowText, p.color(QPalette::Mid));
    line->setPalette(p);
    return line;
}

QToolButton* iconButton(const QString& iconName, const QString& toolTip, const QString& objectName,
                        QWidget* parent, int size, const QColor& colour) {
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(toolTip);
    // An invalid colour falls back to the parent's button text, or the application's when there is
    // no parent. It is fixed in the icon from here on.
    const QColor shown = colour.isValid() ? colour
                         : parent         ? parent->palette().color(QPalette::ButtonText)
                                          : QGuiApplication::palette().color(QPalette::ButtonText);
    button->setIcon(icon(iconName, shown, size));
    button->setIconSize({size, size});
    return button;
}

QPushButton* chip(const QString& label, const QString& iconName, ChipIcon shows,
                  const QString& objectName, QWidget* parent) {
    auto* button = new QPushButton(label, parent);
    button->setObjectName(objectName);
    // The theme draws it: outlined while not selected, so that it reads as a control.
    button->setProperty("chip", true);
    button->setCheckable(true);
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize({18, 18});
    const QIcon mark = icon(iconName, button->palette().color(QPalette::ButtonText), 18);
    // With WhenSelected the chip starts unchecked and without an icon. The toggled signal also
    // fires for setChecked(), so a selection made in code shows the mark too.
    if (shows == ChipIcon::Always)
        button->setIcon(mark);
    else
        QObject::connect(button, &QPushButton::toggled, button,
                         [button, mark](bool on) { button->setIcon(on ? mark : QIcon()); });
    return button;
}

} // namespace zuvo
