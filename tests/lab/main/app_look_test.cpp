/*
 * Checks the application's look in the process-wide QApplication state: palette and style follow
 * the colour scheme source, and prepareApplication() sets locale, direction, title and, with
 * glibc, the allocator's thresholds. A fake source stands in for the system, and setting it must
 * show in the palette at once, since no test runs the event loop before looking.
 */
#include "core/src/theme/zuvo_theme.h"
#include "kit/state/provider_container.h"
#include "lab/main/app_look.h"
#include "lab/main/zuvo_lab_app.h"
#include "ui/src/common/zuvo_style.h"

#include <gtest/gtest.h>

#include <QtCore/QLocale>
#include <QtCore/QThread>
#include <QtWidgets/QApplication>

#include <cstdlib>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

using namespace zuvo;
using namespace zuvo::lab;

namespace {

QColor windowColor() {
    return QApplication::palette().color(QPalette::Window);
}

} // namespace

TEST(AppLook, StartsWithTheSystemsBrightnessAndFollowsItsChanges) {
    kit::ProviderContainer container;
    auto source = std::make_unique<kit::FakeColorScheme>(kit::ColorScheme::Dark);
    // The application takes ownership below; this pointer lets the test change the scheme
    // afterwards.
    auto* scheme = source.get();
    ZuvoLabApp app(container, std::move(source));

    // The style draws the theme; no sheet is matched against every widget.
    EXPECT_EQ(windowColor(), ZuvoTheme::dark().palette.color(QPalette::Window));
    ASSERT_NE(ZuvoStyle::current(), nullptr);
    EXPECT_EQ(ZuvoStyle::current()->brightness, Brightness::dark);
    EXPECT_TRUE(qApp->styleSheet().isEmpty());

    scheme->set(kit::ColorScheme::Light);
    EXPECT_EQ(windowColor(), ZuvoTheme::light().palette.color(QPalette::Window));
    EXPECT_EQ(ZuvoStyle::current()->brightness, Brightness::light);
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
}

TEST(AppLook, TheSchemeAskedOnAThreadOfItsOwnIsFollowedFromTheAskingThread) {
    QThread* maker = nullptr;
    kit::FakeColorScheme* fake = nullptr;
    // The closing get() waits for the other thread, so both captured locals are written before
    // they are read here.
    std::unique_ptr<kit::ColorSchemeSource> source =
        askColorScheme([&maker, &fake] {
            maker = QThread::currentThread();
            auto made = std::make_unique<kit::FakeColorScheme>(kit::ColorScheme::Dark);
            fake = made.get();
            return made;
        }).get();
    ASSERT_EQ(source.get(), fake);
    EXPECT_NE(maker, QThread::currentThread());
    // A QObject belongs to the thread that made it, so the source must have been moved over to the
    // asking thread, where its changes are then followed.
    EXPECT_EQ(source->thread(), QThread::currentThread());

    kit::ProviderContainer container;
    ZuvoLabApp app(container, std::move(source));
    EXPECT_EQ(windowColor(), ZuvoTheme::dark().palette.color(QPalette::Window));
    fake->set(kit::ColorScheme::Light);
    EXPECT_EQ(windowColor(), ZuvoTheme::light().palette.color(QPalette::Window));
}

TEST(AppLook, ArabicEgyptRightToLeftWithTheTitle) {
    prepareApplication(*qApp, qEnvironmentVariable("ZUVO_DATA_DIR"));

    EXPECT_EQ(QLocale().language(), QLocale::Arabic);
    EXPECT_EQ(QLocale().territory(), QLocale::Egypt);
    EXPECT_EQ(QApplication::layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(QApplication::applicationDisplayName(), QStringLiteral(u"زوفو لاب"));
}

// The sanitizers bring an allocator of their own, which neither reads mallopt nor counts in
// mallinfo2: this runs in the builds without them.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
TEST(AppLook, ALargeBlockFreedLeavesTheAllocatorsThresholdsFixed) {
    prepareApplication(*qApp, qEnvironmentVariable("ZUVO_DATA_DIR"));
    // Counts the bytes in blocks that malloc mapped on their own, outside its heap.
    const auto mapped = [] { return mallinfo2().hblkhd; };
    // Writing to the whole block makes its pages really used.
    const auto touched = [](std::size_t size) {
        void* block = std::malloc(size);
        std::memset(block, 1, size);
        return block;
    };
    // A long answer's buffer, mapped apart and freed: glibc would raise its threshold to it.
    void* volatile answer = touched(8 << 20);
    std::free(answer);
    // Taken after the 8 MiB block is gone, as the level to return to. With a threshold raised to
    // about 8 MiB, the next 2 MiB would come from the heap and this count would not grow.
    const std::size_t before = mapped();
    void* volatile next = touched(2 << 20);
    EXPECT_GE(mapped(), before + (2 << 20)) << "a later 2 MiB block is still mapped apart";
    std::free(next);
    EXPECT_LE(mapped(), before) << "and given back when freed";
}
#endif
