// Solves the fixed check problem and writes its moves to the log (stderr).

#include "engine/Log.h"
#include "game/solver/KlotskiController.h"

#include <cstdio>
#include <string_view>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--help" || a == "-h") {
            std::puts("usage: glimbrook-harness\n"
                      "  Solves the fixed 6 x 6 check problem with the breadth-first solver and logs\n"
                      "  \"find a solution\" and one line per move (or \"error\") to stderr.");
            return 0;
        }
        if (a == "--version") {
            std::puts("glimbrook-harness " GLIMBROOK_VERSION);
            return 0;
        }
        std::fprintf(stderr, "glimbrook-harness: unknown option %s\n", argv[i]);
        return 2;
    }
    engine::Log::setDebugToStderr(true);
    KlotskiController controller;
    controller.Start();
    return 0;
}
