/*
 * Converts sRGB colours to hue, chroma and tone and back, using CAM16 for hue and chroma and CIE
 * L* for the tone. Going forward, linear RGB passes through XYZ and adapted cone responses, and
 * the tone is taken from Y alone. Going back, Hct::toRgb searches: an inner bisection over CAM16
 * lightness finds the wanted luminance, and an outer one lowers the chroma until the colour fits
 * sRGB. Both directions share the constants of viewing(), and linear RGB and XYZ use a 0..100
 * scale throughout.
 */
#include "core/src/theme/hct.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace zuvo {
namespace {

using Vec3 = std::array<double, 3>;
using Mat3 = std::array<Vec3, 3>;

Vec3 mul(const Mat3& m, const Vec3& v) {
    return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2],
            m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
            m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

// Linear sRGB (0..100) to CIE XYZ with the D65 white, and back.
constexpr Mat3 kRgbToXyz{{{0.41233895, 0.35762064, 0.18051042},
                          {0.2126, 0.7152, 0.0722},
                          {0.01932141, 0.11916382, 0.95034478}}};
constexpr Mat3 kXyzToRgb{{{3.2413774792388685, -1.5376652402851851, -0.49885366846268053},
                          {-0.9691452513005321, 1.8758853451067872, 0.04156585616912061},
                          {0.05562093689691305, -0.20395524564742123, 1.0571799111220335}}};
// XYZ to the CAM16 cone space, and back.
constexpr Mat3 kXyzToCam{{{0.401288, 0.650173, -0.051461},
                          {-0.250268, 1.204414, 0.045854},
                          {-0.002079, 0.048952, 0.953127}}};
constexpr Mat3 kCamToXyz{{{1.8620678, -1.0112547, 0.14918678},
                          {0.38752654, 0.62144744, -0.00897398},
                          {-0.01584150, -0.03412294, 1.0499644}}};
constexpr Vec3 kWhite{95.047, 100.0, 108.883};

// Below this ratio L* is a straight line, above it a cube root. The pieces meet at L* 8, since
// kKappa * kEpsilon = 216 / 27 = 8.
constexpr double kEpsilon = 216.0 / 24389.0;
constexpr double kKappa = 24389.0 / 27.0;

double toDegrees(double radians) {
    // atan2 yields -pi..pi and fmod keeps the sign, so -pi/2 becomes -90 and then 270.
    const double degrees = std::fmod(radians * 180.0 / std::numbers::pi, 360.0);
    return degrees < 0 ? degrees + 360.0 : degrees;
}

double linearise(int channel) {
    // The sRGB transfer curve, straight near black and a power above; channel 255 gives 100.
    const double c = channel / 255.0;
    return 100.0 * (c <= 0.040449936 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
}

int delinearise(double linear) {
    // toRgb's gamut test lets through values from -0.01 to 100.01, and the clamp brings them back
    // into range.
    const double c = std::clamp(linear / 100.0, 0.0, 1.0);
    const double v = c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
    return std::clamp(static_cast<int>(std::lround(v * 255.0)), 0, 255);
}

Vec3 xyzFromRgb(QRgb rgb) {
    return mul(kRgbToXyz, {linearise(qRed(rgb)), linearise(qGreen(rgb)), linearise(qBlue(rgb))});
}

// The viewing conditions' constants, derived once.
struct Viewing {
    double n, aw, nbb, ncb, c, nc, fl, flRoot, z;
    Vec3 rgbD;

    Viewing() {
        // L* 50 has a Y of about 18.4, which makes the adapting luminance about 11.7.
        const double adaptingLuminance = 200.0 / std::numbers::pi * yFromLstar(50.0) / 100.0;
        const double backgroundY = yFromLstar(50.0);
        const double f = 1.0; // average surround
        c = 0.69;
        nc = f;
        const Vec3 w = mul(kXyzToCam, kWhite);
        // The degree of adaptation to the white, here about 0.85. At 1 the factors in rgbD would
        // scale the white's cones to exactly 100, and at 0 they would leave the cones unchanged.
        const double d = std::clamp(
            f * (1.0 - (1.0 / 3.6) * std::exp((-adaptingLuminance - 42.0) / 92.0)), 0.0, 1.0);
        for (int i = 0; i < 3; ++i)
            rgbD[i] = d * (100.0 / w[i]) + 1.0 - d;
        const double k = 1.0 / (5.0 * adaptingLuminance + 1.0);
        const double k4 = k * k * k * k;
        fl = k4 * adaptingLuminance +
             0.1 * (1.0 - k4) * (1.0 - k4) * std::cbrt(5.0 * adaptingLuminance);
        flRoot = std::pow(fl, 0.25);
        n = backgroundY / kWhite[1];
        z = 1.48 + std::sqrt(n);
        nbb = 0.725 / std::pow(n, 0.2);
        ncb = nbb;
        Vec3 adapted;
        for (int i = 0; i < 3; ++i) {
            const double x = std::pow(fl * rgbD[i] * w[i] / 100.0, 0.42);
            adapted[i] = 400.0 * x / (x + 27.13);
        }
        // The response of the white itself, against which lightness is measured: a colour that
        // responds equally gets j = 100.
        aw = (2.0 * adapted[0] + adapted[1] + 0.05 * adapted[2]) * nbb;
    }
};

const Viewing& viewing() {
    // Built on the first call and shared afterwards; C++ makes this initialisation thread-safe.
    static const Viewing v;
    return v;
}

double eccentricity(double hueRadians) {
    return 0.25 * (std::cos(hueRadians + 2.0) + 3.8);
}

// XYZ of the colour with CAM16 lightness j, chroma and hue.
Vec3 xyzFromCam(double j, double chroma, double hue) {
    const Viewing& v = viewing();
    // At j = 0 the square root would be a zero divisor, so black gets no chroma.
    const double alpha = (chroma == 0.0 || j == 0.0) ? 0.0 : chroma / std::sqrt(j / 100.0);
    // Undoes the last steps of Cam16::fromRgb, where alpha is t to the power 0.9 times this same
    // factor.
    const double t = std::pow(alpha / std::pow(1.64 - std::pow(0.29, v.n), 0.73), 1.0 / 0.9);
    const double h = hue * std::numbers::pi / 180.0;
    const double ac = v.aw * std::pow(j / 100.0, 1.0 / v.c / v.z);
    const double p1 = eccentricity(h) * (50000.0 / 13.0) * v.nc * v.ncb;
    const double p2 = ac / v.nbb;
    const double hSin = std::sin(h);
    const double hCos = std::cos(h);
    // The length of the (a, b) vector along the given hue. With t = 0 it is 0, which leaves three
    // equal responses, a grey.
    const double gamma = 23.0 * (p2 + 0.305) * t / (23.0 * p1 + 11.0 * t * hCos + 108.0 * t * hSin);
    const double a = gamma * hCos;
    const double b = gamma * hSin;
    const Vec3 response{(460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0,
                        (460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0,
                        (460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0};
    Vec3 cone;
    for (int i = 0; i < 3; ++i) {
        const double r = std::abs(response[i]);
        // Inverts the compression 400x / (x + 27.13). A magnitude above 400 would make the
        // quotient negative, and its fractional power NaN, so it is held at 0.
        const double base = std::max(0.0, 27.13 * r / (400.0 - r));
        cone[i] = std::copysign(100.0 / v.fl * std::pow(base, 1.0 / 0.42), response[i]) / v.rgbD[i];
    }
    return mul(kCamToXyz, cone);
}

} // namespace

double lstarFromY(double y) {
    const double ratio = y / 100.0;
    return ratio <= kEpsilon ? kKappa * ratio : 116.0 * std::cbrt(ratio) - 16.0;
}

double yFromLstar(double lstar) {
    const double ft = (lstar + 16.0) / 116.0;
    // Lstar 50 gives (66 / 116)^3, about 0.184, and so a Y of 18.4. The cube is compared with the
    // same limit as in lstarFromY, which keeps the two functions inverse.
    const double cube = ft * ft * ft;
    return 100.0 * (cube > kEpsilon ? cube : lstar / kKappa);
}

Cam16 Cam16::fromRgb(QRgb rgb) {
    const Viewing& v = viewing();
    const Vec3 cone = mul(kXyzToCam, xyzFromRgb(rgb));
    Vec3 response;
    for (int i = 0; i < 3; ++i) {
        // The power needs a non-negative base, so the magnitude is compressed and copysign puts
        // the cone's sign back.
        const double x = std::pow(v.fl * std::abs(v.rgbD[i] * cone[i]) / 100.0, 0.42);
        response[i] = std::copysign(400.0 * x / (x + 27.13), cone[i]);
    }
    const auto [r, g, b] = response;
    const double a = (11.0 * r - 12.0 * g + b) / 11.0;
    const double bb = (r + g - 2.0 * b) / 9.0;
    const double u = (20.0 * r + 20.0 * g + 21.0 * b) / 20.0;
    const double p2 = (40.0 * r + 20.0 * g + b) / 20.0;
    // The angle of (a, bb) is the hue, and its length feeds the chroma through t below.
    const double hueRadians = std::atan2(bb, a);
    const double j = 100.0 * std::pow(p2 * v.nbb / v.aw, v.c * v.z);
    const double p1 = (50000.0 / 13.0) * eccentricity(hueRadians) * v.nc * v.ncb;
    const double t = p1 * std::hypot(a, bb) / (u + 0.305);
    const double alpha = std::pow(t, 0.9) * std::pow(1.64 - std::pow(0.29, v.n), 0.73);
    return {toDegrees(hueRadians), alpha * std::sqrt(j / 100.0), j};
}

Hct Hct::fromRgb(QRgb rgb) {
    const Cam16 cam = Cam16::fromRgb(rgb);
    // The tone comes from Y and not from cam.j, which is a different lightness scale.
    return {cam.hue, cam.chroma, lstarFromY(xyzFromRgb(rgb)[1])};
}

QRgb Hct::toRgb(double hue, double chroma, double tone) {
    // At both ends only black or white has the luminance, so hue and chroma no longer matter.
    if (tone <= 0.0)
        return qRgb(0, 0, 0);
    if (tone >= 100.0)
        return qRgb(255, 255, 255);
    const double targetY = yFromLstar(tone);
    // For a fixed hue and chroma, luminance grows with CAM16 lightness: bisect for the tone.
    const auto linearAt = [&](double c) {
        // Saturated colours may look lighter than white of the same luminance: search past 100.
        double low = 0.0;
        double high = 150.0;
        // 44 halvings shrink the range of 150 to less than 1e-10.
        for (int i = 0; i < 44; ++i) {
            const double mid = (low + high) / 2.0;
            (xyzFromCam(mid, c, hue)[1] < targetY ? low : high) = mid;
        }
        return mul(kXyzToRgb, xyzFromCam((low + high) / 2.0, c, hue));
    };
    const auto inGamut = [](const Vec3& rgb) {
        // The small margin absorbs rounding from the matrices and the bisection, which would
        // otherwise reject colours on the edge of the gamut.
        return std::ranges::all_of(rgb, [](double c) { return c >= -0.01 && c <= 100.01; });
    };
    Vec3 best = linearAt(chroma);
    if (!inGamut(best)) {
        // The most chroma sRGB holds at this hue and tone.
        double low = 0.0;
        double high = chroma;
        // The grey of the target luminance, kept if no candidate fits: the Y row of kRgbToXyz sums
        // to 1, so three equal components give that Y.
        best = Vec3{targetY, targetY, targetY};
        for (int i = 0; i < 24; ++i) {
            // low is the highest chroma found to fit and high one that does not; 24 halvings
            // narrow a chroma of 36 to about 0.000002.
            const double mid = (low + high) / 2.0;
            const Vec3 candidate = linearAt(mid);
            if (inGamut(candidate)) {
                low = mid;
                best = candidate;
            } else {
                high = mid;
            }
        }
    }
    return qRgb(delinearise(best[0]), delinearise(best[1]), delinearise(best[2]));
}

} // namespace zuvo
