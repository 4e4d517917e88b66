/*
 * Builds a tile's content as a row of icon, texts and optional chevron inside a TapCard, which
 * does the painting and the clicking. The colours are taken from the palette once, at
 * construction.
 */
#include "ui/src/common/tile_card.h"

#include "ui/src/common/form_kit.h"
#include "ui/src/common/icons.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace zuvo {

TileCard::TileCard(const TileFace& tile, std::function<void()> action, QWidget* parent)
    : TapCard(Look::Raised, parent) {
    // TapCard does not paint this text; it gives the button its name for assistive technology.
    setText(tile.title);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 12, 12);
    row->setSpacing(16);
    const QColor iconColor = tile.iconColor.isValid() ? tile.iconColor : mutedColor(this);
    row->addWidget(iconLabel(tile.icon, iconColor, 24, this));

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new QLabel(tile.title, this);
    title->setObjectName(QStringLiteral("tileTitle"));
    texts->addWidget(title);
    auto* subtitle = new QLabel(tile.subtitle, this);
    subtitle->setObjectName(QStringLiteral("tileSubtitle"));
    subtitle->setWordWrap(true);
    QPalette muted = subtitle->palette();
    muted.setColor(QPalette::WindowText, mutedColor(this));
    subtitle->setPalette(muted);
    texts->addWidget(subtitle);
    // The stretch gives the texts all spare width, which pushes the chevron to the end.
    row->addLayout(texts, 1);

    if (tile.chevron) {
        // Forward in a right-to-left layout.
        QLabel* chevron = iconLabel(QStringLiteral("chevron_left"), mutedColor(this), 24, this);
        chevron->setObjectName(QStringLiteral("tileChevron"));
        row->addWidget(chevron);
    }
    // Done after the last label is added, so that the chevron is found too; the mouse then meets
    // the card itself wherever it lands.
    for (QLabel* label : findChildren<QLabel*>())
        label->setAttribute(Qt::WA_TransparentForMouseEvents);

    // The action may be empty: tileGroup passes none and connects to clicked itself.
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

} // namespace zuvo
