/*
 * Checks the text of a CountdownText, first through textAt(), which is given both the deadline and
 * the present time, then on a shown widget that refreshes itself. The widget reads a clock the
 * test moves by hand, so the numbers are fixed, while each refresh is waited for in real time.
 */
#include "ui/src/common/countdown_text.h"

#include "core/src/theme/colors.h"
#include "tests/support/widgets/widget_helpers.h"

#include <gtest/gtest.h>

#include <memory>

namespace zuvo {
namespace {

using namespace zuvo::test;
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

const QString kPrefix = u"مهلة التسعير:"_s;
const QString kExpired = u"انتهت المهلة، سيُلغى تلقائيًا"_s;
const QDateTime kNow = QDateTime(QDate(2025, 3, 1), QTime(10, 0));

TEST(CountdownText, WritesTheTimeLeft) {
    struct Case {
        const char* name;
        qint64 leftMs;
        QString text;
    };
    const qint64 s = 1000, m = 60 * s, h = 60 * m;
    // Milliseconds are cut, not rounded: 3,599,999 ms still reads 59:59. Hours appear from
    // 3,600,000 ms and never turn into days. Zero still counts as running; -1 ms is expired.
    const Case cases[] = {
        {"59:59, two parts", 59 * m + 59 * s, kPrefix + u" ٥٩:٥٩"_s},
        {"whole units only", 59 * m + 59 * s + 999, kPrefix + u" ٥٩:٥٩"_s},
        {"seconds padded", 5 * s, kPrefix + u" ٠٠:٠٥"_s},
        {"exactly one hour, three parts", h, kPrefix + u" ١:٠٠:٠٠"_s},
        {"hours and minutes", 2 * h + 3 * m + 4 * s, kPrefix + u" ٢:٠٣:٠٤"_s},
        {"25 hours, no days", 25 * h, kPrefix + u" ٢٥:٠٠:٠٠"_s},
        {"at the deadline", 0, kPrefix + u" ٠٠:٠٠"_s},
        {"just after it, no prefix", -1, kExpired},
        {"long after it", -3 * h, kExpired},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CountdownText::textAt(kNow.addMSecs(c.leftMs), kNow, kPrefix, kExpired), c.text);
    }
}

TEST(CountdownText, CountsDownEverySecondInItsStyle) {
    // Shared with the clock function below, so a time assigned here is what the widget reads at
    // its next refresh.
    auto now = std::make_shared<QDateTime>(kNow);
    QFont font;
    font.setPixelSize(13);
    font.setWeight(QFont::DemiBold);
    CountdownText text(kNow.addSecs(2), kPrefix, kExpired, font, Colors::warning);
    text.setClock([now] { return *now; });
    text.show();
    EXPECT_EQ(text.text(), kPrefix + u" ٠٠:٠٢"_s);
    EXPECT_EQ(text.font().pixelSize(), 13);
    EXPECT_EQ(text.font().weight(), QFont::DemiBold);
    EXPECT_EQ(text.palette().color(QPalette::WindowText), Colors::warning);

    *now = kNow.addSecs(1);
    EXPECT_TRUE(waitUntil([&] { return text.text() == kPrefix + u" ٠٠:٠١"_s; }, 3000ms));
    *now = kNow.addSecs(3);
    EXPECT_TRUE(waitUntil([&] { return text.text() == kExpired; }, 3000ms));

    // A new deadline from the parent applies at once.
    text.setDeadline(kNow.addSecs(3 + 90));
    // The clock stands at 3 s and the deadline at 93 s, which leaves 90 s, or 01:30. There is no
    // wait, so setDeadline() itself must renew the text, even after expiry.
    EXPECT_EQ(text.text(), kPrefix + u" ٠١:٣٠"_s);
}

} // namespace
} // namespace zuvo
