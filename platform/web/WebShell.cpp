#include "platform/web/WebShell.h"

#include "platform/PlatformLog.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

namespace platform::web {

namespace {

// ---- the page's address

EM_JS(char*, gb_page_value, (const char* name), {
    var params = new URLSearchParams(window.location.search);
    var key = UTF8ToString(name);
    if (!params.has(key)) return 0;
    var value = params.get(key) || "";
    var size = lengthBytesUTF8(value) + 1;
    var out = _malloc(size);
    stringToUTF8(value, out, size);
    return out;
});

// navigator.languages (or navigator.language), one a line, the browser's first choice first.
EM_JS(char*, gb_browser_languages, (), {
    var list = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || ""];
    var text = Array.prototype.join.call(list, "\n");
    var size = lengthBytesUTF8(text) + 1;
    var out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});

EM_JS(char*, gb_page_fragment, (), {
    var value = window.location.hash.replace(/^#/, "");
    var size = lengthBytesUTF8(value) + 1;
    var out = _malloc(size);
    stringToUTF8(value, out, size);
    return out;
});

EM_JS(void, gb_listen_fragment, (), {
    window.addEventListener("hashchange", function () {
        Module.ccall("glimbrook_fragment_changed", null, ["string"], [window.location.hash.replace(/^#/, "")]);
    });
});

// Gives 0 as well when the browser has no matchMedia, so light colours are the fallback.
EM_JS(int, gb_prefers_dark, (), {
    return window.matchMedia && window.matchMedia("(prefers-color-scheme: dark)").matches ? 1 : 0;
});

// page.js answers from matchMedia("(prefers-reduced-motion: reduce)").
EM_JS(int, gb_prefers_reduced_motion, (), {
    var page = Module.glimbrookPage;
    return page && page.reducedMotion && page.reducedMotion() ? 1 : 0;
});

EM_JS(void, gb_page_look, (int dark), {
    document.documentElement.dataset.look = dark ? "dark" : "light";
    document.querySelectorAll('meta[name="theme-color"]').forEach(function(m) { m.content = dark ? "#161a36" : "#4150b8"; });
});

// The pointers arrive as byte addresses, so they are shifted by 2 for the 4-byte ints and by 3 for
// the 8-byte double to index the heap views. A canvas with no size yet reports 1 by 1, which keeps
// later divisions by the size away from zero.
EM_JS(void, gb_canvas_shape, (int* width, int* height, double* ratio), {
    var canvas = Module.canvas || document.getElementById("canvas");
    var r = canvas.getBoundingClientRect();
    HEAP32[width >> 2] = Math.max(1, Math.floor(r.width));
    HEAP32[height >> 2] = Math.max(1, Math.floor(r.height));
    HEAPF64[ratio >> 3] = window.devicePixelRatio || 1;
});

// ---- saves: IDBFS, loaded once, flushed after writes (saves.js)

// ready is a function pointer, passed as a number: EM_JS takes plain types.
EM_JS(void, gb_mount_saves, (const char* folder, int ready), {
    Module.gbMountSaves(UTF8ToString(folder), function(persistent) { dynCall("vi", ready, [persistent ? 1 : 0]); });
});

EM_JS(void, gb_saves_changed, (), {
    if (Module.gbSaves) Module.gbSaves.dirty = true;
});

EM_JS(void, gb_flush_saves, (), {
    if (Module.gbFlushSaves) Module.gbFlushSaves(false);
});

// ---- rasterised pictures: IDBFS, read in once, copied after stores (pictures.js)

EM_JS(void, gb_mount_pictures, (const char* folder, int ready), {
    Module.gbMountPictures(UTF8ToString(folder), function(dir) {
        var text = allocateUTF8(dir);
        dynCall("vi", ready, [text]);
        _free(text);
    });
});

EM_JS(void, gb_pictures_changed, (), {
    if (Module.gbPicturesChanged) Module.gbPicturesChanged();
});

EM_JS(void, gb_note_pictures, (int rasterised, int readBack, double rasterMs, double readMs), {
    if (window.glimbrook) window.glimbrook.pictures = {rasterised: rasterised, readBack: readBack, rasterMs: rasterMs, readMs: readMs};
});

// ---- packages of files fetched after the start (page.js)

// 0: the build has no such package, 1: its files are in place, 2: coming
// (asked for now if it was not; the page calls glimbrook_package_in or
// glimbrook_package_failed).
EM_JS(int, gb_package_want, (const char* name), {
    var page = Module.glimbrookPage;
    return page && page.packageWant ? page.packageWant(UTF8ToString(name)) : 0;
});

// ---- the page around the canvas (page.js defines Module.glimbrookPage)

EM_JS(void, gb_page_call, (const char* what, const char* text), {
    var page = Module.glimbrookPage;
    var fn = page && page[UTF8ToString(what)];
    if (fn) fn(UTF8ToString(text));
});

EM_JS(void, gb_open_link, (const char* url, int sameTab), {
    var target = UTF8ToString(url);
    if (sameTab) window.location.href = target;
    else window.open(target, "_blank", "noopener");
});

EM_JS(void, gb_frame_time, (double ms, double drawn), {
    var g = window.glimbrook;
    if (!g) return;
    g.frames = (g.frames || 0) + 1;
    g.drawn = drawn;
    var list = g.frameMs || (g.frameMs = []);
    list.push(ms);
    if (list.length > 240) list.shift();
});

EM_JS(void, gb_note_renderer, (const char* name), {
    if (window.glimbrook) window.glimbrook.renderer = UTF8ToString(name);
});

EM_JS(int, gb_share, (const char* text, const char* url), {
    var t = UTF8ToString(text), u = UTF8ToString(url);
    if (navigator.share) {
        try {
            navigator.share(t.indexOf(u) >= 0 ? {text: t} : {text: t, url: u}).catch(function(e) {
                if (!e || e.name !== "AbortError") console.warn("share:", e && e.message);
            });
            return 1;
        } catch (e) {
            console.warn("share:", e && e.message);
        }
    }
    if (navigator.clipboard && navigator.clipboard.writeText) {
        navigator.clipboard.writeText(u).catch(function(e) { console.warn("clipboard:", e && e.message); });
        return 2;
    }
    return 0;
});

EM_JS(char*, gb_page_address, (), {
    var value = window.location.href.split("#")[0].split("?")[0];
    var size = lengthBytesUTF8(value) + 1;
    var out = _malloc(size);
    stringToUTF8(value, out, size);
    return out;
});

EM_JS(void, gb_vibrate, (int ms), {
    if (navigator.vibrate) navigator.vibrate(ms);
});

// ---- the pointer, from the page's own pointer events

// Four numbers an event in Module.gbPointers: its kind (0 down, 1 move,
// 2 up), its place as fractions of the canvas and the browser's timeStamp.
// A move holds every position the browser merged into it, each with its own
// time. Passive listeners: the page's defaults are left to SDL's handlers.
EM_JS(int, gb_pointers_listen, (), {
    var canvas = Module.canvas || document.getElementById("canvas");
    if (!canvas || !window.PointerEvent) return 0;
    var queue = Module.gbPointers = [];
    var active = null;
    var put = function(kind, e) {
        var r = canvas.getBoundingClientRect();
        queue.push(kind, (e.clientX - r.left) / Math.max(r.width, 1), (e.clientY - r.top) / Math.max(r.height, 1), e.timeStamp);
        // A loop that stopped reading (a hidden tab) keeps the latest events.
        if (queue.length > 4096) queue.splice(0, 4);
    };
    var lift = function(e) {
        if (e.pointerId !== active) return;
        active = null;
        put(2, e);
    };
    var passive = {passive: true};
    canvas.addEventListener("pointerdown", function(e) {
        if (active !== null || !e.isPrimary || e.button !== 0) return;
        active = e.pointerId;
        // Moves and the lift outside the canvas still come here.
        try { canvas.setPointerCapture(e.pointerId); } catch (err) { /* the pointer is gone already */ }
        put(0, e);
    }, passive);
    canvas.addEventListener("pointermove", function(e) {
        // The mouse's moves count unpressed too (as SDL's did); a finger's
        // only while it is the one down.
        if (active === null ? e.pointerType !== "mouse" || !e.isPrimary : e.pointerId !== active) return;
        var merged = e.getCoalescedEvents ? e.getCoalescedEvents() : [];
        if (!merged.length) merged = [e];
        for (var i = 0; i < merged.length; ++i) put(1, merged[i]);
        // The left button let go while another stays pressed sends no pointerup.
        if (active !== null && e.pointerType === "mouse" && !(e.buttons & 1)) lift(e);
    }, passive);
    canvas.addEventListener("pointerup", lift, passive);
    canvas.addEventListener("pointercancel", lift, passive);
    canvas.addEventListener("lostpointercapture", lift, passive);
    return 1;
});

// Copies up to `most` events into out (kind, x, y, age in ms) and drops them.
EM_JS(int, gb_pointers_take, (double* out, int most), {
    var queue = Module.gbPointers;
    if (!queue || !queue.length) return 0;
    var n = Math.min(queue.length / 4, most), now = performance.now(), at = out >> 3;
    for (var i = 0; i < n * 4; i += 4) {
        HEAPF64[at + i] = queue[i];
        HEAPF64[at + i + 1] = queue[i + 1];
        HEAPF64[at + i + 2] = queue[i + 2];
        HEAPF64[at + i + 3] = now - queue[i + 3];
    }
    queue.splice(0, n * 4);
    return n;
});

std::function<std::optional<CssRect>(const std::string&)> g_nodeRects;
std::function<void(const std::string&)> g_noticeSink;
std::function<void(const std::string&)> g_fragmentListener;

void frameThunk(void* arg) {
    auto* frame = static_cast<std::function<bool()>*>(arg);
    if (!(*frame)()) emscripten_cancel_main_loop();
}

struct Awaiting {
    std::function<void()> then, failed;
};
std::map<std::string, std::vector<Awaiting>> g_packages;

void (*g_savesReady)(bool) = nullptr;

void savesReadyThunk(int persistent) {
    if (g_savesReady) g_savesReady(persistent != 0);
}

void (*g_picturesReady)(const char*) = nullptr;

void picturesReadyThunk(const char* folder) {
    if (g_picturesReady) g_picturesReady(folder ? folder : "");
}

// Ignores ASCII case in s but not in prefix, so prefix must be lower case: "MAILTO:a" starts with
// "mailto:".
bool startsWith(const std::string& s, const char* prefix) {
    size_t i = 0;
    for (; prefix[i]; ++i) {
        if (i >= s.size()) return false;
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

} // namespace

CanvasShape canvasShape() {
    CanvasShape s;
    gb_canvas_shape(&s.cssWidth, &s.cssHeight, &s.pixelRatio);
    return s;
}

bool prefersDarkColours() { return gb_prefers_dark() != 0; }

bool prefersReducedMotion() { return gb_prefers_reduced_motion() != 0; }

void announce(const std::string& text) { gb_page_call("announce", text.c_str()); }

void showPageLook(bool dark) { gb_page_look(dark ? 1 : 0); }

void showTurnUpright(bool shown) { gb_page_call("turn", shown ? "1" : ""); }

std::vector<std::string> browserLanguages() {
    std::vector<std::string> out;
    char* v = gb_browser_languages();
    if (!v) return out;
    std::string all(v);
    std::free(v);
    size_t at = 0;
    while (at <= all.size()) {
        const size_t end = std::min(all.find('\n', at), all.size());
        if (end > at) out.push_back(all.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

// Being present is enough: ?name, ?name= and ?name=0 all give true. The value is allocated by the
// page function and has to be freed here.
bool pageFlag(const char* name) {
    char* v = gb_page_value(name);
    if (!v) return false;
    std::free(v);
    return true;
}

// A name without a value gives an empty string, a missing name gives nullopt. The text is copied
// before its buffer is freed.
std::optional<std::string> pageValue(const char* name) {
    char* v = gb_page_value(name);
    if (!v) return std::nullopt;
    std::string out(v);
    std::free(v);
    return out;
}

void mountSaves(const char* folder, void (*ready)(bool persistent)) {
    // Set before the mount, since a refused mount calls ready before gb_mount_saves returns.
    g_savesReady = ready;
    gb_mount_saves(folder, static_cast<int>(reinterpret_cast<intptr_t>(&savesReadyThunk)));
}

void savesChanged() { gb_saves_changed(); }

void mountPictures(const char* folder, void (*ready)(const char* buildFolder)) {
    g_picturesReady = ready;
    gb_mount_pictures(folder, static_cast<int>(reinterpret_cast<intptr_t>(&picturesReadyThunk)));
}
void picturesChanged() { gb_pictures_changed(); }
void notePictures(int rasterised, int readBack, double rasterMs, double readMs) { gb_note_pictures(rasterised, readBack, rasterMs, readMs); }
void flushSavesIfChanged() { gb_flush_saves(); }

bool packageReady(const std::string& name, std::function<void()> then, std::function<void()> failed) {
    const int state = gb_package_want(name.c_str());
    if (state != 2) return true;
    g_packages[name].push_back({std::move(then), std::move(failed)});
    return false;
}

bool listenToPointers() { return gb_pointers_listen() != 0; }

void takePointers(std::vector<PagePointer>& out) {
    double buf[4 * 64];
    for (;;) {
        const int n = gb_pointers_take(buf, 64);
        for (int i = 0; i < n; ++i) {
            const double* r = buf + 4 * i;
            PagePointer p;
            p.kind = r[0] == 0 ? PagePointer::Kind::Down : r[0] == 2 ? PagePointer::Kind::Up : PagePointer::Kind::Move;
            p.x = r[1];
            p.y = r[2];
            p.age = std::max(0.0, r[3] / 1000.0);
            out.push_back(p);
        }
        if (n < 64) return;
    }
}

void runMainLoop(std::function<bool()> frame) {
    // Lives as long as the page: the loop may run until the tab closes.
    auto* kept = new std::function<bool()>(std::move(frame));
    // A rate of 0 means requestAnimationFrame, and the last 0 lets this call return instead of
    // simulating an endless loop.
    emscripten_set_main_loop_arg(frameThunk, kept, 0, 0);
}

void pageReady() { gb_page_call("ready", ""); }
void pageKeys(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& n : names) list += (list.empty() ? "" : ",") + n;
    gb_page_call("keys", list.c_str());
}
void pageError(const std::string& text) { gb_page_call("error", text.c_str()); }
void pageNotice(const std::string& text) {
    if (g_noticeSink)
        g_noticeSink(text);
    else
        gb_page_call("notice", text.c_str());
}

void setNoticeSink(std::function<void(const std::string&)> sink) { g_noticeSink = std::move(sink); }

std::string pageFragment() {
    char* v = gb_page_fragment();
    std::string out = v ? v : "";
    std::free(v);
    return out;
}

void onFragmentChange(std::function<void(const std::string&)> listener) {
    const bool first = !g_fragmentListener;
    g_fragmentListener = std::move(listener);
    if (first && g_fragmentListener) gb_listen_fragment();
}

void openLink(const std::string& url) { gb_open_link(url.c_str(), startsWith(url, "mailto:") ? 1 : 0); }

void vibrate(int milliseconds) { gb_vibrate(milliseconds); }

ShareWay share(const std::string& text, const std::string& url) {
    switch (gb_share(text.c_str(), url.c_str())) {
    case 1: return ShareWay::Sheet;
    case 2: return ShareWay::Clipboard;
    default: return ShareWay::None;
    }
}

std::string pageAddress() {
    char* v = gb_page_address();
    std::string out = v ? v : "";
    std::free(v);
    return out;
}
void noteRenderer(const char* name) { gb_note_renderer(name); }
void noteFrameTime(double milliseconds, uint64_t framesDrawn) { gb_frame_time(milliseconds, static_cast<double>(framesDrawn)); }

void setNodeRectSource(std::function<std::optional<CssRect>(const std::string&)> source) { g_nodeRects = std::move(source); }

} // namespace platform::web

// The page address's fragment changed (a link to a shared board followed).
extern "C" EMSCRIPTEN_KEEPALIVE void glimbrook_fragment_changed(const char* fragment) {
    if (fragment && platform::web::g_fragmentListener) platform::web::g_fragmentListener(fragment);
}

// A package's files are in place (in is 1), or the page gave up on it (0).
extern "C" EMSCRIPTEN_KEEPALIVE void glimbrook_package_in(const char* name, int in) {
    if (!name) return;
    auto it = platform::web::g_packages.find(name);
    if (it == platform::web::g_packages.end()) return;
    auto waiting = std::move(it->second);
    platform::web::g_packages.erase(it);
    for (auto& w : waiting) {
        if (in && w.then) w.then();
        if (!in && w.failed) w.failed();
    }
}

// A notice raised in the page's script (a flush the browser refused).
extern "C" EMSCRIPTEN_KEEPALIVE void glimbrook_notice(const char* text) {
    if (text) platform::web::pageNotice(text);
}

// Called by window.glimbrook.nodeRect in the page: "x y width height" in CSS
// pixels of the canvas, or "" when there is no such active node.
extern "C" EMSCRIPTEN_KEEPALIVE const char* glimbrook_node_rect(const char* path) {
    // Static so that the returned pointer outlives the call; the next call overwrites the text, so
    // the page must read it at once.
    static std::string out;
    out.clear();
    if (!platform::web::g_nodeRects || !path) return out.c_str();
    if (auto r = platform::web::g_nodeRects(path)) {
        char buf[128];
        std::snprintf(buf, sizeof buf, "%.2f %.2f %.2f %.2f", r->x, r->y, r->width, r->height);
        out = buf;
    }
    return out.c_str();
}
