// glimbrook-levels: catalogue tools, one subcommand each.

#include "apps/levels/Commands.h"

#include <cstring>
#include <iostream>

namespace {

// Add a subcommand here (and its source file to apps/CMakeLists.txt).
const LevelsTool::Command kCommands[] = {
    {"check", "FILE [--threads N]", "check every level and its minSteps against the solver", LevelsTool::check},
    {"code", "GROUP N [--catalogue FILE]", "the share code of level N of a group", LevelsTool::code},
    {"daily", "YYYY-MM-DD [--pool FILE]", "the daily puzzle of a date: its code, size and optimum", LevelsTool::daily},
};

// Subcommands that read their own argv (COMMAND --help lists their options).
struct ArgvCommand {
    const char* name;
    const char* usage;
    const char* summary;
    int (*run)(int, char**);
};
const ArgvCommand kArgvCommands[] = {
    {"convert", "[--source FILE] [--data-dir DIR]", "convert a level source into the level catalogue", runConvert},
    {"effort", "FILE [--sample N] [--runs R] [--seed S]", "the simulated player's effort against the optimum and the difficulty score", runEffort},
    {"generate", "--out FILE [--seed N] [--plan full|small] [--threads N]", "write a level source from a seed", runGenerate},
    {"verify", "FILE [--minimal]", "check optimum, cluster and uniqueness of every level with the cluster walker", runVerify},
};

void usage(std::ostream& to) {
    to << "usage: glimbrook-levels COMMAND [ARGS...]\n"
          "       glimbrook-levels COMMAND --help\n"
          "       glimbrook-levels --version\n\ncommands:\n";
    for (const auto& c : kCommands) to << "  " << c.name << " " << c.usage << "\n      " << c.summary << '\n';
    for (const auto& c : kArgvCommands) to << "  " << c.name << " " << c.usage << "\n      " << c.summary << '\n';
    to << "\nExit code 0 ok, 1 bad input or a failed check, 2 usage.\n";
}

} // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    if (argc < 2) {
        usage(std::cerr);
        return 2;
    }
    if (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
        usage(std::cout);
        return 0;
    }
    if (!std::strcmp(argv[1], "--version")) {
        std::cout << "glimbrook-levels " GLIMBROOK_VERSION "\n";
        return 0;
    }
    for (const auto& c : kCommands)
        if (!std::strcmp(argv[1], c.name)) return c.run(std::vector<std::string>(argv + 2, argv + argc), std::cout, std::cerr);
    for (const auto& c : kArgvCommands)
        if (!std::strcmp(argv[1], c.name)) return c.run(argc - 1, argv + 1);
    std::cerr << "glimbrook-levels: unknown command " << argv[1] << "\n";
    usage(std::cerr);
    return 2;
}
