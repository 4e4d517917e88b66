/*
 * Shows one attachment as a square tile and opens it on a click when it is not an image. The
 * constructor decides once by media type: an image is handed to a child AuthImage, anything else
 * gets an icon and a label over a background the tile paints itself. A left click on such a tile
 * starts openLink, which awaits openAttachmentLink and then clears opening_, so that the next
 * click works again.
 */
#include "ui/src/provider_orders/auth_file_tile.h"

#include "core/src/platform_providers.h"
#include "core/src/providers_screens.h"
#include "core/src/theme/colors.h"
#include "ui/src/common/actions.h"
#include "ui/src/common/icons.h"
#include "ui/src/common/message_bar.h"
#include "ui/src/provider_orders/auth_image.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace zuvo {

AuthFileTile::AuthFileTile(kit::ProviderContainer& container, qint64 attachmentId,
                           std::optional<QString> mime, int side, QWidget* parent)
    : QWidget(parent), container_(&container), id_(attachmentId) {
    setObjectName(u"authFileTile"_s);
    setFixedSize(side, side);
    const QString type = mime.value_or(QString());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // A missing media type has become an empty string, which fails this test and ends up with the
    // general file label.
    if (type.startsWith(u"image/")) {
        image_ = new AuthImage(container, attachmentId, side, this);
        layout->addWidget(image_);
        return;
    }
    setCursor(Qt::PointingHandCursor);
    layout->setSpacing(4);
    layout->addStretch(1);
    QLabel* icon = iconLabel(u"picture_as_pdf"_s, Colors::shadow(140), 30, this);
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    auto* label = new QLabel(type == u"application/pdf" ? u"PDF"_s : u"ملف"_s, this);
    label->setObjectName(u"fileTileLabel"_s);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label, 0, Qt::AlignHCenter);
    layout->addStretch(1);
}

void AuthFileTile::paintEvent(QPaintEvent*) {
    // AuthImage paints its own rounded square; a second translucent fill under it would darken the
    // grey.
    if (image_)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(rect()), 10, 10);
    painter.fillPath(rounded, Colors::shadow(31));
}

void AuthFileTile::mouseReleaseEvent(QMouseEvent* event) {
    if (!image_ && event->button() == Qt::LeftButton &&
        rect().contains(event->position().toPoint())) {
        event->accept();
        // One link at a time: a double click opens the file once.
        if (!opening_) {
            // Set before the call: a QCoro task runs at once up to its first suspension, and if it
            // finished there, a later assignment would overwrite its reset.
            opening_ = true;
            openLink(this, container_, id_);
        }
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

QCoro::Task<> openAttachmentLink(QPointer<QWidget> context,
                                 QPointer<kit::ProviderContainer> container, qint64 id) {
    if (!container || container->isDisposed())
        co_return;
    const std::shared_ptr<LinkRepository> links = container->read(linkRepositoryProvider);
    std::exception_ptr failure;
    QString link; // stays empty for an answer without a text link, which is then refused
    try {
        link = (co_await links->attachmentLink(id)).value_or(QString());
    } catch (...) {
        failure = std::current_exception();
    }
    // The widget may have gone during the request, so success and failure both pass this check
    // before anything is shown.
    if (!context)
        co_return;
    if (failure)
        showError(context, failure);
    else if (container)
        openExternalLink(*container, context, link, u"تعذّر فتح الملف."_s);
}

QCoro::Task<> AuthFileTile::openLink(QPointer<AuthFileTile> self,
                                     QPointer<kit::ProviderContainer> container, qint64 id) {
    co_await openAttachmentLink(self.data(), container, id);
    if (!self)
        co_return;
    // Cleared before the signal, so a slot of linkHandled can already start the next opening.
    self->opening_ = false;
    Q_EMIT self->linkHandled();
}

} // namespace zuvo
