#pragma once

#include <QtGui/QImage>
#include <QtWidgets/QWidget>

namespace zuvo {

// The brand image of an application variant ("lab"): assets/brand/<variant>.png under
// assetsDir(), drawn in a fixed square of size logical pixels (scaled down to fit, centred).
// An image that cannot be loaded leaves the square empty, so the layout does not move.
class ZuvoLogo : public QWidget {
public:
    ZuvoLogo(const QString& variant, int size, QWidget* parent = nullptr);

    bool hasImage() const { return !image_.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
    QImage scaled_;
};

} // namespace zuvo
