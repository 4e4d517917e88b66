#include "ui/src/common/form_kit.h"

#include "core/src/theme/colors.h"

#include "ui/src/common/icons.h"

#include <QtGui/QGuiApplication>
#include <QtWidgets/QFrame>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace zuvo {

namespace {

QPushButton* button(const QString& text, const QString& objectName, const char* variant,
                    QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(objectName);
    b->setProperty("variant", QString::fromLatin1(variant));
    b->setAutoDefault(false);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QLabel* centredText(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Holds one widget at most maxWidth wide, centred in the width it is given; at the top with its
// own height, or filling the height.
class CentredLayout : public QLayout {
public:
    CentredLayout(QWidget* parent, int maxWidth, bool fillHeight)
        : QLayout(parent), maxWidth_(maxWidth), fillHeight_(fillHeight) {
        setContentsMargins(0, 0, 0, 0);
    }
    ~CentredLayout() override { delete item_; }

    void addItem(QLayoutItem* item) override {
        delete item_;
        item_ = item;
    }
    int count() const override { return item_ ? 1 : 0; }
    QLayoutItem* itemAt(int index) const override { return index == 0 ? item_ : nullptr; }
    QLayoutItem* takeAt(int index) override {
        if (index != 0)
            return nullptr;
        return std::exchange(item_, nullptr);
    }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal | Qt::Vertical; }
    QSize sizeHint() const override {
        return item_ ? item_->sizeHint().boundedTo({maxWidth_, QWIDGETSIZE_MAX}) : QSize();
    }
    QSize minimumSize() const override { return item_ ? item_->minimumSize() : QSize(); }
    bool hasHeightForWidth() const override { return item_ && item_->hasHeightForWidth(); }
    int heightForWidth(int width) const override {
        return item_->heightForWidth(qMin(width, maxWidth_));
    }
    void setGeometry(const QRect& rect) override {
        QLayout::setGeometry(rect);
        if (!item_)
            return;
        const int width = qMin(rect.width(), maxWidth_);
        int height = rect.height();
        if (!fillHeight_) {
            const int own = item_->hasHeightForWidth() ? item_->heightForWidth(width)
                                                       : item_->sizeHint().height();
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

QColor errorColor() {
    return Colors::error;
}

QColor mutedColor(const QWidget* widget) {
    const QPalette palette = widget ? widget->palette() : QGuiApplication::palette();
    return palette.color(QPalette::PlaceholderText);
}

QPushButton* filledButton(const QString& text, const QString& objectName, QWidget* parent) {
    return button(text, objectName, "filled", parent);
}

QPushButton* primaryButton(const QString& text, const QString& objectName, QWidget* parent) {
    auto* b = filledButton(text, objectName, parent);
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
    if (!iconName.isEmpty())
        b->setIcon(icon(iconName, b->palette().color(QPalette::ButtonText), 18));
    return b;
}

SectionTitle::SectionTitle(const QString& text, int horizontalPadding, QWidget* parent)
    : QLabel(text, parent) {
    setObjectName(QStringLiteral(u"sectionTitle"));
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setContentsMargins(horizontalPadding, 20, horizontalPadding, 8);
    QFont f = font();
    f.setPixelSize(16);
    f.setWeight(QFont::DemiBold);
    setFont(f);
}

BodyColumn::BodyColumn(int maxWidth, Scrolling scrolling, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral(u"body"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    auto* holder = new QWidget;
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
    layout->addStretch();
    layout->addWidget(iconLabel(iconName, mutedColor(this), 56), 0, Qt::AlignHCenter);
    layout->addSpacing(12);
    auto* label = centredText(text, this);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, mutedColor(this));
    label->setPalette(palette);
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
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(look.wrap);
    if (look.pixelSize > 0 || look.weight != QFont::Normal) {
        QFont f = label->font();
        if (look.pixelSize > 0)
            f.setPixelSize(look.pixelSize);
        f.setWeight(look.weight);
        label->setFont(f);
    }
    if (look.color.isValid()) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, look.color);
        label->setPalette(p);
    }
    return label;
}

} // namespace zuvo
