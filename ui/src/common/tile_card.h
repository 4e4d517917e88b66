#pragma once

#include "ui/src/common/tap_card.h"

#include <QtCore/QString>
#include <QtGui/QColor>

#include <functional>

namespace zuvo {

// A tile of a settings group: a raised card with a leading icon, the title with the subtitle
// under it and (unless the face says otherwise) a chevron pointing forward; a click anywhere runs
// the action.
struct TileFace {
    QString icon;     // Material icon name
    QColor iconColor; // invalid: the theme's muted colour
    QString title;
    QString subtitle;
    bool chevron = true; // false for a tile that acts where it is rather than opening a page
};

class TileCard : public TapCard {
    Q_OBJECT

public:
    TileCard(const TileFace& tile, std::function<void()> action, QWidget* parent = nullptr);
};

} // namespace zuvo
