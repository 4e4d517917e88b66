// Writes the source of ColorScheme::seeded: the tonal-spot schemes of the theme's seed, light and
// dark, as constant tables, so that the program does not compute them at every start.
//
//   make_schemes <output.cpp>

#include "core/src/theme/color_scheme.h"
#include "core/src/theme/colors.h"

#include <cstdio>

namespace {

void writeScheme(std::FILE* out, const char* name, zuvo::Brightness brightness) {
    const zuvo::ColorScheme scheme = zuvo::ColorScheme::tonalSpot(zuvo::Colors::seed, brightness);
    std::fprintf(out, "constexpr ColorScheme %s{\n    .brightness = Brightness::%s,\n", name,
                 brightness == zuvo::Brightness::light ? "light" : "dark");
    for (const zuvo::ColorRole& role : zuvo::colorRoles()) {
        const QColor& colour = scheme.*role.colour;
        std::fprintf(out, "    .%s = QColor(%d, %d, %d, %d),\n", role.name, colour.red(),
                     colour.green(), colour.blue(), colour.alpha());
    }
    std::fprintf(out, "};\n\n");
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_schemes <output.cpp>\n");
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(out, "// Made by make_schemes at build time; do not edit.\n"
                      "#include \"core/src/theme/color_scheme.h\"\n\n"
                      "namespace zuvo {\nnamespace {\n\n");
    writeScheme(out, "kLight", zuvo::Brightness::light);
    writeScheme(out, "kDark", zuvo::Brightness::dark);
    std::fprintf(out, "} // namespace\n\n"
                      "const ColorScheme& ColorScheme::seeded(Brightness brightness) {\n"
                      "    return brightness == Brightness::light ? kLight : kDark;\n}\n\n"
                      "} // namespace zuvo\n");
    return std::fclose(out) == 0 ? 0 : 1;
}
