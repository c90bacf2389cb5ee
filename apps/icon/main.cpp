// glimbrook-icon: draws one of our SVG pictures as a square PNG, for the web
// build's home-screen icons. Uses the game's own SVG path (SDL2_image's
// nanosvg on the headless surface), so the icon looks as the game draws.
//   glimbrook-icon PICTURE.svg SIZE OUT.png

#include "platform/headless/HeadlessPlatform.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
    constexpr const char* kUsage = "usage: glimbrook-icon PICTURE.svg SIZE OUT.png\n"
                                   "  Draws PICTURE.svg as a SIZE x SIZE PNG (SIZE 16 to 2048).\n"
                                   "  --version  the version\n"
                                   "  --help     this text\n";
    if (argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc == 2 && !std::strcmp(argv[1], "--version")) {
        std::puts("glimbrook-icon " GLIMBROOK_VERSION);
        return 0;
    }
    if (argc != 4) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const int size = std::atoi(argv[2]);
    if (size < 16 || size > 2048) {
        std::fprintf(stderr, "glimbrook-icon: SIZE must be 16 to 2048, not %s\n", argv[2]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream svg;
    svg << in.rdbuf();
    if (!in || svg.str().empty()) {
        std::fprintf(stderr, "glimbrook-icon: cannot read %s\n", argv[1]);
        return 1;
    }
    platform::HeadlessPlatform p({size, size});
    if (!p.ok()) return 1;
    auto& g = p.graphics();
    const auto tex = g.textureFromSvg(svg.str(), size, size);
    if (!tex) {
        std::fprintf(stderr, "glimbrook-icon: %s is not a picture SDL_image can draw\n", argv[1]);
        return 1;
    }
    g.beginFrame({0, 0, 0, 0});
    g.drawTexture(tex.id, nullptr, {0, 0, static_cast<float>(size), static_cast<float>(size)}, 0, {});
    if (!g.savePng(argv[3])) {
        std::fprintf(stderr, "glimbrook-icon: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
