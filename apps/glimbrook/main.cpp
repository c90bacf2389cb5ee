// The game's entry point: reads the flags, loads the progress store and the
// level catalogue, builds the scene and runs it, in a window or headless
// under a play script.

#include "apps/glimbrook/GameSession.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Strings.h"
#include "engine/Script.h"
#include "engine/UserData.h"
#include "engine/ui/ScreenPresets.h"
#include "game/progress/DailyProgress.h"
#include "game/progress/ApplicationModel.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/sdl/WindowPlatform.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace {

void usage(FILE* to) {
    std::fputs("usage: glimbrook [options]\n"
               "  --headless          no window: draw off screen with a simulated clock (needs --script)\n"
               "  --script FILE       play a script (see README), then exit\n"
               "  --screenshot FILE   write a PNG of the last frame when the run ends\n"
               "  --screen WxH|NAME   the screen the game sees, in pixels (default 1080x1920), or a\n"
               "                      device: phone, iphone-8, iphone-x, iphone-14, pixel-7, galaxy-s8,\n"
               "                      short, ipad; the window shows it scaled to fit, letterboxed\n"
               "  --seed N            seed the random generator\n"
               "  --date YYYY-MM-DD   the date the game takes for today (the daily puzzle's day)\n"
               "  --open CODE         start on the board of a share code (or a link with one);\n"
               "                      a catalogue level's board plays as that level, any other\n"
               "                      as a shared puzzle\n"
               "  --data-dir DIR      keep progress and settings in DIR\n"
               "                      (default $GLIMBROOK_DATA_DIR, else $XDG_DATA_HOME/glimbrook,\n"
               "                      else ~/.local/share/glimbrook)\n"
               "  --no-ads            no banner, no ad ever ready\n"
               "  --lang CODE         play this run in a language (see --languages); by default the\n"
               "                      one chosen in the settings, else the system's (LC_ALL,\n"
               "                      LC_MESSAGES, LANG); en-XA lengthens every English text by\n"
               "                      40 % in accented letters, to see that the pages make room\n"
               "  --languages         list the language codes, one a line, and exit\n"
               "  --draw-every-frame  draw every frame, to measure drawing time and memory: headless\n"
               "                      (default: only for screenshots), and in a window also the\n"
               "                      frames that would show nothing new (default: left out)\n"
               "  --dump-scene        print the scene tree and exit\n"
               "  --verbose           also print the debug log lines (every touch, sound and event)\n"
               "                      on stderr; errors are always printed\n"
               "  --version           the version\n"
               "  --help              this text\n",
               to);
}

struct Flags {
    bool headless = false;
    std::string script;
    std::string screenshot;
    std::optional<Int2> screen;
    std::optional<uint32_t> seed;
    bool noAds = false;
    bool drawEveryFrame = false;
    bool dumpScene = false;
    bool verbose = false;
    std::string open;
    std::string lang;
};

// The system's language preferences, the strongest first (as POSIX orders them).
std::vector<std::string> systemLanguages() {
    std::vector<std::string> out;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(name); v && *v) out.emplace_back(v);
    return out;
}

int usageError(const std::string& message) {
    std::fprintf(stderr, "glimbrook: %s\n", message.c_str());
    usage(stderr);
    return 2;
}

bool parseSeed(std::string_view s, uint32_t& out) {
    const std::string str(s);
    char* end = nullptr;
    const unsigned long long v = std::strtoull(str.c_str(), &end, 10);
    // Digits only: strtoull takes "-1" as 2^64 - 1 and skips a leading "+" or space.
    if (str.empty() || *end != '\0' || v > 0xFFFFFFFFull || str[0] < '0' || str[0] > '9') return false;
    out = static_cast<uint32_t>(v);
    return true;
}

// SIGTERM and SIGINT (Ctrl-C) end the run at the next frame, so a headless
// run busy in a long wait stops too and the stores close as at a normal end.
// Once the frame loop runs, the handler only notes the signal and the loop
// looks at it. Before that (the script read, the stores opened, the
// catalogue loaded) there is no frame to stop at, and a call blocked in the
// system would never reach one: the run ends in the handler, which the
// stores survive as they survive a kill. SDL sees a handler in place and
// installs none of its own.
volatile std::sig_atomic_t g_stopSignal = 0;
volatile std::sig_atomic_t g_looping = 0;

