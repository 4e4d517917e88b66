/*
 * Turns lists of entries into tiles and chips. shownEntries filters by membership, and tileGroup
 * builds a card for each entry left; a tap on a card or a chip ends in openEntry, which picks what
 * to run from the fields the entry has set. The handlers hold copies of the entry and of open, so
 * the lists may go once the widgets are built.
 */
#include "ui/src/common/tile_group.h"

#include "ui/src/common/form_kit.h"

#include <QtCore/QPointer>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace zuvo {

// rule is called without a check, so it must not be null.
std::function<bool(const Membership&)> byRole(bool (*rule)(StaffRole)) {
    return [rule](const Membership& member) { return rule(member.role); };
}

QList<TileEntry> shownEntries(const QList<TileEntry>& entries, const Membership& member) {
    QList<TileEntry> shown;
    for (const TileEntry& entry : entries)
        if (!entry.shows || entry.shows(member))
            shown.append(entry);
    return shown;
}

QStringList entryNames(const QList<TileEntry>& entries, const Membership& member) {
    QStringList names;
    for (const TileEntry& entry : shownEntries(entries, member))
        names.append(entry.name);
    return names;
}

// With duplicate names the first entry wins.
std::optional<TileEntry> entryNamed(const QList<TileEntry>& entries, const QString& name) {
    for (const TileEntry& entry : entries)
        if (entry.name == name)
            return entry;
    return std::nullopt;
}

void openEntry(const TileEntry& entry, const TileOpen& open, QWidget* context) {
    // The first field set decides, in the order page, location, act. An entry with a page does
    // nothing when open.page is empty; it does not fall through to the location. An entry with
    // only custom does nothing here.
    if (entry.page) {
        if (open.page)
            open.page(entry.page);
    } else if (!entry.location.isEmpty()) {
        if (open.location)
            open.location(entry.location);
    } else if (entry.act) {
        entry.act(context);
    }
}

QWidget* tileGroup(const QList<TileEntry>& entries, const Membership& member, TileOpen open,
                   QWidget* parent) {
    const QList<TileEntry> shown = shownEntries(entries, member);
    // Checked before the column is made, so no empty widget is left on the parent.
    if (shown.isEmpty())
        return nullptr;
    auto* group = new QWidget(parent);
    auto* column = new QVBoxLayout(group);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    for (const TileEntry& entry : shown) {
        // A custom tile brings its own behaviour: it gets neither the entry's object name nor a
        // click handler here.
        if (entry.custom) {
            column->addWidget(entry.custom(group));
            continue;
        }
        // The action is left empty because openEntry needs the card as its context, and the card
        // does not exist until this call returns.
        auto* card = new TileCard(entry.face, {}, group);
        card->setObjectName(entry.name);
        const QPointer<TileCard> context(card);
        QObject::connect(card, &QAbstractButton::clicked, card,
                         [entry, open, context] { openEntry(entry, open, context); });
        column->addWidget(card);
    }
    return group;
}

QPushButton* entryChip(const TileEntry& entry, TileOpen open, QWidget* parent) {
    auto* button =
        chip(entry.chip.label, entry.chip.icon, ChipIcon::Always, entry.chip.name, parent);
    button->setCheckable(false); // it opens something; nothing stays selected
    const QPointer<QPushButton> context(button);
    QObject::connect(button, &QPushButton::clicked, button,
                     [entry, open = std::move(open), context] { openEntry(entry, open, context); });
    return button;
}

} // namespace zuvo
