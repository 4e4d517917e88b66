/*
 * Derives a whole light or dark colour scheme from one seed colour. A constant table ties each
 * role, as a member pointer with its name, to a palette and to one tone per brightness. tonalSpot
 * builds the palettes from the seed's hue and fills the scheme by walking that table, and
 * colorRoles hands out the roles of the same table. A colour member without a row would stay an
 * invalid QColor.
 */
#include "core/src/theme/color_scheme.h"

#include "core/src/theme/hct.h"

#include <array>
#include <cmath>
#include <iterator>

namespace zuvo {

namespace {

// The values index the palettes array in tonalSpot, from P as 0 to E as 5, so both must keep the
// same order.
enum Palette { P, S, T, N, NV, E };

struct Role {
    ColorRole role;
    Palette palette;
    double light;
    double dark;
};

// Makes the member pointer and the name from one token, so the two cannot disagree.
#define ZUVO_ROLE(name)                                                                            \
    ColorRole {                                                                                    \
        &ColorScheme::name, #name                                                                  \
    }
// The row order is the order colorRoles() returns. Primary takes tone 40 in light and 80 in dark,
// whereas the Fixed roles repeat one tone and so look alike in both.
constexpr Role roles[] = {
    {ZUVO_ROLE(primary), P, 40, 80},
    {ZUVO_ROLE(onPrimary), P, 100, 20},
    {ZUVO_ROLE(primaryContainer), P, 90, 30},
    {ZUVO_ROLE(onPrimaryContainer), P, 10, 90},
    {ZUVO_ROLE(primaryFixed), P, 90, 90},
    {ZUVO_ROLE(primaryFixedDim), P, 80, 80},
    {ZUVO_ROLE(onPrimaryFixed), P, 10, 10},
    {ZUVO_ROLE(onPrimaryFixedVariant), P, 30, 30},
    {ZUVO_ROLE(secondary), S, 40, 80},
    {ZUVO_ROLE(onSecondary), S, 100, 20},
    {ZUVO_ROLE(secondaryContainer), S, 90, 30},
    {ZUVO_ROLE(onSecondaryContainer), S, 10, 90},
    {ZUVO_ROLE(secondaryFixed), S, 90, 90},
    {ZUVO_ROLE(secondaryFixedDim), S, 80, 80},
    {ZUVO_ROLE(onSecondaryFixed), S, 10, 10},
    {ZUVO_ROLE(onSecondaryFixedVariant), S, 30, 30},
    {ZUVO_ROLE(tertiary), T, 40, 80},
    {ZUVO_ROLE(onTertiary), T, 100, 20},
    {ZUVO_ROLE(tertiaryContainer), T, 90, 30},
    {ZUVO_ROLE(onTertiaryContainer), T, 10, 90},
    {ZUVO_ROLE(tertiaryFixed), T, 90, 90},
    {ZUVO_ROLE(tertiaryFixedDim), T, 80, 80},
    {ZUVO_ROLE(onTertiaryFixed), T, 10, 10},
    {ZUVO_ROLE(onTertiaryFixedVariant), T, 30, 30},
    {ZUVO_ROLE(error), E, 40, 80},
    {ZUVO_ROLE(onError), E, 100, 20},
    {ZUVO_ROLE(errorContainer), E, 90, 30},
    {ZUVO_ROLE(onErrorContainer), E, 10, 90},
    {ZUVO_ROLE(surface), N, 98, 6},
    {ZUVO_ROLE(onSurface), N, 10, 90},
    {ZUVO_ROLE(onSurfaceVariant), NV, 30, 80},
    {ZUVO_ROLE(surfaceDim), N, 87, 6},
    {ZUVO_ROLE(surfaceBright), N, 98, 24},
    {ZUVO_ROLE(surfaceContainerLowest), N, 100, 4},
    {ZUVO_ROLE(surfaceContainerLow), N, 96, 10},
    {ZUVO_ROLE(surfaceContainer), N, 94, 12},
    {ZUVO_ROLE(surfaceContainerHigh), N, 92, 17},
    {ZUVO_ROLE(surfaceContainerHighest), N, 90, 22},
    {ZUVO_ROLE(outline), NV, 50, 60},
    {ZUVO_ROLE(outlineVariant), NV, 80, 30},
    {ZUVO_ROLE(inverseSurface), N, 20, 90},
    {ZUVO_ROLE(onInverseSurface), N, 95, 20},
    {ZUVO_ROLE(inversePrimary), P, 80, 40},
    {ZUVO_ROLE(shadow), N, 0, 0},
    {ZUVO_ROLE(scrim), N, 0, 0},
    {ZUVO_ROLE(surfaceTint), P, 40, 80},
};
#undef ZUVO_ROLE

} // namespace

std::span<const ColorRole> colorRoles() {
    // Copied out of the table on the first call; being static, the array outlives every span
    // returned.
    static const auto names = [] {
        std::array<ColorRole, std::size(roles)> out{};
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = roles[i].role;
        return out;
    }();
    return names;
}

QColor TonalPalette::tone(double tone) const {
    return QColor(Hct::toRgb(hue_, chroma_, tone));
}

ColorScheme ColorScheme::tonalSpot(QColor seed, Brightness brightness) {
    // Only the seed's hue counts: its chroma and tone are dropped, so the scheme's primary need
    // not equal the seed.
    const double hue = Hct::fromRgb(seed.rgb()).hue;
    // In the order of Palette. fmod keeps the turned hue below 360: a seed hue of 330 gives 30 for
    // tertiary.
    const TonalPalette palettes[] = {{hue, 36.0}, {hue, 16.0}, {std::fmod(hue + 60.0, 360.0), 24.0},
                                     {hue, 6.0},  {hue, 8.0},  {25.0, 84.0}};
    ColorScheme scheme;
    scheme.brightness = brightness;
    for (const Role& role : roles)
        scheme.*role.role.colour =
            palettes[role.palette].tone(brightness == Brightness::light ? role.light : role.dark);
    return scheme;
}

} // namespace zuvo
