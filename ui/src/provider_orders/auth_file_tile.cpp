#include "ui/src/provider_orders/auth_file_tile.h"

#include "core/src/json/record_reader.h"
#include "core/src/platform_providers.h"
#include "core/src/providers.h"
#include "ui/src/common/icons.h"
#include "ui/src/common/message_bar.h"
#include "ui/src/provider_orders/auth_image.h"

#include <QtCore/QUrl>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace zuvo {

namespace {

// An answer without a usable link: shown with the generic failure text.
class LinkError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

QUrl signedLink(const Json& answer) {
    const Json* url = field(answer, "url");
    if (!url || !url->is_string())
        throw LinkError("the answer holds no link");
    const QUrl parsed(toQString(url->get<std::string>()), QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    // Only web links leave the application; a file: or javascript: link from a bad answer must
    // never reach the system's handler.
    if (!parsed.isValid() || parsed.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        throw LinkError("the link is not a web address");
    return parsed;
}

} // namespace

AuthFileTile::AuthFileTile(kit::ProviderContainer& container, qint64 attachmentId,
                           std::optional<QString> mime, int side, QWidget* parent)
    : QWidget(parent), container_(&container), id_(attachmentId) {
    setObjectName(u"authFileTile"_s);
    setFixedSize(side, side);
    const QString type = mime.value_or(QString());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (type.startsWith(u"image/")) {
        image_ = new AuthImage(container, attachmentId, side, this);
        layout->addWidget(image_);
        return;
    }
    setCursor(Qt::PointingHandCursor);
    layout->setSpacing(4);
    layout->addStretch(1);
    QLabel* icon = iconLabel(u"picture_as_pdf"_s, QColor(0, 0, 0, 140), 30, this);
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    auto* label = new QLabel(type == u"application/pdf" ? u"PDF"_s : u"ملف"_s, this);
    label->setObjectName(u"fileTileLabel"_s);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label, 0, Qt::AlignHCenter);
    layout->addStretch(1);
}

void AuthFileTile::paintEvent(QPaintEvent*) {
    if (image_)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(rect()), 10, 10);
    painter.fillPath(rounded, QColor(0, 0, 0, 31));
}

void AuthFileTile::mouseReleaseEvent(QMouseEvent* event) {
    if (!image_ && event->button() == Qt::LeftButton &&
        rect().contains(event->position().toPoint())) {
        event->accept();
        // One link at a time: a double click opens the file once.
        if (!opening_) {
            opening_ = true;
            openLink(this, container_, id_);
        }
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

QCoro::Task<> AuthFileTile::openLink(QPointer<AuthFileTile> self,
                                     QPointer<kit::ProviderContainer> container, qint64 id) {
    if (!container || container->isDisposed())
        co_return;
    std::shared_ptr<ApiClient> api = container->read(apiClientProvider);
    std::shared_ptr<kit::UrlOpener> opener = container->read(urlOpenerProvider);
    std::exception_ptr failure;
    bool opened = true;
    try {
        const Json answer =
            co_await api->get(u"/attachments/"_s + QString::number(id) + u"/link"_s);
        opened = opener->open(signedLink(answer));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    self->opening_ = false;
    if (failure)
        showError(self, failure);
    else if (!opened)
        showInfo(self, u"تعذّر فتح الملف."_s);
    Q_EMIT self->linkHandled();
}

} // namespace zuvo
