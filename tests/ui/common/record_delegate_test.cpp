#include "ui/src/common/record_delegate.h"

#include "core/src/theme/zuvo_theme.h"
#include "ui/src/common/fonts.h"

#include "tests/ui/common/common_helpers.h"

#include <gtest/gtest.h>

#include <QtGui/QFontMetrics>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QTextOption>
#include <QtWidgets/QStyle>

#include <functional>

namespace zuvo {
namespace {

using namespace Qt::StringLiterals;

// What the painted rows drew before their texts were laid out once: measured, cut with an
// ellipsis when too wide, then drawn by QPainter::drawText.
void drawnByPainter(QPainter* painter, const QRect& box, const QString& text,
                    Qt::LayoutDirection dir, bool toEnd) {
    if (text.isEmpty() || box.width() <= 0)
        return;
    const QFontMetrics metrics(painter->font());
    QTextOption option = RecordDelegate::paragraph(dir);
    if (toEnd) {
        option.setAlignment(QStyle::visualAlignment(dir, Qt::AlignTrailing | Qt::AlignVCenter) |
                            Qt::AlignAbsolute);
        painter->drawText(QRectF(box), metrics.elidedText(text, Qt::ElideRight, box.width()),
                          option);
        return;
    }
    const QString shown = metrics.horizontalAdvance(text) <= box.width()
                              ? text
                              : metrics.elidedText(text, Qt::ElideRight, box.width());
    painter->drawText(QRectF(box), shown, option);
}

QImage picture(const QFont& font, const std::function<void(QPainter*)>& draw) {
    QImage image(420, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    draw(&painter);
    return image;
}

struct Text {
    const char* what;
    QString text;
};

// Texts as the painted rows show them: Arabic, isolated codes and dates, digits, amounts, a text
// too long for its box, one that ends in a space, one with a break.
const QList<Text> texts = {
    {"arabic", u"حركة ٤٢ على الحساب"_s},
    {"isolated data", u"\u2066JV-100042\u2069 · \u20662026-12-16\u2069"_s},
    {"amount", u"رصيد: ١٥٬٠٤٢ ج.م"_s},
    {"debit and credit", u"م: ٢٥٠ | د: ٠"_s},
    {"latin first", u"CBC تحليل دم كامل"_s},
    {"too long", u"بيان طويل جدا لا يسعه المربع الذي رسم فيه مهما اتسع قليلا أو ضاق"_s},
    {"trailing space", u"قيد "_s},
    {"a break", u"قيد\nسطر ثان"_s},
};

// The rows' lines come out as they did, pixel for pixel, whether they fit or are cut, in either
// direction, at the start or the end of their box, in boxes shorter and taller than a line.
TEST(RecordDelegateText, LinesAreDrawnAsThePainterDrewThem) {
    ASSERT_TRUE(loadAppFonts(test::dataDir()));
    QFont base(ZuvoTheme::fontFamily.toString());
    for (const QFont& font : {sized(base, 14, QFont::DemiBold), sized(base, 13), sized(base, 16)}) {
        const int line = QFontMetrics(font).height();
        for (const QRect& box : {QRect(10, 10, 400, line), QRect(30, 5, 180, line - 6),
                                 QRect(4, 20, 260, line + 30), QRect(2, 2, 40, line)}) {
            for (const Qt::LayoutDirection dir : {Qt::RightToLeft, Qt::LeftToRight}) {
                for (const bool toEnd : {false, true}) {
                    for (const Text& text : texts) {
                        SCOPED_TRACE(testing::Message()
                                     << text.what << ", " << font.pixelSize() << " px, box "
                                     << box.width() << "x" << box.height()
                                     << (dir == Qt::RightToLeft ? ", rtl" : ", ltr")
                                     << (toEnd ? ", to the end" : ""));
                        const QImage drawn = picture(font, [&](QPainter* p) {
                            if (toEnd)
                                RecordDelegate::drawLineToEnd(p, box, text.text, dir);
                            else
                                RecordDelegate::drawLine(p, box, text.text, dir);
                        });
                        const QImage before = picture(font, [&](QPainter* p) {
                            drawnByPainter(p, box, text.text, dir, toEnd);
                        });
                        EXPECT_TRUE(drawn == before);
                    }
                }
            }
        }
    }
}

// A paragraph of lines is drawn as its lines (linesOf) were, one under another.
TEST(RecordDelegateText, ParagraphsAreDrawnAsTheirLinesWere) {
    ASSERT_TRUE(loadAppFonts(test::dataDir()));
    const QFont font = sized(QFont(ZuvoTheme::fontFamily.toString()), 13);
    const int line = QFontMetrics(font).height();
    for (const int width : {400, 150, 60}) {
        for (const int maxLines : {1, 2, 6}) {
            for (const Text& text : texts) {
                SCOPED_TRACE(testing::Message() << text.what << ", width " << width << ", at most "
                                                << maxLines << " lines");
                const QRect first(8, 4, width, line);
                const QImage drawn = picture(font, [&](QPainter* p) {
                    RecordDelegate::drawLines(p, first, text.text, maxLines, Qt::RightToLeft);
                });
                const QImage before = picture(font, [&](QPainter* p) {
                    QRect box = first;
                    for (const QString& each :
                         RecordDelegate::linesOf(text.text, font, width, maxLines)) {
                        drawnByPainter(p, box, each, Qt::RightToLeft, false);
                        box.translate(0, line);
                    }
                });
                EXPECT_TRUE(drawn == before);
            }
        }
    }
}

} // namespace
} // namespace zuvo
