#include "ui/src/common/logo.h"

#include "ui/src/common/assets.h"

#include <QtGui/QImageReader>
#include <QtGui/QPainter>

namespace zuvo {

ZuvoLogo::ZuvoLogo(const QString& variant, int size, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral(u"logo"));
    setFixedSize(size, size);
    // A PNG by name: guessing the format would load every image plugin of Qt (and their
    // libraries) to ask each whether it reads the file.
    QImageReader reader(
        assetsDir() + QStringLiteral(u"/brand/") + variant + QStringLiteral(u".png"), "png");
    reader.setAutoDetectImageFormat(false);
    image_ = reader.read();
}

void ZuvoLogo::paintEvent(QPaintEvent*) {
    if (image_.isNull())
        return;
    QSizeF target = image_.size();
    target = target.scaled(size(), Qt::KeepAspectRatio);
    if (target.width() > image_.width())
        target = image_.size();
    const QRectF box(QPointF((width() - target.width()) / 2, (height() - target.height()) / 2),
                     target);
    // The brand image is larger than the rail's 44 px: averaged down once, not sampled per paint.
    const QSize pixels = (target * devicePixelRatioF()).toSize();
    if (scaled_.size() != pixels)
        scaled_ = image_.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(box, scaled_);
}

} // namespace zuvo
