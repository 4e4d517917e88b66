#pragma once

#include "core/src/api/token_storage.h"
#include "kit/platform/image_loader.h"
#include "kit/state/provider.h"
#include "kit/state/provider_container.h"

#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include <memory>
#include <optional>
#include <stop_token>

namespace zuvo {

// The loader of attachment images, kept for the whole run; tests override it.
extern const kit::Provider<std::shared_ptr<kit::ImageLoader>> imageLoaderProvider;

// The square image of a protected attachment, fetched from "/attachments/{id}" under the API
// client's base URL with the one header "Authorization: Bearer <token>" through
// imageLoaderProvider, never through ApiClient: its answers sign nobody out. The token is read
// once, when the element is built. A grey square stands while the token is unknown or absent,
// the same square with a broken-image icon when the load fails. A tap opens the image enlarged
// in a pan-and-zoom popup.
class AuthImage : public QWidget {
    Q_OBJECT

public:
    enum class State { waiting, shown, failed };

    AuthImage(kit::ProviderContainer& container, qint64 attachmentId, int side,
              QWidget* parent = nullptr);
    // A download still running stops: nobody will see the image.
    ~AuthImage() override;

    State state() const { return state_; }
    const QImage& image() const { return image_; }
    QUrl url() const { return url_; }

    QSize sizeHint() const override { return {side_, side_}; }

Q_SIGNALS:
    // The element left the waiting state (shown or failed).
    void settled();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    static QCoro::Task<> load(QPointer<AuthImage> self, std::shared_ptr<kit::ImageLoader> loader,
                              std::shared_ptr<TokenStorage> tokens, QUrl url, std::stop_token stop);
    void openViewer();

    QPointer<kit::ProviderContainer> container_;
    QUrl url_;
    int side_;
    State state_ = State::waiting;
    QImage image_;
    std::optional<QString> token_;
    std::stop_source download_;
};

// The enlarged image of an attachment in a popup above context's window that closes with a
// click outside it or Escape; the image loads the same way as AuthImage's (the loader's cache
// serves it at once). The wheel zooms, a drag pans.
void showAttachmentViewer(QWidget* context, std::shared_ptr<kit::ImageLoader> loader, QUrl url,
                          QString token);

} // namespace zuvo
