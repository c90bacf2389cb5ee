#pragma once
// The browser side of the web build: the page's address flags, the canvas's
// shape, saves on the browser's storage, the per-frame main loop and what
// the page shows around the canvas (loading, errors, notices). Only built
// with emscripten.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform::web {

// The canvas's size in CSS pixels and the device's pixels per CSS pixel.
struct CanvasShape {
    int cssWidth = 0;
    int cssHeight = 0;
    double pixelRatio = 1;
};
CanvasShape canvasShape();

// Whether the browser asks for dark colours (prefers-color-scheme: dark).
bool prefersDarkColours();
// Whether the browser asks for less motion (prefers-reduced-motion: reduce).
bool prefersReducedMotion();
// Writes a line into the page's off-screen live region, which screen
// readers speak.
void announce(const std::string& text);
// The page around the canvas (the notch and home-bar strips, the browser's
// bar colour) in the game's look.
void showPageLook(bool dark);
// The page's "Turn your phone upright" screen over the canvas, shown or hidden.
void showTurnUpright(bool shown);

// The browser's language preferences (navigator.languages), the first choice first.
std::vector<std::string> browserLanguages();

// A flag of the page's address (?no-ads), or a value (?seed=7).
bool pageFlag(const char* name);
std::optional<std::string> pageValue(const char* name);
// The page address's fragment without its "#" ("p=CODE"), empty for none;
// and a listener for each change of it while the game runs (hashchange).
std::string pageFragment();
void onFragmentChange(std::function<void(const std::string& fragment)> listener);

// Mounts the browser's storage (IndexedDB) at folder and, once this tab may
// play (one tab of the game plays at a time; the page shows the others a
// button to play there), loads what it holds, then calls ready: true when
// saves will be kept, false when the browser refused storage (the folder then
// lives in memory only). Never called in a tab that handed over first.
void mountSaves(const char* folder, void (*ready)(bool persistent));
// A committed write: the saves are flushed to the browser's storage after
// this frame (several writes in one frame make one flush). A flush that
// fails (full quota, storage cleared) keeps the folder in memory and is tried
// again at the next write, when the page is hidden and on a timer.
void savesChanged();
// Flushes now when anything changed; the main loop calls it every frame.
void flushSavesIfChanged();

// Mounts the browser's storage of rasterised pictures at folder, reads it in
// and calls ready with this build's folder under it (older builds' folders
// are removed), or "" when the browser keeps no pictures. Not bound to the
// one-tab rule: it is a cache.
void mountPictures(const char* folder, void (*ready)(const char* buildFolder));
// A picture stored in that folder: copied to the browser's storage once no
// other came for a moment.
void picturesChanged();
// window.glimbrook.pictures: how many pictures this load rasterised and read
// back, and the milliseconds each took in all, for the page's tests.
void notePictures(int rasterised, int readBack, double rasterMs, double readMs);

// Files that come after the start: the page fetches a package of the build
// (a file of files for /assets, named in the page: "more" holds the sounds,
// "ja", "zh-CN" and "ko" each its language's face) and puts its files in
// place. True when it is in, or when the build has no such package; else
// the page fetches it and then runs once its files are there, or failed
// once the page has given up (after a few tries).
bool packageReady(const std::string& name, std::function<void()> then, std::function<void()> failed = {});

// Calls frame once per display frame (requestAnimationFrame) until it
// returns false; returns at once.
void runMainLoop(std::function<bool()> frame);

// The pointer as the page's pointer events tell it (mouse, finger or pen,
// one at a time: the first finger down, the left mouse button), each with
// its own time. The browser stamps an event when the input came, so a
// move and a lift held back by a busy frame keep the times they happened;
// SDL's events carry the time its handler ran instead.
struct PagePointer {
    enum class Kind { Down, Move, Up };
    Kind kind = Kind::Move;
    // Where, as a fraction of the canvas's width and height.
    double x = 0, y = 0;
    // How long before the take it happened, in seconds (never below zero).
    double age = 0;
};
// Starts listening on the canvas; false when the browser has no pointer
// events (then SDL's mouse events stand in).
bool listenToPointers();
// Every pointer event since the last take, oldest first.
void takePointers(std::vector<PagePointer>& out);

// The page's own messages: the loading screen goes when the game is ready;
// an error replaces the canvas; a notice shows for a few seconds.
void pageReady();
void pageError(const std::string& text);
void pageNotice(const std::string& text);
// The keys the game reads, by the platform's names ("Left", "Return", "U"):
// the page hands the game only these, and only with no Ctrl, Alt or Meta
// held, and stops the browser's own use of them (Tab leaving the canvas,
// the arrows and Space scrolling); every other key keeps its browser meaning.
void pageKeys(const std::vector<std::string>& names);
// Where notices go once the game runs (its own notice line); before that,
// and without one, the page shows them.
void setNoticeSink(std::function<void(const std::string&)> sink);

// Opens a link through the browser: mailto: in place (the mail program
// takes it), anything else in a new tab. Platform::openUrl lets only
// https: and mailto: through.
void openLink(const std::string& url);

// The game's own time in a frame, in milliseconds (the browser's drawing
// comes after it): window.glimbrook.frameMs keeps the last 240 and
// window.glimbrook.frames counts them; window.glimbrook.drawn is how many
// frames drew a new picture (a still page draws none).
void noteFrameTime(double milliseconds, uint64_t framesDrawn);

// Which renderer draws the game ("opengles2" for WebGL, "software" for the
// fallback without it): window.glimbrook.renderer, for the page's tests.
void noteRenderer(const char* name);

// Shares a text holding a link: the browser's share sheet where there is
// one (navigator.share; the text alone when it holds the link, else the text
// and the link), else the link written to the clipboard. Both finish after
// the call; a sheet the player closes or a clipboard the browser refuses is
// noted on the console only.
enum class ShareWay { None, Sheet, Clipboard };
ShareWay share(const std::string& text, const std::string& url);
// The page's address without its query and fragment.
std::string pageAddress();

// A short buzz where the device has a vibration motor (Android browsers).
void vibrate(int milliseconds);

// window.glimbrook.nodeRect(path) asks this for the rectangle of an active
// node, in CSS pixels of the canvas; nullopt when there is no such node.
struct CssRect {
    double x = 0, y = 0, width = 0, height = 0;
};
void setNodeRectSource(std::function<std::optional<CssRect>(const std::string& path)> source);

} // namespace platform::web
