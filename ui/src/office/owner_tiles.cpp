#include "ui/src/office/owner_tiles.h"

#include "ui/src/common/tile_card.h"

#include <QtWidgets/QVBoxLayout>

namespace zuvo {

using namespace Qt::Literals::StringLiterals;

namespace {

struct TileText {
    OwnerTiles::Tile tile;
    const char* name;
    TileFace face;
};

TileText textOf(OwnerTiles::Tile tile) {
    switch (tile) {
    case OwnerTiles::Tile::deliveries:
        return {tile,
                "deliveriesTile",
                {u"delivery_dining"_s, {}, u"توصيلاتي"_s, u"الطلبات المخصصة لك"_s}};
    case OwnerTiles::Tile::payroll:
        return {tile, "payrollTile", {u"badge"_s, {}, u"المرتبات"_s, u"مرتب كل موظف كل شهر"_s}};
    case OwnerTiles::Tile::branches:
        return {tile,
                "branchesTile",
                {u"account_tree"_s, {}, u"الفروع"_s, u"فروعك وأرقامها، وإضافة فرع"_s}};
    case OwnerTiles::Tile::branchAccounts:
        break;
    }
    return {tile,
            "branchAccountsTile",
            {u"account_balance_wallet"_s,
             {},
             u"حسابات كل الفروع"_s,
             u"الخزينة والمبيعات والطلبات لكل فرع وبالمجموع"_s}};
}

} // namespace

QList<OwnerTiles::Tile> OwnerTiles::tilesFor(const StaffRole& role) {
    switch (role.value()) {
    case StaffRole::delivery:
    case StaffRole::technician:
    case StaffRole::pharmacist:
        return {Tile::deliveries};
    case StaffRole::owner:
        return {Tile::payroll, Tile::branches, Tile::branchAccounts};
    default:
        return {};
    }
}

OwnerTiles::OwnerTiles(const StaffRole& role, Open open, QWidget* parent) : QWidget(parent) {
    setObjectName(u"ownerTiles"_s);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    for (const Tile tile : tilesFor(role)) {
        const TileText text = textOf(tile);
        auto* card = new TileCard(
            text.face, [open, tile] { open(tile); }, this);
        card->setObjectName(QString::fromLatin1(text.name));
        column->addWidget(card);
        empty_ = false;
    }
}

} // namespace zuvo
