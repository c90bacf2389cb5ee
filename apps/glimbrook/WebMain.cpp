// The web build's entry point. main() only starts loading the saves and the
// pictures rasterised in earlier loads from the browser's storage
// (asynchronous); once both are in, the progress store
// and the catalogue load, the canvas gets its renderer at the device's pixel
// size, and the game runs one frame per display frame. Flags come from the
// page's address: ?no-ads, ?seed=N, ?draw-every-frame, ?date=YYYY-MM-DD. A fragment
// #p=CODE (a shared board's link) opens that board, at start and whenever
// the fragment changes; a bad code is refused with a notice on the home page.

#include "apps/glimbrook/GameSession.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Resources.h"
#include "engine/Script.h"
#include "engine/UserData.h"
#include "engine/Strings.h"
#include "game/play/KeyboardPlay.h"
#include "game/progress/ApplicationModel.h"
#include "game/progress/DailyProgress.h"
#include "game/screens/NoticeLine.h"
#include "game/screens/UprightGuard.h"
#include "platform/sdl/WindowPlatform.h"
#include "platform/web/WebShell.h"

#include <emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace {

constexpr const char* kSaves = "/saves";
constexpr const char* kPictures = "/pictures";
// The most the pictures kept between loads may take in the browser's
// storage (the saves share its quota).
constexpr uintmax_t kPictureBytes = 48u << 20;
constexpr float kNoticeSeconds = 6.0f;

struct WebGame {
    bool adsOn = true;
    std::optional<uint32_t> seed;
    std::unique_ptr<platform::WindowPlatform> platform;
    std::unique_ptr<glimbrook::GameSession> session;
    std::unique_ptr<UprightGuard> upright;
    bool shown = false;
    // What main() waits for before start().
    bool savesIn = false, picturesIn = false, persistent = false;
    std::string pictureFolder;
    engine::Renderer::PictureCounts noted;
};

WebGame& game() {
    static WebGame g;  // lives as long as the page
    return g;
}

std::optional<uint32_t> seedFromPage() {
    auto v = platform::web::pageValue("seed");
    if (!v || v->empty()) return std::nullopt;
    char* end = nullptr;
    const unsigned long long n = std::strtoull(v->c_str(), &end, 10);
    if (*end != '\0' || n > 0xFFFFFFFFull || (*v)[0] == '-') {
        engine::Log::error("?seed=" + *v + " is not a number from 0 to 4294967295; ignored");
        return std::nullopt;
    }
    return static_cast<uint32_t>(n);
}

std::optional<platform::web::CssRect> nodeRect(const std::string& path) {
    WebGame& g = game();
    if (!g.session) return std::nullopt;
    engine::Node* n = g.session->app().root().tryFind(path);
    engine::Rect r;
    if (!n || !n->activeInHierarchy() || !engine::ScriptRunner::nodeScreenRect(g.session->app(), path, r)) return std::nullopt;
    const Float2 a = g.platform->toWindowPoints({r.x, r.y});
    const Float2 b = g.platform->toWindowPoints({r.x + r.w, r.y + r.h});
    return platform::web::CssRect{a.x, a.y, b.x - a.x, b.y - a.y};
}

// "p=CODE" opens that board; a fragment without a code is not ours to read.
void openFragment(const std::string& fragment) {
    WebGame& g = game();
    if (!g.session || fragment.rfind("p=", 0) != 0) return;
    std::string why;
    const auto shared = glimbrook::readSharedBoard(fragment, &why);
    if (shared && g.session->openBoard(*shared)) return;
    if (!shared) engine::Log::error("#" + fragment + ": " + why);
    g.session->showHome();
    platform::web::pageNotice(engine::tr(shared ? "shared.cannot_play" : "shared.bad_code"));
}

bool frame() {
    WebGame& g = game();
    const double start = emscripten_get_now();
    const bool go = g.session->frame();
    platform::web::flushSavesIfChanged();
    platform::web::noteFrameTime(emscripten_get_now() - start, g.platform->framesShown());
    const auto& pc = g.session->app().renderer().pictureCounts();
    if (pc.rasterised != g.noted.rasterised || pc.readBack != g.noted.readBack) {
        g.noted = pc;
        platform::web::notePictures(pc.rasterised, pc.readBack, pc.rasterMs, pc.readMs);
    }
    if (!g.shown) {
        g.shown = true;
        platform::web::pageReady();
        // The sounds come after the first frame; until then none is played.
        if (platform::web::packageReady("more", [] { engine::Resources::setComing("sounds/", false); }))
            engine::Resources::setComing("sounds/", false);
    }
    return go;
}

void show();

