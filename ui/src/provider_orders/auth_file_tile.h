#pragma once

#include "kit/state/provider_container.h"

#include <qcoro/qcorotask.h>

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <optional>

namespace zuvo {

// The tile of any attachment, square of the side length. An "image/" media type shows the
// attachment as AuthImage; any other file shows a PDF-file icon over "PDF" (exactly
// "application/pdf") or "ملف", and a click asks "/attachments/{id}/link" through the API client
// and opens the signed url it answers with through urlOpenerProvider. Only http and https links
// are opened; a failure on the way goes to showError, a link the system did not open to
// showInfo "تعذّر فتح الملف.", both only while the tile is still there.
class AuthFileTile : public QWidget {
    Q_OBJECT

public:
    AuthFileTile(kit::ProviderContainer& container, qint64 attachmentId,
                 std::optional<QString> mime, int side, QWidget* parent = nullptr);

    // The AuthImage of an image attachment, else nullptr.
    QWidget* image() const { return image_; }

Q_SIGNALS:
    // The link request and the opening ended, whatever the outcome.
    void linkHandled();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    static QCoro::Task<> openLink(QPointer<AuthFileTile> self,
                                  QPointer<kit::ProviderContainer> container, qint64 id);

    QPointer<kit::ProviderContainer> container_;
    qint64 id_;
    QWidget* image_ = nullptr;
    bool opening_ = false;
};

// Asks "/attachments/{id}/link" and opens the signed url it answers with, reporting on context
// as AuthFileTile does; ends when the link has been handled, whatever the outcome.
QCoro::Task<> openAttachmentLink(QPointer<QWidget> context,
                                 QPointer<kit::ProviderContainer> container, qint64 id);

} // namespace zuvo
