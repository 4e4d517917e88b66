#pragma once

#include <QtGui/QColor>

// Colours that mean the same on every screen, whatever the theme. Screens use these names instead
// of writing colour values of their own.
namespace zuvo::Colors {

inline constexpr QColor error{0xD9, 0x3F, 0x3F};     // errors, danger, critical values
inline constexpr QColor success{0x1F, 0xA3, 0x5B};   // success, paid, normal
inline constexpr QColor warning{0xF2, 0xA9, 0x00};   // amber: deadlines, waiting
inline constexpr QColor orange{0xFF, 0x7A, 0x59};    // quotes and their expiry, substitutes
inline constexpr QColor accent{0x7B, 0x5C, 0xD6};    // the laboratory's accent (violet)
inline constexpr QColor radiology{0x2C, 0x7D, 0xA0}; // the radiology centre's accent
inline constexpr QColor navy{0x12, 0x35, 0x5B};      // the brand's secondary colour
inline constexpr QColor seed{0x0E, 0x9F, 0x8E};      // the theme's seed and primary teal

// Text, icons and spinners drawn on an accent or status colour, or on a shadow.
inline constexpr QColor onAccent{0xFF, 0xFF, 0xFF};

// Black at opacity alpha (0-255): shadows under cards, the dimmed page behind a sheet, the fill
// and marks of a picture not yet shown, a button over a picture.
constexpr QColor shadow(int alpha) {
    return {0, 0, 0, alpha};
}

// The colours of the order statuses, in one table: waiting for the laboratory, quoted and
// waiting for the patient, in hand, completed, and closed (rejected, expired, cancelled).
namespace Status {
inline constexpr QColor waiting = warning;
inline constexpr QColor quoted = orange;
inline constexpr QColor inHand = seed;
inline constexpr QColor completed = success;
inline constexpr QColor closed = error;
} // namespace Status

} // namespace zuvo::Colors
