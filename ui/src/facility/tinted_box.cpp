/*
 * Builds a named frame whose fill comes from the common panel look.
 */
#include "ui/src/facility/tinted_box.h"

#include "ui/src/common/zuvo_style.h"

namespace zuvo {

QFrame* tintedBox(const QString& objectName, QColor colour, double opacity, int radius,
                  QWidget* parent) {
    auto* box = new QFrame(parent);
    box->setObjectName(objectName);
    // Replaces whatever alpha colour came with; the caller's own colour stays as it was.
    colour.setAlphaF(static_cast<float>(opacity));
    setPanelLook(box, {.fill = colour, .radius = radius});
    return box;
}

} // namespace zuvo
