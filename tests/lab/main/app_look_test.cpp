#include "core/src/theme/zuvo_theme.h"
#include "kit/state/provider_container.h"
#include "lab/main/app_look.h"
#include "lab/main/zuvo_lab_app.h"
#include "ui/src/common/zuvo_style.h"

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
    auto source = std::make_unique<kit::FakeColorScheme>(kit::ColorScheme::Dark);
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

TEST(AppLook, ArabicEgyptRightToLeftWithTheTitle) {
    prepareApplication(*qApp, qEnvironmentVariable("ZUVO_DATA_DIR"));

    EXPECT_EQ(QLocale().language(), QLocale::Arabic);
    EXPECT_EQ(QLocale().territory(), QLocale::Egypt);
    EXPECT_EQ(QApplication::layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(QApplication::applicationDisplayName(), QStringLiteral(u"زوفو لاب"));
}
