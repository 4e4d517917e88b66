#include "tests/ui/common/common_helpers.h"
#include "ui/src/common/clamped_label.h"
#include "ui/src/common/elided_label.h"
#include "ui/src/common/fonts.h"
#include "ui/src/common/form_field.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/ltr.h"
#include "ui/src/common/message_bar.h"

#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QVBoxLayout>

#include <functional>
#include <limits>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace zuvo {
namespace {

// Texts of each kind the screens show; the first word is what must start the paragraph (a
// text all in Latin letters is one left-to-right run, which must stand at the start).
struct Sample {
    const char* kind;
    QString text;
    QString firstWord;
};
const Sample kSamples[] = {
    {"Latin first", u"CBC صورة دم"_s, u"CBC"_s},
    {"Latin only", u"Mona Ahmed"_s, u"Mona Ahmed"_s},
    {"Arabic first", u"سكر صائم"_s, u"سكر"_s},
    {"digit first", u"20 ميجا"_s, u"20"_s},
    {"mixed test name", u"T4 حر"_s, u"T4"_s},
    {"file name in a message", u"big.jpg أكبر من 20 ميجا."_s, u"big.jpg"_s},
};

// One way of showing a text: builds the widget in parent, or sets its text.
struct Shower {
    const char* name;
    std::function<QWidget*(QWidget* parent)> make;
    std::function<void(QWidget*, const QString&)> show;
};

void setLabel(QWidget* widget, const QString& text) {
    static_cast<QLabel*>(widget)->setText(text);
}

std::vector<Shower> showers() {
    return {
        {"textLabel", [](QWidget* p) { return textLabel({}, u"t"_s, p); }, setLabel},
        {"one-line textLabel", [](QWidget* p) { return textLabel({}, u"t"_s, p, {.wrap = false}); },
         setLabel},
        {"mutedText", [](QWidget* p) { return mutedText({}, u"t"_s, p, 14); }, setLabel},
        {"SectionTitle", [](QWidget* p) { return new SectionTitle({}, 0, p); }, setLabel},
        {"ElidedLabel", [](QWidget* p) { return new ElidedLabel(p); }, setLabel},
        {"ClampedLabel", [](QWidget* p) { return new ClampedLabel({}, 2, p); }, setLabel},
        {"ErrorLine", [](QWidget* p) { return new ErrorLine(u"e"_s, p); },
         [](QWidget* w, const QString& t) { static_cast<ErrorLine*>(w)->showText(t); }},
        {"FormField input",
         [](QWidget* p) { return new FormField({.key = u"f"_s, .label = u"اسم التحليل"_s}, p); },
         [](QWidget* w, const QString& t) {
             static_cast<FormField*>(w)->input()->clear();
             test::type(static_cast<FormField*>(w)->input(), t);
         }},
        {"FormField setText",
         [](QWidget* p) { return new FormField({.key = u"f"_s, .label = u"اسم التحليل"_s}, p); },
         [](QWidget* w, const QString& t) { static_cast<FormField*>(w)->setText(t); }},
        {"two-line field",
         [](QWidget* p) {
             auto* edit = new QPlainTextEdit(p);
             fitToLines(edit, 2);
             return edit;
         },
         [](QWidget* w, const QString& t) { static_cast<QPlainTextEdit*>(w)->setPlainText(t); }},
    };
}

// The part of the widget where its text is drawn.
QWidget* textArea(QWidget* widget) {
    if (auto* field = qobject_cast<FormField*>(widget))
        return field->input();
    if (auto* edit = qobject_cast<QPlainTextEdit*>(widget))
        return edit->viewport();
    return widget;
}

// Inside the frame of an input, where only text is drawn.
QImage grabText(QWidget* shown) {
    QApplication::processEvents();
    QWidget* area = textArea(shown);
    QImage image = area->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    if (area != shown)
        image = image.copy(image.rect().adjusted(6, 4, -6, -4));
    return image;
}

// The columns that hold ink: pixels that differ from the image's top-left background.
std::pair<int, int> inkColumns(const QImage& image) {
    const QRgb background = image.pixel(2, 2);
    int first = image.width(), last = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qAbs(qGray(image.pixel(x, y)) - qGray(background)) > 60) {
                first = qMin(first, x);
                last = qMax(last, x);
                break;
            }
    return {first, last};
}

