#include "ui/src/common/totals_card.h"

#include "core/src/fmt/fmt.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/zuvo_style.h"

#include <QtWidgets/QFrame>

namespace zuvo {

using namespace Qt::Literals::StringLiterals;

QString countText(double value, const QString& singular, const QString& plural) {
    return Fmt::n(value) + u" "_s + (value == 1 ? singular : plural);
}

QFrame* totalsCard(const QString& objectName, QWidget* parent) {
    const ZuvoTheme* theme = ZuvoStyle::current();
    if (!theme)
        return card(objectName, parent);
    // Its own rounded fill rather than the style's card, whose surface would cover the colour
    // but for the corners.
    auto* frame = new QFrame(parent);
    frame->setObjectName(objectName);
    setPanelLook(frame, {.fill = theme->colors.primaryContainer, .radius = ZuvoTheme::radius});
    return frame;
}

} // namespace zuvo