void start(bool persistent) {
    WebGame& g = game();
    engine::UserData::setOverride(kSaves);
    if (persistent) engine::UserData::setWriteListener(platform::web::savesChanged);

    // The browser's language first (the page's own messages below use it),
    // then the player's stored choice or the page's ?lang=CODE once the saves are read.
    const auto browser = platform::web::browserLanguages();
    engine::Strings::setLanguage(engine::Strings::pickLanguage(browser));
    engine::Log::Capture log;
    if (!glimbrook::loadGameData(kSaves, g.seed)) {
        const auto errors = log.errors();
        platform::web::pageError(engine::tr("web.cannot_start") + ": " + (errors.empty() ? engine::tr("web.no_levels") : errors.back()));
        return;
    }
    // A Chinese, Japanese or Korean player's face is a file of its own (the
    // page starts fetching it with the game when the browser asks for that
    // language): the game shows once it is there, never with missing glyphs.
    const std::string lang = ApplicationModel::startLanguage(platform::web::pageValue("lang").value_or(""), browser);
    auto go = [lang] {
        engine::Strings::setLanguage(lang);
        show();
    };
    auto failed = [lang] {
        engine::Log::error("the face of " + lang + " did not come: the game starts in English");
        engine::Strings::setLanguage("en");
        show();
    };
    if (platform::web::packageReady(lang, go, failed)) go();
}

// The window and the game, in the language now set.
void show() {
    WebGame& g = game();
    engine::Log::Capture log;
    platform::WindowOptions wo;
    const auto shape = platform::web::canvasShape();
    wo.size = {shape.cssWidth, shape.cssHeight};
    wo.logicalSize = {0, 0};  // the canvas's own pixels: sharp on every screen
    wo.letterbox = {0x23, 0x28, 0x60, 255};  // the page's own deep blue beside a turned phone's picture
    wo.skipUnchangedFrames = !platform::web::pageFlag("draw-every-frame");  // ?draw-every-frame: as before, to compare
    g.platform = std::make_unique<platform::WindowPlatform>(wo);
    if (!g.platform->ok()) {
        const auto errors = log.errors();
        platform::web::pageError(engine::tr("web.cannot_draw") + (errors.empty() ? std::string(".") : ": " + errors.back()));
        return;
    }
    platform::web::noteRenderer(g.platform->rendererName());
    g.session = std::make_unique<glimbrook::GameSession>(*g.platform, g.adsOn);
    if (!g.pictureFolder.empty()) {
        engine::PictureCache& pictures = g.session->app().renderer().pictureCache();
        pictures.setTouchOnLoad(false);  // a touched file would be copied to the storage again
        pictures.useFolder(g.pictureFolder, kPictureBytes);
        pictures.setStoreListener(platform::web::picturesChanged);
    }
    g.upright = std::make_unique<UprightGuard>(g.session->app());
    platform::web::setNodeRectSource(nodeRect);
    platform::web::pageKeys({KeyboardPlay::kKeys.begin(), KeyboardPlay::kKeys.end()});
    platform::web::setNoticeSink([](const std::string& text) {
        engine::Log::debug("notice: " + text);
        if (NoticeLine::Instance) NoticeLine::Instance->Show(text, kNoticeSeconds);
    });
    if (!g.persistent) platform::web::pageNotice(engine::tr("web.no_saves"));
    openFragment(platform::web::pageFragment());
    platform::web::onFragmentChange(openFragment);
    platform::web::runMainLoop(frame);
}

} // namespace

int main() {
    setenv("GLIMBROOK_ASSETS", "/assets", 1);
    setenv("GLIMBROOK_FONTS", "/assets/fonts", 1);
    engine::Resources::setComing("sounds/", true);  // fetched after the first frame
    WebGame& g = game();
    g.adsOn = !platform::web::pageFlag("no-ads");
    g.seed = seedFromPage();
    // ?date=YYYY-MM-DD: the day the game takes for today, as --date on the desktop.
    if (const auto v = platform::web::pageValue("date"); v && !v->empty()) {
        std::string why;
        if (const auto d = DailyPuzzle::parseDate(*v, &why)) DailyProgress::setToday(*d);
        else engine::Log::error("?date=" + *v + ": " + why + "; ignored");
    }
    platform::web::mountPictures(kPictures, [](const char* folder) {
        game().pictureFolder = folder;
        game().picturesIn = true;
        if (game().savesIn) start(game().persistent);
    });
    platform::web::mountSaves(kSaves, [](bool persistent) {
        game().persistent = persistent;
        game().savesIn = true;
        if (game().picturesIn) start(persistent);
    });
    return 0;  // the page keeps running; start() goes on when the saves and pictures are in
}
