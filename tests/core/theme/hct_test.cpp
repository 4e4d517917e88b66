/*
 * Checks the colour code in two layers. The first tests compare the conversion from RGB to CAM16
 * and HCT, and the solver that goes back to RGB, with reference values and with each other. The
 * later ones build light and dark schemes from the seed colour and measure their roles again
 * through Hct::fromRgb, so they depend on that conversion being right.
 */
#include "core/src/theme/color_scheme.h"
#include "core/src/theme/colors.h"
#include "core/src/theme/hct.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zuvo {
namespace {

// Hue is an angle, so the shorter way round counts: 359 and 1 differ by 358 when subtracted, but
// the result is 2.
double hueDistance(double a, double b) {
    const double d = std::fmod(std::abs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

// Published CAM16 appearance of the sRGB primaries and white under the default viewing
// conditions.
TEST(Cam16, MatchesPublishedValuesOfSrgbPrimaries) {
    struct Case {
        QRgb rgb;
        double hue, chroma, j;
    };
    const Case cases[] = {
        {0xFFFFFFFF, 209.492, 2.869, 100.0},
        {0xFFFF0000, 27.408, 113.357, 46.445},
        {0xFF00FF00, 142.139, 108.410, 79.331},
        {0xFF0000FF, 282.788, 87.230, 25.465},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rgb);
        const Cam16 cam = Cam16::fromRgb(c.rgb);
        EXPECT_NEAR(cam.hue, c.hue, 0.01);
        EXPECT_NEAR(cam.chroma, c.chroma, 0.01);
        EXPECT_NEAR(cam.j, c.j, 0.01);
    }
}

TEST(Hct, ToneIsCieLightness) {
    EXPECT_NEAR(Hct::fromRgb(0xFF000000).tone, 0.0, 1e-9);
    EXPECT_NEAR(Hct::fromRgb(0xFFFFFFFF).tone, 100.0, 1e-6);
    // sRGB 119 grey is the usual mid grey of L* 50.
    EXPECT_NEAR(Hct::fromRgb(0xFF777777).tone, 50.0, 0.1);
    // The two functions must be inverses of each other, so a tone turned into Y and back has to
    // return unchanged.
    EXPECT_NEAR(lstarFromY(yFromLstar(37.5)), 37.5, 1e-9);
}

TEST(Hct, SolvingBackGivesTheSameColour) {
    // The match is exact to the last bit of each channel. The pure blue and green lie on the edge
    // of sRGB, where a solver that cuts chroma too early would miss them.
    for (const QRgb rgb : {Colors::seed.rgb(), Colors::error.rgb(), Colors::warning.rgb(),
                           Colors::accent.rgb(), QRgb(0xFF12355B), QRgb(0xFFFF7A59),
                           QRgb(0xFF0000FF), QRgb(0xFF00FF00), QRgb(0xFF808080)}) {
        SCOPED_TRACE(rgb);
        const Hct hct = Hct::fromRgb(rgb);
        EXPECT_EQ(Hct::toRgb(hct.hue, hct.chroma, hct.tone), rgb);
    }
}

TEST(Hct, ChromaBeyondSrgbIsCutAtTheSameHueAndTone) {
    // No sRGB colour reaches chroma 200; pure red has about 113 in the table above. The solver has
    // to give up chroma and hold on to hue and tone.
    const Hct got = Hct::fromRgb(Hct::toRgb(25.0, 200.0, 50.0));
    EXPECT_NEAR(got.tone, 50.0, 0.5);
    EXPECT_LT(hueDistance(got.hue, 25.0), 2.0);
    EXPECT_LT(got.chroma, 200.0);
    EXPECT_GT(got.chroma, 60.0); // a strong red remains, not a grey
}

TEST(TonalSpot, RolesTakeTheirTonesFromTheSeedsPalettes) {
    const double seedHue = Hct::fromRgb(Colors::seed.rgb()).hue;
    struct Case {
        const char* role;
        // A pointer to member lets one table row name a role and read it from both schemes.
        QColor ColorScheme::*colour;
        double lightTone, darkTone, hue, chroma;
    };
    // The sum is wrapped at 360, so a seed hue of 330 would give 30 and not 390.
    const double tertiaryHue = std::fmod(seedHue + 60.0, 360.0);
    // Most rows follow the seed's hue. The error row is fixed at hue 25 and so does not change
    // with the seed.
    const Case cases[] = {
        {"primary", &ColorScheme::primary, 40, 80, seedHue, 36},
        {"primaryContainer", &ColorScheme::primaryContainer, 90, 30, seedHue, 36},
        {"secondary", &ColorScheme::secondary, 40, 80, seedHue, 16},
        {"tertiary", &ColorScheme::tertiary, 40, 80, tertiaryHue, 24},
        {"error", &ColorScheme::error, 40, 80, 25, 84},
        {"surfaceContainer", &ColorScheme::surfaceContainer, 94, 12, seedHue, 6},
        {"outlineVariant", &ColorScheme::outlineVariant, 80, 30, seedHue, 8},
    };
    for (const Brightness brightness : {Brightness::light, Brightness::dark}) {
        const ColorScheme scheme = ColorScheme::tonalSpot(Colors::seed, brightness);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.role) +
                         (brightness == Brightness::light ? " light" : " dark"));
            const Hct got = Hct::fromRgb((scheme.*c.colour).rgb());
            EXPECT_NEAR(got.tone, brightness == Brightness::light ? c.lightTone : c.darkTone, 0.5);
            // Quantising to 8 bits moves hue and chroma a little, most in dim quiet colours.
            EXPECT_LT(hueDistance(got.hue, c.hue), got.chroma < 10 ? 12.0 : 2.0);
            // Where sRGB cannot show the palette's chroma at that tone, less of it.
            EXPECT_LE(got.chroma, c.chroma + 1.5);
        }
        // The seed's own tones hold the primary chroma in full.
        EXPECT_NEAR(Hct::fromRgb(scheme.primary.rgb()).chroma, 36.0, 0.5);
    }
}

TEST(TonalSpot, OnColoursAreTheFarEndsOfTheirPalettes) {
    const ColorScheme light = ColorScheme::tonalSpot(Colors::seed, Brightness::light);
    const ColorScheme dark = ColorScheme::tonalSpot(Colors::seed, Brightness::dark);
    // White and black are compared exactly, as the ends of the tone scale leave no room for
    // rounding. The other roles are measured by tone within 0.5.
    EXPECT_EQ(light.onPrimary, QColor(Qt::white));
    EXPECT_EQ(light.shadow, QColor(Qt::black));
    EXPECT_NEAR(Hct::fromRgb(light.onSurface.rgb()).tone, 10.0, 0.5);
    EXPECT_NEAR(Hct::fromRgb(dark.onSurface.rgb()).tone, 90.0, 0.5);
    EXPECT_NEAR(Hct::fromRgb(dark.onPrimary.rgb()).tone, 20.0, 0.5);
}

} // namespace
} // namespace zuvo
