#pragma once

#include <QtGui/QRgb>

namespace zuvo {

// CAM16 appearance of an sRGB colour under the standard viewing conditions (D65 white, adapting
// luminance of a mid-grey world, average surround).
struct Cam16 {
    double hue = 0; // degrees, [0, 360)
    double chroma = 0;
    double j = 0; // lightness

    static Cam16 fromRgb(QRgb rgb);
};

// HCT: CAM16 hue and chroma with CIE L* as the tone. A tone fixes the luminance, so two colours of
// the same tone contrast with a third one alike, whatever their hues.
struct Hct {
    double hue = 0;
    double chroma = 0;
    double tone = 0;

    static Hct fromRgb(QRgb rgb);
    // The opaque sRGB colour of this hue and tone with the chroma wanted or, where sRGB cannot show
    // that much, the most it can.
    static QRgb toRgb(double hue, double chroma, double tone);
};

double lstarFromY(double y); // y of XYZ on the 0..100 scale
double yFromLstar(double lstar);

} // namespace zuvo
