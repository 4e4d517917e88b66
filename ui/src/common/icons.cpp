/*
 * Draws icons as text in an icon font, whose ligatures turn a name into a single glyph. icon()
 * wraps a MaterialIconEngine in a QIcon; when a pixmap is wanted, PaintedIconEngine prepares a
 * transparent one and calls the engine's paint(), which draws nothing for a name the font does not
 * know. Those checks are cached in a static table without a lock, so the code belongs on the GUI
 * thread.
 */
#include "ui/src/common/icons.h"

#include "ui/src/common/fonts.h"

#include <QtCore/QHash>
#include <QtGui/QFont>
#include <QtGui/QIconEngine>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtGui/QTextLayout>
#include <QtWidgets/QLabel>

namespace zuvo {

namespace {

QFont iconFont(int pixelSize) {
    QFont font(QString::fromUtf16(kIconFontFamily));
    // QFont refuses a pixel size of zero or less, which a collapsed rect would ask for.
    font.setPixelSize(qMax(1, pixelSize));
    // Keeps Qt from borrowing missing characters from another font.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

// The font turns a known name into one glyph through its ligatures; an unknown name stays a
// row of letters, which must not show as an icon.
bool isKnownIcon(const QString& name) {
    static QHash<QString, bool> known;
    auto found = known.constFind(name);
    if (found != known.constEnd())
        return *found;
    QTextLayout layout(name, iconFont(24));
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    qsizetype glyphs = 0;
    for (const QGlyphRun& run : layout.glyphRuns())
        glyphs += run.glyphIndexes().size();
    // A known "refresh" is shaped into 1 glyph; a name without a ligature keeps a glyph for each
    // letter and fails. An empty name is refused outright.
    const bool ok = !name.isEmpty() && glyphs == 1;
    known.insert(name, ok);
    return ok;
}

class MaterialIconEngine : public PaintedIconEngine {
public:
    MaterialIconEngine(QString name, QColor color, int size)
        : name_(std::move(name)), color_(std::move(color)), size_(size) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        if (!isKnownIcon(name_))
            return;
        QColor color = color_;
        // Scales the colour's own alpha: 1.0 becomes 0.38, and 0.5 becomes 0.19.
        if (mode == QIcon::Disabled)
            color.setAlphaF(color.alphaF() * 0.38f);
        painter->save();
        painter->setRenderHint(QPainter::TextAntialiasing);
        painter->setPen(color);
        // The shorter side sets the glyph size: a 40 by 24 rect gives 24 px, centred.
        painter->setFont(iconFont(qMin(rect.width(), rect.height())));
        painter->drawText(rect, Qt::AlignCenter, name_);
        painter->restore();
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = qMin(size.width(), size.height());
        return {side, side};
    }

    // size_ is only reported here; paint() follows the rect it is given.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {{size_, size_}}; }

    QString key() const override { return QStringLiteral(u"zuvo.material"); }
    QIconEngine* clone() const override { return new MaterialIconEngine(name_, color_, size_); }

private:
    QString name_;
    QColor color_;
    int size_;
};

} // namespace

QPixmap PaintedIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    return scaledPixmap(size, mode, state, 1.0);
}

QPixmap PaintedIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                                        qreal scale) {
    // A button squeezed to nothing asks for an empty pixmap, which cannot be painted on.
    if (size.isEmpty())
        return {};
    // A size of 22 at scale 1.5 makes a pixmap of 33 by 33 real pixels.
    QPixmap pixmap(size * scale);
    pixmap.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is changed and returned.
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), pixmap.size()), mode, state);
    }
    // Set after painting: set earlier, the painter would scale its coordinates as well and the
    // glyph would overflow the pixmap.
    pixmap.setDevicePixelRatio(scale);
    return pixmap;
}

QIcon icon(const QString& name, const QColor& color, int size) {
    // The QIcon takes ownership of the engine.
    return QIcon(new MaterialIconEngine(name, color, size));
}

QLabel* iconLabel(const QString& name, const QColor& color, int size, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setFixedSize(size, size);
    label->setAlignment(Qt::AlignCenter);
    // Rendered once, at the label's pixel ratio of this moment; a later colour needs a new pixmap.
    label->setPixmap(icon(name, color, size).pixmap(QSize(size, size), label->devicePixelRatioF()));
    return label;
}

} // namespace zuvo
