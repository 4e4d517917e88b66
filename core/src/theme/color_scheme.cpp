#include "core/src/theme/color_scheme.h"

#include "core/src/theme/hct.h"

#include <cmath>

namespace zuvo {

QColor TonalPalette::tone(double tone) const {
    return QColor(Hct::toRgb(hue_, chroma_, tone));
}

ColorScheme ColorScheme::tonalSpot(QColor seed, Brightness brightness) {
    const double hue = Hct::fromRgb(seed.rgb()).hue;
    enum Palette { P, S, T, N, NV, E };
    const TonalPalette palettes[] = {{hue, 36.0}, {hue, 16.0}, {std::fmod(hue + 60.0, 360.0), 24.0},
                                     {hue, 6.0},  {hue, 8.0},  {25.0, 84.0}};
    struct Role {
        QColor ColorScheme::*colour;
        Palette palette;
        double light;
        double dark;
    };
    static const Role roles[] = {
        {&ColorScheme::primary, P, 40, 80},
        {&ColorScheme::onPrimary, P, 100, 20},
        {&ColorScheme::primaryContainer, P, 90, 30},
        {&ColorScheme::onPrimaryContainer, P, 10, 90},
        {&ColorScheme::primaryFixed, P, 90, 90},
        {&ColorScheme::primaryFixedDim, P, 80, 80},
        {&ColorScheme::onPrimaryFixed, P, 10, 10},
        {&ColorScheme::onPrimaryFixedVariant, P, 30, 30},
        {&ColorScheme::secondary, S, 40, 80},
        {&ColorScheme::onSecondary, S, 100, 20},
        {&ColorScheme::secondaryContainer, S, 90, 30},
        {&ColorScheme::onSecondaryContainer, S, 10, 90},
        {&ColorScheme::secondaryFixed, S, 90, 90},
        {&ColorScheme::secondaryFixedDim, S, 80, 80},
        {&ColorScheme::onSecondaryFixed, S, 10, 10},
        {&ColorScheme::onSecondaryFixedVariant, S, 30, 30},
        {&ColorScheme::tertiary, T, 40, 80},
        {&ColorScheme::onTertiary, T, 100, 20},
        {&ColorScheme::tertiaryContainer, T, 90, 30},
        {&ColorScheme::onTertiaryContainer, T, 10, 90},
        {&ColorScheme::tertiaryFixed, T, 90, 90},
        {&ColorScheme::tertiaryFixedDim, T, 80, 80},
        {&ColorScheme::onTertiaryFixed, T, 10, 10},
        {&ColorScheme::onTertiaryFixedVariant, T, 30, 30},
        {&ColorScheme::error, E, 40, 80},
        {&ColorScheme::onError, E, 100, 20},
        {&ColorScheme::errorContainer, E, 90, 30},
        {&ColorScheme::onErrorContainer, E, 10, 90},
        {&ColorScheme::surface, N, 98, 6},
        {&ColorScheme::onSurface, N, 10, 90},
        {&ColorScheme::onSurfaceVariant, NV, 30, 80},
        {&ColorScheme::surfaceDim, N, 87, 6},
        {&ColorScheme::surfaceBright, N, 98, 24},
        {&ColorScheme::surfaceContainerLowest, N, 100, 4},
        {&ColorScheme::surfaceContainerLow, N, 96, 10},
        {&ColorScheme::surfaceContainer, N, 94, 12},
        {&ColorScheme::surfaceContainerHigh, N, 92, 17},
        {&ColorScheme::surfaceContainerHighest, N, 90, 22},
        {&ColorScheme::outline, NV, 50, 60},
        {&ColorScheme::outlineVariant, NV, 80, 30},
        {&ColorScheme::inverseSurface, N, 20, 90},
        {&ColorScheme::onInverseSurface, N, 95, 20},
        {&ColorScheme::inversePrimary, P, 80, 40},
        {&ColorScheme::shadow, N, 0, 0},
        {&ColorScheme::scrim, N, 0, 0},
        {&ColorScheme::surfaceTint, P, 40, 80},
    };
    ColorScheme scheme;
    scheme.brightness = brightness;
    for (const Role& role : roles)
        scheme.*role.colour =
            palettes[role.palette].tone(brightness == Brightness::light ? role.light : role.dark);
    return scheme;
}

} // namespace zuvo
