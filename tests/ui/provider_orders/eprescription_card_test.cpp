/*
 * Builds the card from JSON through EPrescription::fromJson and reads its labels back by object
 * name, without showing a window. The cases are a filled prescription, empty or ill-typed input,
 * and the background colour.
 */
#include "ui/src/provider_orders/eprescription_card.h"

#include "tests/support/core/qt_printers.h"
#include "tests/support/widgets/widget_helpers.h"

#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace zuvo {
namespace {

// An absent label adds no entry, while a label without text adds an empty string, so an empty list
// means that no such label exists.
QStringList texts(QWidget* root, const QString& name) {
    QStringList found;
    for (QLabel* label : root->findChildren<QLabel*>(name))
        found.append(label->text());
    return found;
}

TEST(EPrescriptionCard, ShowsHeaderItemsAndNotes) {
    // Empty, null and absent parts of an item go together with their separator, and so does the
    // numeric dose 500, although the numeric code does appear in the subtitle. The string entry is
    // dropped but the empty object keeps its bullet, so four entries give three labels.
    const Json map = Json::parse(R"({
        "doctor": "د. سامي", "clinic": "عيادة النور", "code": 4512, "date": "2024-05-01",
        "items": [
            {"name": "CBC", "dose": "", "frequency": "مرة", "duration": null, "instructions": "صائم"},
            {"name": "Panadol", "dose": 500, "frequency": "3 مرات"},
            "not a map",
            {}
        ],
        "notes": "عاجل"
    })");
    EPrescriptionCard card(EPrescription::fromJson(map));
    EXPECT_EQ(texts(&card, u"ePrescriptionTitle"_s), QStringList{u"د. سامي · عيادة النور"_s});
    EXPECT_EQ(texts(&card, u"ePrescriptionSubtitle"_s), QStringList{u"4512 · 2024-05-01"_s});
    EXPECT_EQ(texts(&card, u"ePrescriptionItem"_s),
              (QStringList{u"• CBC - مرة - صائم"_s, u"• Panadol - 3 مرات"_s, u"• "_s}));
    EXPECT_EQ(texts(&card, u"ePrescriptionNotes"_s), QStringList{u"ملاحظات: عاجل"_s});
}

TEST(EPrescriptionCard, AMapWithoutItemsShowsTheHeaderAndTheDividerOnly) {
    EPrescriptionCard card(EPrescription::fromJson(Json::object()));
    EXPECT_EQ(texts(&card, u"ePrescriptionTitle"_s), QStringList{u" · "_s});
    EXPECT_EQ(texts(&card, u"ePrescriptionSubtitle"_s), QStringList{u" · "_s});
    EXPECT_NE(card.findChild<QFrame*>(u"ePrescriptionDivider"_s), nullptr);
    EXPECT_TRUE(texts(&card, u"ePrescriptionItem"_s).isEmpty());
    EXPECT_TRUE(texts(&card, u"ePrescriptionNotes"_s).isEmpty());

    // A list that is not one, and empty notes, show nothing either.
    EPrescriptionCard odd(EPrescription::fromJson(Json::parse(R"({"items": "CBC", "notes": ""})")));
    EXPECT_TRUE(texts(&odd, u"ePrescriptionItem"_s).isEmpty());
    EXPECT_TRUE(texts(&odd, u"ePrescriptionNotes"_s).isEmpty());
}

TEST(EPrescriptionCard, FilledWithLightGreen) {
    EPrescriptionCard card(EPrescription::fromJson(Json::object()));
    card.resize(300, 120);
    QImage image(card.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // DrawChildren without DrawWindowBackground keeps the window's background out of the
    // transparent image. An opaque one would lift the alpha to 1 and hide the card's own faint
    // fill of about 0.08.
    card.render(&image, {}, {}, QWidget::DrawChildren);
    const QColor middle = image.pixelColor(150, 110);
    EXPECT_NEAR(middle.alphaF(), 0.08, 0.02);
    EXPECT_GT(middle.green(), middle.red());
}

} // namespace
} // namespace zuvo
