#pragma once

#include "core/src/models/access.h"
#include "core/src/models/membership.h"
#include "kit/router/route_table.h"
#include "ui/src/common/tile_card.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <optional>

class QPushButton;

namespace zuvo {

// How an entry looks as a chip of a shortcut row.
struct ChipFace {
    QString name; // objectName ("shiftShortcut")
    QString label;
    QString icon; // Material icon name
};

// One entry of the settings tab or of a shortcut row, as data: what it looks like, who sees it
// and what a tap opens. Exactly one of page, location, act and custom is set.
struct TileEntry {
    QString name; // the tile's objectName ("paymentsTile")
    TileFace face;
    // Who sees it, an access:: rule over the membership; empty: every member.
    std::function<bool(const Membership&)> shows;
    kit::PageBuilder page; // a page put above the shell
    QString location;      // or a routed location pushed
    // Or an action done where the entry is; context is the tapped card or chip.
    std::function<void(QWidget* context)> act;
    // Or a live tile that builds itself (one that shows and acts in place).
    std::function<QWidget*(QWidget* parent)> custom;
    ChipFace chip = {}; // empty name: no chip
};

// A rule over the member's role alone, as a rule over the membership.
std::function<bool(const Membership&)> byRole(bool (*rule)(StaffRole));

// What a tap reaches: a page put above the shell, or a location pushed.
struct TileOpen {
    std::function<void(kit::PageBuilder)> page;
    std::function<void(const QString& location)> location;
};

// The entries member sees, in their order.
QList<TileEntry> shownEntries(const QList<TileEntry>& entries, const Membership& member);
// Their names, in their order.
QStringList entryNames(const QList<TileEntry>& entries, const Membership& member);
// The entry of that name; none when there is none.
std::optional<TileEntry> entryNamed(const QList<TileEntry>& entries, const QString& name);

// Runs what a tap on entry does; context is the tapped widget.
void openEntry(const TileEntry& entry, const TileOpen& open, QWidget* context);

// A column of the tiles member sees, 8 apart; nullptr when none shows, so it takes no space.
QWidget* tileGroup(const QList<TileEntry>& entries, const Membership& member, TileOpen open,
                   QWidget* parent = nullptr);

// The chip of entry in a shortcut row; it opens what the tile opens and stays unselected.
QPushButton* entryChip(const TileEntry& entry, TileOpen open, QWidget* parent = nullptr);

} // namespace zuvo
