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
    // Rounded by its own sheet rather than drawn as the style's card, whose surface would cover
    // the colour but for the corners.
    auto* frame = new QFrame(parent);
    frame->setObjectName(objectName);
    frame->setStyleSheet(u"QFrame#%1 { background-color: %2; border-radius: %3px; }"_s.arg(
        objectName, theme->colors.primaryContainer.name(), QString::number(ZuvoTheme::radius)));
    return frame;
}

} // namespace zuvo
