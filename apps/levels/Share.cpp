// glimbrook-levels code GROUP N and glimbrook-levels daily YYYY-MM-DD: the
// share code of a catalogue level and the daily puzzle of a date.

#include "apps/levels/Commands.h"

#include "engine/Resources.h"
#include "game/board/DailyPuzzle.h"
#include "game/board/ShareCode.h"
#include "game/progress/ApplicationModel.h"
#include "game/solver/LevelSolve.h"

#include <iostream>

namespace LevelsTool {

namespace {

// Printed on the output stream with exit code 0 when help is asked for, and on the error stream
// with exit code 2 when the arguments are wrong.
const char* kCodeUsage =
    "usage: glimbrook-levels code GROUP N [--catalogue FILE]\n"
    "Prints the share code of level N (counted from 1, as the level titles\n"
    "are) of GROUP, a group's name or its place counted from 1. FILE defaults\n"
    "to the game's own catalogue.\n";

const char* kDailyUsage =
    "usage: glimbrook-levels daily YYYY-MM-DD [--pool FILE]\n"
    "Prints the daily puzzle of that date: date=... code=... size=WxH\n"
    "moves=N (the optimum, solved again here) difficulty=D NAME (1 Monday's\n"
    "band .. 7 Sunday's). FILE defaults to the game's daily pool.\n";

// The words and a --FLAG FILE option; false on a usage error.
bool splitArgs(const std::vector<std::string>& args, const char* flag, std::vector<std::string>& words, std::string& file) {
    // `file` stays empty when the flag is absent, which readCatalogue takes as a request for the
    // game's own file. If the flag is given twice, the last one wins.
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == flag) {
            if (i + 1 >= args.size()) return false;
            // The value is taken as it stands, even when it begins with a dash.
            file = args[++i];
        } else if (args[i].size() > 1 && args[i][0] == '-') {
            // A lone "-" is one character long and so counts as a word, but "-3" is refused here
            // as an unknown option.
            return false;
        } else {
            words.push_back(args[i]);
        }
    }
    return true;
}

// Reads `file`, or the named resource when `file` is empty. The reason for a failure is already
// written to `err` when this returns nullopt, so the callers just return 1.
std::optional<LevelCatalogue> readCatalogue(std::string file, const char* resource, std::ostream& err) {
    if (file.empty()) file = engine::Resources::findText(resource).string();
    // Still empty here means that the resource lookup found nothing.
    if (file.empty()) {
        err << "glimbrook-levels: the game's " << resource << " is not found (give the file)\n";
        return std::nullopt;
    }
    std::string why;
    auto cat = LevelCatalogue::readFile(file, &why);
    if (!cat) err << file << ": " << why << '\n';
    return cat;
}

// Has to run before splitArgs, which would refuse "--help" as an unknown option.
bool wantsHelp(const std::vector<std::string>& args) {
    for (const auto& a : args)
        if (a == "--help" || a == "-h") return true;
    return false;
}

} // namespace

// Settles the arguments before a file is read, so a usage error (2) does not depend on the
// catalogue. Failures after that give 1, and the code is written to `out` only once it has been
// made.
int code(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (wantsHelp(args)) {
        out << kCodeUsage;
        return 0;
    }
    std::vector<std::string> words;
    std::string file;
    long n = 0;
    // The order of the tests matters: words[1] may be read only once there are known to be two
    // words. The lower bound of 1 keeps n - 1 from going negative below.
    if (!splitArgs(args, "--catalogue", words, file) || words.size() != 2 || !parseCount(words[1].c_str(), 1, 1000000, n)) {
        err << kCodeUsage;
        return 2;
    }
    auto cat = readCatalogue(file, ApplicationModel::kCatalogueResource, err);
    if (!cat) return 1;
    // The name is tried first, so a group named "3" is chosen over the third group. `group` points
    // into `cat`, which therefore has to live as long as it is used.
    const LevelGroup* group = cat->find(words[0]);
    long place = 0;
    // With five groups, "5" picks groups[4], while "6" is out of range and leaves `group` null.
    if (!group && parseCount(words[0].c_str(), 1, static_cast<long>(cat->groups.size()), place))
        group = &cat->groups[static_cast<size_t>(place - 1)];
    if (!group) {
        err << "glimbrook-levels: no group \"" << words[0] << "\"\n";
        return 1;
    }
    // The upper bound can be tested only now that the group is known: of 12 levels, N = 12 reads
    // levels[11] and N = 13 stops here.
    if (n > static_cast<long>(group->levels.size())) {
        err << "glimbrook-levels: group \"" << group->name << "\" has " << group->levels.size() << " levels, not " << n << '\n';
        return 1;
    }
    std::string why;
    const auto c = ShareCode::encode(group->levels[static_cast<size_t>(n - 1)], &why);
    if (!c) {
        err << "glimbrook-levels: group \"" << group->name << "\" level " << n << ": " << why << '\n';
        return 1;
    }
    out << *c << '\n';
    return 0;
}

// Picks the date's puzzle from the pool, encodes it, then opens and solves that very code before
// printing. Nothing reaches `out` until every check has passed, so a failed run leaves no
// half-written line for a script to pick up.
int daily(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (wantsHelp(args)) {
        out << kDailyUsage;
        return 0;
    }
    std::vector<std::string> words;
    std::string file;
    if (!splitArgs(args, "--pool", words, file) || words.size() != 1) {
        err << kDailyUsage;
        return 2;
    }
    std::string why;
    // A malformed date counts as a usage error (2), unlike the trouble with the pool further down
    // (1).
    const auto date = DailyPuzzle::parseDate(words[0], &why);
    if (!date) {
        err << "glimbrook-levels: " << why << '\n';
        return 2;
    }
    auto pool = readCatalogue(file, DailyPuzzle::kPoolResource, err);
    if (!pool) return 1;
    const LevelDesp* lv = DailyPuzzle::puzzleFor(*pool, *date);
    if (!lv) {
        err << "glimbrook-levels: the pool has fewer than " << DailyPuzzle::kBands << " puzzles\n";
        return 1;
    }
    const auto c = ShareCode::encode(*lv, &why);
    if (!c) {
        err << "glimbrook-levels: the pool's puzzle " << lv->lvid << ": " << why << '\n';
        return 1;
    }
    // Works from the code rather than from `lv`, so what is checked is the puzzle that someone
    // entering the code will get.
    const auto opened = LevelSolve::openCode(*c, &why);
    if (!opened) {
        err << "glimbrook-levels: the pool's puzzle " << lv->lvid << ": " << why << '\n';
        return 1;
    }
    // A pool entry that says 24 moves where the solver finds 23 ends the run with exit code 1
    // instead of printing either number.
    if (opened->minSteps != lv->minSteps) {
        err << "glimbrook-levels: the pool's puzzle " << lv->lvid << " says " << lv->minSteps << " moves, the solver finds "
            << opened->minSteps << '\n';
        return 1;
    }
    // The difficulty follows from the date alone; the puzzle itself is not consulted.
    const int band = DailyPuzzle::difficultyOf(*date);
    out << "date=" << DailyPuzzle::formatDate(*date) << " code=" << *c << " size=" << lv->width << "x" << lv->height
        << " moves=" << opened->minSteps << " difficulty=" << band << ' ' << DailyPuzzle::difficultyName(band) << '\n';
    return 0;
}

} // namespace LevelsTool