extern "C" void onStopSignal(int sig) {
    if (!g_looping) {
        const char* line = sig == SIGINT ? "glimbrook: stopped by SIGINT during start-up\n" : "glimbrook: stopped by SIGTERM during start-up\n";
        (void)!write(STDERR_FILENO, line, std::strlen(line));
        _exit(128 + sig);
    }
    g_stopSignal = sig;
}

void installStopSignals() {
    struct sigaction sa{};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

} // namespace

int main(int argc, char** argv) {
    installStopSignals();
    Flags f;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--help" || a == "-h") {
            usage(stdout);
            return 0;
        } else if (a == "--version") {
            std::puts("glimbrook " GLIMBROOK_VERSION);
            return 0;
        } else if (a == "--data-dir") {
            const char* v = value();
            if (!v) return usageError("--data-dir needs a folder");
            // Checked here, before anything runs: an empty name would fall
            // back to the default folder, a file would keep progress in memory.
            if (auto bad = engine::UserData::problemWith(v)) return usageError("--data-dir: " + *bad);
            engine::UserData::setOverride(v);
        } else if (a == "--headless") {
            f.headless = true;
        } else if (a == "--script") {
            const char* v = value();
            if (!v) return usageError("--script needs a file");
            f.script = v;
        } else if (a == "--screenshot") {
            const char* v = value();
            if (!v) return usageError("--screenshot needs a file");
            f.screenshot = v;
        } else if (a == "--screen") {
            const char* v = value();
            Int2 s;
            if (!v || !engine::ScreenPresets::parse(v, s))
                return usageError("--screen needs WxH, such as 1080x1920, or one of " + engine::ScreenPresets::names());
            f.screen = s;
        } else if (a == "--seed") {
            const char* v = value();
            uint32_t s = 0;
            if (!v || !parseSeed(v, s)) return usageError("--seed needs a number from 0 to 4294967295");
            f.seed = s;
        } else if (a == "--date") {
            const char* v = value();
            std::string why;
            const auto d = v ? DailyPuzzle::parseDate(v, &why) : std::nullopt;
            if (!d) return usageError(v ? "--date: " + why : std::string("--date needs YYYY-MM-DD"));
            DailyProgress::setToday(*d);
        } else if (a == "--open") {
            const char* v = value();
            if (!v) return usageError("--open needs a share code");
            f.open = v;
        } else if (a == "--no-ads") {
            f.noAds = true;
        } else if (a == "--draw-every-frame") {
            f.drawEveryFrame = true;
        } else if (a == "--languages") {
            for (const auto& l : engine::Strings::languages()) std::puts(l.code.c_str());
            return 0;
        } else if (a == "--lang") {
            const char* v = value();
            if (!v || !(engine::Strings::known(v) || v == engine::Strings::kPseudo)) {
                std::string codes;
                for (const auto& l : engine::Strings::languages()) codes += (codes.empty() ? "" : ", ") + l.code;
                return usageError("--lang needs one of " + codes);
            }
            f.lang = v;
        } else if (a == "--dump-scene") {
            f.dumpScene = true;
        } else if (a == "--verbose") {
            f.verbose = true;
        } else {
            return usageError("unknown option " + std::string(a));
        }
    }
    // Debug lines (a line per touch, sound and event) only when asked for.
    engine::Log::setDebugToStderr(f.verbose);
    if (f.headless && f.script.empty() && !f.dumpScene) return usageError("--headless needs --script FILE (or --dump-scene)");

    // The script is checked before anything starts: a bad line is a usage error.
    engine::ScriptParse script;
    if (!f.script.empty()) {
        std::string why;
        auto text = engine::readTextFile(f.script, &why);
        if (!text) {
            std::fprintf(stderr, "glimbrook: script %s %s\n", f.script.c_str(), why.c_str());
            return 2;
        }
        script = engine::parseScript(*text);
        if (!script.ok()) {
            std::fprintf(stderr, "glimbrook: %s: %s\n", f.script.c_str(), script.error.c_str());
            return 2;
        }
    }

    // One copy of the game on a data folder: a second one would play from
    // its own copy of the progress and write it over the first one's.
    const auto dataDir = engine::UserData::ensureDir();
    if (std::string why; !dataDir.empty() && !engine::UserData::claimFolder(dataDir, why)) {
        std::fprintf(stderr, "glimbrook: another copy of the game is using the data folder %s (its lock %s is %s); close it first, or give this one "
                             "its own --data-dir\n",
                     dataDir.c_str(), engine::UserData::kLockName, why.c_str());
        return 1;
    }
    if (!glimbrook::loadGameData(dataDir, f.seed)) return 1;
    engine::Strings::setLanguage(ApplicationModel::startLanguage(f.lang, systemLanguages()));

    // A shared board is checked and solved before anything is drawn.
    std::optional<glimbrook::SharedBoard> shared;
    if (!f.open.empty()) {
        std::string why;
        shared = glimbrook::readSharedBoard(f.open, &why);
        if (!shared) {
            std::fprintf(stderr, "glimbrook: --open: %s\n", why.c_str());
            return 1;
        }
    }

    std::unique_ptr<platform::Platform> plat;
    platform::WindowPlatform* window = nullptr;
    if (f.headless || f.dumpScene) {
        auto h = std::make_unique<platform::HeadlessPlatform>(f.screen.value_or(Int2{1080, 1920}));
        if (!h->ok()) return 1;
        plat = std::move(h);
    } else {
        platform::WindowOptions wo;
        if (f.screen) wo.logicalSize = *f.screen;
        wo.skipUnchangedFrames = !f.drawEveryFrame;
        auto w = std::make_unique<platform::WindowPlatform>(wo);
        if (!w->ok()) return 1;
        window = w.get();
        plat = std::move(w);
    }

    int code = 0;
    {
        glimbrook::GameSession session(*plat, !f.noAds);
        engine::App& app = session.app();
        // Pictures rasterised in earlier runs are read back instead.
        app.renderer().pictureCache().useFolder(engine::PictureCache::defaultFolder());
        // Off screen nobody sees a frame: draw only for the screenshots,
        // unless every frame is asked for (to measure what a window costs).
        if (f.headless && !f.drawEveryFrame) app.setDrawing(false);
        if (shared && !session.openBoard(*shared)) {
            std::fprintf(stderr, "glimbrook: --open: the scene has no play controller\n");
            return 1;
        }

        if (f.dumpScene) {
            std::fputs(app.root().dump().c_str(), stdout);
            return 0;
        }

        std::optional<engine::ScriptRunner> runner;
        if (!f.script.empty()) runner.emplace(app, script.commands);
        auto oneFrame = [&]() -> bool {
            if (const int sig = g_stopSignal) {
                // 128 + the signal, as a shell reports a run ended by it.
                std::fprintf(stderr, "glimbrook: stopped by %s\n", sig == SIGINT ? "SIGINT" : "SIGTERM");
                code = 128 + sig;
                return false;
            }
            if (runner) {
                runner->beforeFrame();
                if (runner->finished()) {
                    code = runner->exitCode();
                    if (code != 0) std::fprintf(stderr, "glimbrook: %s: %s\n", f.script.c_str(), runner->error().c_str());
                    return false;
                }
            }
            if (f.headless) plat->advanceClock(1.0 / 60.0);
            if (!session.frame()) {
                code = app.exitCode();
                return false;
            }
            return true;
        };
        g_looping = 1;
        if (window) {
            window->runLoop(oneFrame);
            engine::Log::debug("window: " + std::to_string(window->framesShown()) + " frames drawn, " +
                               std::to_string(window->framesSkipped()) + " left out as unchanged");
        } else
            while (oneFrame()) {
            }
        if (!f.screenshot.empty() && !app.saveScreenshot(f.screenshot)) code = code ? code : 1;
    }
    return code;
}
