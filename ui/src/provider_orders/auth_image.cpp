/*
 * Fetches a protected image with a bearer token, paints it cropped into a rounded square and opens
 * it enlarged on a click. Building an AuthImage starts load, which reads the token, keeps it in
 * token_, downloads and then moves state_ from waiting to shown or failed; paintEvent draws by
 * that state. The viewer reuses the same URL, token and loader but runs its own coroutine,
 * fillViewer, which does not depend on the AuthImage staying alive.
 */
#include "ui/src/provider_orders/auth_image.h"

#include "core/src/providers.h"
#include "core/src/providers_screens.h"
#include "core/src/theme/colors.h"
#include "ui/src/common/icons.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QDialog>
#include <QtWidgets/QGraphicsPixmapItem>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace zuvo {

const kit::Provider<std::shared_ptr<kit::ImageLoader>> imageLoaderProvider{
    [](kit::Ref&) { return kit::networkImageLoader(); }};

namespace {

constexpr qreal kCorner = 10;

kit::RequestHeaders bearer(const QString& token) {
    return {{QByteArrayLiteral("Authorization"), "Bearer " + token.toUtf8()}};
}

// The wheel zooms around the pointer; a drag pans.
class ZoomView : public QGraphicsView {
public:
    using QGraphicsView::QGraphicsView;

protected:
    void wheelEvent(QWheelEvent* event) override {
        const qreal factor = event->angleDelta().y() > 0 ? 1.25 : 0.8;
        // The view is only scaled evenly, never rotated, so m11 is the current zoom. A step past
        // 0.1 or 10 is dropped whole, not clamped: at 9, one step in would give 11.25 and the zoom
        // stays at 9. As 1.25 times 0.8 is 1, a step in and a step out cancel each other.
        const qreal next = transform().m11() * factor;
        if (next < 0.1 || next > 10)
            return;
        scale(factor, factor);
        event->accept();
    }
};

QCoro::Task<> fillViewer(QPointer<QGraphicsScene> scene, QPointer<QGraphicsView> view,
                         std::shared_ptr<kit::ImageLoader> loader, QUrl url, QString token) {
    const QImage image = co_await loader->load(url, bearer(token));
    // The popup may have been closed during the download, which deletes scene and view with it. A
    // null image leaves the popup open and empty.
    if (!scene || !view || image.isNull())
        co_return;
    scene->clear();
    scene->addPixmap(QPixmap::fromImage(image))->setTransformationMode(Qt::SmoothTransformation);
    scene->setSceneRect(QRectF(image.rect()));
    // Replaces the current scale with the one that fits the whole image, so zooming starts from
    // there.
    view->fitInView(scene->sceneRect(), Qt::KeepAspectRatio);
}

} // namespace

AuthImage::AuthImage(kit::ProviderContainer& container, qint64 attachmentId, int side,
                     QWidget* parent)
    : QWidget(parent), container_(&container),
      url_(container.read(linkRepositoryProvider)->attachmentImage(attachmentId)), side_(side) {
    setObjectName(u"authImage"_s);
    setFixedSize(side, side);
    setCursor(Qt::PointingHandCursor);
    // The returned task is dropped on purpose: a QCoro coroutine runs on without it, holding its
    // own loader, store and URL, and reaches the widget only through the QPointer.
    load(this, container.read(imageLoaderProvider), container.read(tokenStorageProvider), url_,
         download_.get_token());
}

AuthImage::~AuthImage() {
    // The token that load holds shares its state with download_, so the request reaches the
    // running download even though the coroutine outlives the widget.
    download_.request_stop();
}

QCoro::Task<> AuthImage::load(QPointer<AuthImage> self, std::shared_ptr<kit::ImageLoader> loader,
                              std::shared_ptr<TokenStorage> tokens, QUrl url,
                              std::stop_token stop) {
    std::optional<QString> token;
    try {
        token = co_await tokens->read();
    } catch (...) {
        // An unreadable store counts as no token: the grey square stays.
    }
    // Without a token the state stays waiting and settled is not emitted.
    if (!self || !token || stop.stop_requested())
        co_return;
    // Stored before the download, so a click can open the viewer while the tile is still loading
    // or after it has failed.
    self->token_ = token;
    const QImage image = co_await loader->load(url, bearer(*token), stop);
    if (!self || stop.stop_requested())
        co_return;
    self->image_ = image;
    self->state_ = image.isNull() ? State::failed : State::shown;
    self->update();
    // Kept last: a slot may delete the widget, and nothing touches it afterwards.
    Q_EMIT self->settled();
}

void AuthImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box = QRectF(rect());
    QPainterPath rounded;
    rounded.addRoundedRect(box, kCorner, kCorner);
    if (state_ == State::shown) {
        // Cover the square and cut what sticks out.
        const QSizeF scaled =
            QSizeF(image_.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        // A 400 by 200 image in a square of 100 scales to 200 by 100 and, once centred, spans x
        // from -50 to 150; the clip keeps 0 to 100.
        QRectF target(QPointF(), scaled);
        target.moveCenter(box.center());
        painter.setClipPath(rounded);
        painter.drawImage(target, image_);
        return;
    }
    painter.fillPath(rounded, Colors::shadow(31));
    if (state_ == State::failed) {
        // The icon takes at most half the side: 24 on a tile of 48, and 32 from a side of 64
        // upwards.
        const int size = qMin(32, side_ / 2);
        const QRect iconBox(rect().center() - QPoint(size / 2, size / 2), QSize(size, size));
        icon(u"broken_image"_s, Colors::shadow(115), size).paint(&painter, iconBox);
    }
}

void AuthImage::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        openViewer();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void AuthImage::openViewer() {
    if (!container_ || container_->isDisposed() || !token_)
        return;
    showAttachmentViewer(this, container_->read(imageLoaderProvider), url_, *token_);
}

void showAttachmentViewer(QWidget* context, std::shared_ptr<kit::ImageLoader> loader, QUrl url,
                          QString token) {
    QWidget* window = context ? context->window() : nullptr;
    auto* dialog = new QDialog(window, Qt::Popup);
    dialog->setObjectName(u"attachmentViewer"_s);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scene = new QGraphicsScene(dialog);
    auto* view = new ZoomView(scene, dialog);
    view->setObjectName(u"attachmentViewerImage"_s);
    view->setDragMode(QGraphicsView::ScrollHandDrag);
    view->setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    view->setRenderHint(QPainter::SmoothPixmapTransform);
    layout->addWidget(view);
    if (window) {
        const QRect area = window->geometry();
        dialog->resize(area.size() * 0.9);
        dialog->move(area.center() - QPoint(dialog->width() / 2, dialog->height() / 2));
    } else {
        dialog->resize(800, 600);
    }
    // Shown before the loading starts, because fitInView needs the laid-out size of the view and
    // the coroutine may get that far at once when the loader answers immediately.
    dialog->show();
    fillViewer(scene, view, std::move(loader), std::move(url), std::move(token));
}

} // namespace zuvo