// How many of a's ink columns fromX..toX b does not show alike (the ink of each column); b may
// sit a pixel aside or lower, as a longer run rounds and lines up its glyphs differently.
int differingColumns(const QImage& a, const QImage& b, int fromX, int toX) {
    const auto ink = [](const QImage& image, int x) {
        const QRgb background = image.pixel(2, 2);
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            count += qAbs(qGray(image.pixel(x, y)) - qGray(background)) > 60;
        return count;
    };
    int fewest = std::numeric_limits<int>::max();
    for (int shift = -1; shift <= 1; ++shift) {
        int differing = 0;
        for (int x = fromX; x <= toX; ++x) {
            const int other = x + shift;
            const int there = other >= 0 && other < b.width() ? ink(b, other) : 0;
            differing += qAbs(ink(a, x) - there) > 2;
        }
        fewest = qMin(fewest, differing);
    }
    return fewest;
}

class BidiTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(loadAppFonts(test::dataDir()));
        QApplication::setLayoutDirection(Qt::RightToLeft);
        window = std::make_unique<QWidget>();
        window->setFont(QFont(u"IBM Plex Sans Arabic"_s));
        new QVBoxLayout(window.get());
        window->resize(420, 300);
    }
    void TearDown() override { QApplication::setLayoutDirection(Qt::LeftToRight); }

    std::unique_ptr<QWidget> window;
};

// A paragraph runs right to left when its first word is drawn at the start, the right: the
// same pixels as the word drawn alone, against the right edge.
TEST_F(BidiTest, EveryTextStartsItsParagraphAtTheRightWhateverItsFirstLetter) {
    for (const Shower& shower : showers()) {
        QWidget* widget = shower.make(window.get());
        window->layout()->addWidget(widget);
        window->show();
        for (const Sample& sample : kSamples) {
            SCOPED_TRACE(std::string(shower.name) + ": " + sample.kind);
            shower.show(widget, sample.firstWord);
            const QImage alone = grabText(widget);
            shower.show(widget, sample.text);
            const QImage whole = grabText(widget);
            const auto [from, to] = inkColumns(alone);
            ASSERT_LE(from, to) << "nothing drawn";
            EXPECT_GT(to, alone.width() * 3 / 4) << "the first word sits at the start (right)";
            EXPECT_LE(differingColumns(alone, whole, from, to), (to - from + 1) / 4)
                << "the first word starts the whole text";
            if (sample.firstWord != sample.text) {
                EXPECT_LT(inkColumns(whole).first, from) << "the rest follows to its left";
            }
        }
        delete widget;
    }
}

TEST_F(BidiTest, MessageBarTextRunsRightToLeft) {
    window->show();
    showInfo(window.get(), u"big.jpg أكبر من 20 ميجا."_s);
    MessageBar* bar = MessageBar::of(window.get());
    auto* text = bar->findChild<QLabel*>(u"messageText"_s);
    ASSERT_NE(text, nullptr);
    const QImage whole = grabText(text);
    showInfo(window.get(), u"big.jpg"_s);
    const QImage alone = grabText(text);
    const auto [from, to] = inkColumns(alone);
    EXPECT_GT(to, alone.width() * 3 / 4);
    EXPECT_LE(differingColumns(alone, whole, from, to), (to - from + 1) / 4);
}

TEST_F(BidiTest, IsolatesKeepTheDataInTheDirectionItRuns) {
    EXPECT_EQ(ltr(u"010 1234"_s), u"\u2066010 1234\u2069"_s);
    EXPECT_EQ(rtl(u"T4 حر"_s), u"\u2067T4 حر\u2069"_s);
    EXPECT_EQ(ltr({}), QString()) << "nothing to isolate";
    EXPECT_EQ(rtl({}), QString());
    // Wrapped in a longer Arabic text, isolated data leaves the paragraph right to left.
    EXPECT_TRUE((ltr(u"X"_s) + u" (غير متاح)"_s).isRightToLeft());
    EXPECT_TRUE((rtl(u"X"_s) + u" (غير متاح)"_s).isRightToLeft());
    EXPECT_FALSE((u"X"_s + u" (غير متاح)"_s).isRightToLeft());
}

} // namespace
} // namespace zuvo
