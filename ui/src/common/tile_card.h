#pragma once

#include "ui/src/common/tap_card.h"

#include <QtCore/QString>
#include <QtGui/QColor>

#include <functional>

namespace zuvo {

// A tile of a settings group: a raised card with a leading icon, the title with the subtitle
// under it and, for a tile that opens a page, a chevron pointing forward ("tileChevron"); a
// click anywhere runs the action.
struct TileFace {
    QString icon;     // Material icon name
    QColor iconColor; // invalid: the theme's muted colour
    QString title;
    QString subtitle;
    bool chevron = true; // a tile that opens a page points forward; one that acts does not
};

class TileCard : public TapCard {
    Q_OBJECT

public:
    TileCard(const TileFace& tile, std::function<void()> action, QWidget* parent = nullptr);
};

} // namespace zuvo
