#pragma once
// The subcommands of glimbrook-levels. Each lives in its own source file and
// has one entry in a table of main.cpp.

#include <iosfwd>
#include <string>
#include <vector>

namespace LevelsTool {

// args are the words after the subcommand's name. Exit code 0 ok, 1 bad
// input or a failed check, 2 usage.
using CommandFn = int (*)(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

struct Command {
    const char* name;
    const char* usage;   // arguments, e.g. "FILE"
    const char* summary; // one line
    CommandFn run;
};

// check FILE [--threads N]: every level against the catalogue rules and its
// minSteps against the solver's optimum, solved on N threads, listed in
// catalogue order.
int check(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// code GROUP N [--catalogue FILE]: the share code of a catalogue level.
int code(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// daily YYYY-MM-DD [--pool FILE]: that date's puzzle, its code, size and optimum.
int daily(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace LevelsTool

// A whole number from lo to hi written with digits alone ("abc", "-1", "8x"
// and numbers out of range are refused): the tools' counts and sizes.
bool parseCount(const char* text, long lo, long hi, long& out);

// Subcommands that take the words from the subcommand's name on (argv[0] is
// the subcommand) and return the exit code: 0 ok, 1 bad input or a failed
// check, 2 usage.

// convert [--source FILE] [--data-dir DIR]: level source -> level catalogue.
int runConvert(int argc, char** argv);
// effort FILE [--sample N] [--runs R] [--seed S]: the simulated player's mean
// effort on a sample, ranked against the optimum and the difficulty score.
int runEffort(int argc, char** argv);
// generate --out FILE [--seed N] [--plan full|small] [--threads N]: writes a level source.
int runGenerate(int argc, char** argv);
// verify FILE [--minimal]: every level's optimum, cluster and uniqueness, by the cluster walker.
int runVerify(int argc, char** argv);
