/*
 * Checks that the application takes its palette and style sheet from the colour scheme source, at
 * the start and after a change, and that prepareApplication() sets locale, direction and title.
 * The results are read from the process-wide QApplication, not from a widget.
 */
#include "core/src/theme/zuvo_theme.h"
#include "kit/state/provider_container.h"
#include "lab/main/app_look.h"
#include "lab/main/zuvo_lab_app.h"

#include <gtest/gtest.h>

#include <QtCore/QLocale>
#include <QtWidgets/QApplication>

using namespace zuvo;
using namespace zuvo::lab;

namespace {

QColor windowColor() {
    return QApplication::palette().color(QPalette::Window);
}

} // namespace

TEST(AppLook, StartsWithTheSystemsBrightnessAndFollowsItsChanges) {
    kit::ProviderContainer container;
    auto source = std::make_unique<kit::FixedColorScheme>(kit::ColorScheme::Dark);
    // Kept because the application takes ownership of the source in the next line; it is valid as
    // long as app lives.
    auto* scheme = source.get();
    ZuvoLabApp app(container, std::move(source));

    EXPECT_EQ(windowColor(), ZuvoTheme::dark().palette.color(QPalette::Window));
    EXPECT_EQ(qApp->styleSheet(), ZuvoTheme::dark().styleSheet);

    scheme->set(kit::ColorScheme::Light);
    EXPECT_EQ(windowColor(), ZuvoTheme::light().palette.color(QPalette::Window));
    EXPECT_EQ(qApp->styleSheet(), ZuvoTheme::light().styleSheet);
}

TEST(AppLook, ArabicEgyptRightToLeftWithTheTitle) {
    prepareApplication(*qApp, qEnvironmentVariable("ZUVO_DATA_DIR"));

    EXPECT_EQ(QLocale().language(), QLocale::Arabic);
    EXPECT_EQ(QLocale().territory(), QLocale::Egypt);
    EXPECT_EQ(QApplication::layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(QApplication::applicationDisplayName(), QStringLiteral(u"زوفو لاب"));
}
