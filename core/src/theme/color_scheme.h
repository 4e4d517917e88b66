#pragma once

#include <QtGui/QColor>

#include <span>

namespace zuvo {

enum class Brightness { light, dark };

// The colours of one hue and chroma at every tone (0 black .. 100 white).
class TonalPalette {
public:
    TonalPalette(double hue, double chroma) : hue_(hue), chroma_(chroma) {}

    QColor tone(double tone) const;
    double hue() const { return hue_; }
    double chroma() const { return chroma_; }

private:
    double hue_;
    double chroma_;
};

// The colour roles of the current design generation.
struct ColorScheme {
    Brightness brightness = Brightness::light;

    QColor primary, onPrimary, primaryContainer, onPrimaryContainer;
    QColor primaryFixed, primaryFixedDim, onPrimaryFixed, onPrimaryFixedVariant;
    QColor secondary, onSecondary, secondaryContainer, onSecondaryContainer;
    QColor secondaryFixed, secondaryFixedDim, onSecondaryFixed, onSecondaryFixedVariant;
    QColor tertiary, onTertiary, tertiaryContainer, onTertiaryContainer;
    QColor tertiaryFixed, tertiaryFixedDim, onTertiaryFixed, onTertiaryFixedVariant;
    QColor error, onError, errorContainer, onErrorContainer;
    QColor surface, onSurface, onSurfaceVariant, surfaceDim, surfaceBright;
    QColor surfaceContainerLowest, surfaceContainerLow, surfaceContainer, surfaceContainerHigh,
        surfaceContainerHighest;
    QColor outline, outlineVariant;
    QColor inverseSurface, onInverseSurface, inversePrimary;
    QColor shadow, scrim, surfaceTint;

    // The "tonal spot" scheme: the seed's hue at moderate chroma for the primary roles, quieter
    // palettes of the same hue for secondary and neutrals, the hue turned by 60 degrees for
    // tertiary, and a fixed red for errors.
    static ColorScheme tonalSpot(QColor seed, Brightness brightness);
    // tonalSpot of the theme's seed (Colors::seed), computed once at build time: the tones' maths
    // would cost every start a few milliseconds before the first frame.
    static const ColorScheme& seeded(Brightness brightness);

    bool operator==(const ColorScheme&) const = default;
};

// A colour role by the name of its member; colorRoles() lists every one in the order of
// declaration.
struct ColorRole {
    QColor ColorScheme::*colour;
    const char* name;
};
std::span<const ColorRole> colorRoles();

} // namespace zuvo
