// glimbrook-levels convert: the level source to the level catalogue, as
// GameManager::tryParseData() does, with the source and data folder chosen
// on the command line.

#include "apps/levels/Commands.h"

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/UserData.h"
#include "game/progress/LevelSourceConverter.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace {

void usage(FILE* to) {
    std::fputs("usage: glimbrook-levels convert [--source FILE] [--data-dir DIR]\n"
               "  Reads the level source (default: the resource \"SlideCrateGo_tessaroo\") and writes\n"
               "  DIR/Resources/tessaroo/levelsData.json (DIR: the data folder, default as the game's).\n"
               "  Every level must pass the checks the game runs at start, with its cars on the\n"
               "  board, and its solution must bring the target car to the exit. Nothing is\n"
               "  written when the source is broken or any level fails (exit code 1).\n",
               to);
}

} // namespace

int runConvert(int argc, char** argv) {
    std::string source;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--help" || a == "-h") {
            usage(stdout);
            return 0;
        }
        if ((a == "--source" || a == "--data-dir") && i + 1 < argc) {
            if (a == "--source") {
                source = argv[++i];
            } else {
                // An empty name would write to the default data folder.
                if (auto bad = engine::UserData::problemWith(argv[++i])) {
                    std::fprintf(stderr, "glimbrook-levels convert: --data-dir: %s\n", bad->c_str());
                    usage(stderr);
                    return 2;
                }
                engine::UserData::setOverride(argv[i]);
            }
            continue;
        }
        std::fprintf(stderr, "glimbrook-levels convert: bad argument %s\n", argv[i]);
        usage(stderr);
        return 2;
    }
    std::optional<std::string> text;
    std::string unread = "cannot be read";
    if (source.empty()) {
        text = engine::Resources::loadText(LevelSourceConverter::kSourceResource);
        source = "resource \"" + std::string(LevelSourceConverter::kSourceResource) + "\"";
    } else {
        text = engine::readTextFile(source, &unread);
    }
    if (!text) {
        std::fprintf(stderr, "glimbrook-levels convert: the level source %s %s\n", source.c_str(), unread.c_str());
        return 1;
    }
    std::string why;
    const auto out = LevelSourceConverter::tryParseData(*text, engine::UserData::dir(), &why, LevelSourceConverter::Checks::Full);
    if (out.empty()) {
        std::fprintf(stderr, "glimbrook-levels convert: %s: %s\n", source.c_str(), why.c_str());
        return 1;
    }
    std::printf("wrote %s\n", out.c_str());
    return 0;
}
