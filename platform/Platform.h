#pragma once
// The contract between the engine and the operating system: a drawing
// surface with textures (pixels, SVG, text), sounds, a clock, pointer and
// key events, URL opening and the selection haptic. platform/sdl opens a
// window; platform/headless draws the same way off screen with a simulated
// clock and scripted input.

#include "platform/ValueTypes.h"
#include "platform/SystemInfo.h"
#include "platform/ViewShape.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct RGBA {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    bool operator==(const RGBA&) const = default;
};

struct FRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool operator==(const FRect&) const = default;
};

using TextureId = uint32_t;  // 0 is no texture

struct TextureInfo {
    TextureId id = 0;
    int width = 0;
    int height = 0;
    explicit operator bool() const { return id != 0; }
};

enum class Flip { None = 0, Horizontal = 1, Vertical = 2, Both = 3 };

// Straight-alpha 0xAARRGGBB pixels, width a row.
struct Pixels {
    int width = 0, height = 0;
    std::vector<uint32_t> argb;
    explicit operator bool() const { return width > 0 && height > 0; }
};

// The language the texts are in ("ja"): a Chinese, Japanese or Korean text
// is drawn in the glyph forms of its own language (one face of Noto Sans CJK
// each). Set with the game's language; the backends read it when they open
// the face for characters their Latin one lacks.
void setTextLanguage(std::string_view code);
const std::string& textLanguage();

// Drawing in screen pixels, (0, 0) at the top left.
class Graphics {
public:
    virtual ~Graphics() = default;
    virtual Int2 outputSize() const = 0;
    virtual void beginFrame(RGBA clear) = 0;
    virtual void present() = 0;

    // An SVG document rasterised at width x height pixels (its own aspect
    // kept, so the result may be a pixel narrower or shorter); empty when
    // the document cannot be read.
    virtual Pixels svgPixels(std::string_view svg, int width, int height) = 0;
    // Takes the pixels over (the software path keeps them as they are).
    virtual TextureInfo textureFromPixels(Pixels pixels) = 0;
    TextureInfo textureFromSvg(std::string_view svg, int width, int height) { return textureFromPixels(svgPixels(svg, width, height)); }
    // A PNG (or any format the image library reads) at its own size.
    virtual TextureInfo textureFromImage(std::string_view bytes) = 0;
    // One line of UTF-8 text, white on transparent, pixelSize tall.
    virtual TextureInfo textureFromText(std::string_view utf8, int pixelSize, bool bold) = 0;
    // The width in pixels textureFromText would make for the text, without
    // drawing it (by default it is drawn and thrown away).
    virtual int textWidth(std::string_view utf8, int pixelSize, bool bold) {
        const TextureInfo t = textureFromText(utf8, pixelSize, bold);
        if (t) destroyTexture(t.id);
        return t.width;
    }
    // False when the font has no glyph for some character of the text.
    virtual bool canRenderText(std::string_view utf8) const = 0;
    virtual void destroyTexture(TextureId id) = 0;
    // Frees a second copy of the texture's pixels kept for turned or
    // stretched draws, where there is one; a later such draw makes it again.
    virtual void dropCopy(TextureId /*id*/) {}
    // True when every pixel of the texture is opaque (false when unknown).
    virtual bool textureOpaque(TextureId /*id*/) const { return false; }

    // The texture (or its src part) into dst, turned by angle degrees
    // clockwise on screen about dst's centre, tinted and faded by tint.
    virtual void drawTexture(TextureId id, const FRect* src, const FRect& dst, float angleDegrees, RGBA tint,
                             Flip flip = Flip::None) = 0;
    virtual void fillRect(const FRect& r, RGBA color) = 0;
    // A filled convex quad, corners in order.
    virtual void fillQuad(const Float2 corners[4], RGBA color) = 0;
    // Triangles of a texture: screen points, texture coordinates (0..1) and
    // indices, tinted. Backends without it draw nothing.
    virtual void drawTriangles(TextureId /*id*/, const Float2* /*points*/, const Float2* /*uv*/, int /*count*/,
                               const int* /*indices*/, int /*indexCount*/, RGBA /*tint*/) {}

    // Writes what has been drawn since beginFrame to a PNG file.
    virtual bool savePng(const std::string& path) = 0;
};

// Short sounds and one music channel. Sounds are decoded once (WAV bytes)
// and played by id; without an audio device everything is silent.
class AudioOut {
public:
    virtual ~AudioOut() = default;
    virtual int loadSound(std::string_view wavBytes, std::string_view name) = 0;  // < 0 on failure
    virtual void play(int sound, float volume) = 0;
    virtual void playMusic(int sound, float volume, bool loop) = 0;
    virtual void setMusicVolume(float volume) = 0;
    virtual void stopMusic() = 0;
    virtual bool available() const = 0;
};

struct InputEvent {
    enum class Kind { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp, Quit, Resized };
    Kind kind = Kind::PointerMove;
    Float2 position{};  // screen pixels for pointer events
    std::string key;    // key name for key events ("Escape", "Z", "Backspace")
    bool repeat = false;  // a key down sent again while the key is held
    // When it happened, in seconds on now()'s clock; below zero when the
    // source gave no time (the loop then stamps it when it reads it).
    double time = -1;
};

class Platform {
public:
    virtual ~Platform() = default;
    virtual Graphics& graphics() = 0;
    virtual AudioOut& audio() = 0;
    // Seconds since start (simulated in headless runs).
    virtual double now() = 0;
    // Events since the last call, in order.
    virtual void pollEvents(std::vector<InputEvent>& out) = 0;
    virtual bool headless() const = 0;
    // Simulated clocks only (headless): moves now() on.
    virtual void advanceClock(double /*seconds*/) {}
    // The game switches multi-touch off at start. Both backends only ever
    // follow one pointer (the mouse, or the first finger as SDL turns it
    // into mouse events), so the flag is kept for the record.
    virtual void setMultiTouch(bool on) { multiTouch_ = on; }
    bool multiTouch() const { return multiTouch_; }

    // Links: the default opener hands the URL to the system (and cannot
    // learn whether it opened); tests put their own in.
    using UrlOpener = std::function<void(const std::string&)>;
    void setUrlOpener(UrlOpener o) { opener_ = std::move(o); }
    void openUrl(const std::string& url);
    // https: and mailto: links, the only ones handed to the system.
    static bool isOpenableLink(std::string_view url);
    // A page that ships with the game (an HTML file of its assets): on the
    // desktop the system opens it as a file: link; the web build opens the
    // copy beside the game's own page. A missing file is logged, not opened.
    void openShippedPage(const std::filesystem::path& file);
    // "file://" and the absolute path, percent-encoded (RFC 8089).
    static std::string fileUrl(const std::filesystem::path& file);

    // The short "selection" haptic; desktops have none and log it.
    virtual void hapticSelection();

    // The product and the device, read from the system on the first ask
    // and kept; tests put their own in.
    const SystemInfo& systemInfo();
    void setSystemInfo(SystemInfo info) { systemInfo_ = std::move(info); }

    // Whether the system asks for dark colours: read on the first ask and
    // kept; tests put their own answer in. Headless runs answer no, so
    // their pictures do not depend on the machine's desktop.
    bool prefersDarkTheme();
    void setPrefersDarkTheme(bool dark) { prefersDark_ = dark; }
    // The desktop's answer from its GTK_THEME value ("Adwaita:dark" is
    // dark; a theme without the ":dark" variant, or none, is light).
    static bool gtkThemeIsDark(std::string_view gtkTheme);
    // The game's look changed (and at start): the web build colours its page
    // around the canvas to match; elsewhere nothing is around the picture.
    virtual void showLook(bool /*dark*/) {}

    // The window's shape now, in drawing pixels and window points (CSS
    // pixels on the web); by default one point a pixel of the output.
    virtual ViewShape viewShape() { return {graphics().outputSize(), graphics().outputSize()}; }
    // Whether this platform can show a "Turn your phone upright" screen
    // (the web page can); the game then pauses under it while the phone is
    // held sideways, and says when through showTurnUpright.
    virtual bool canAskToTurnUpright() const { return false; }
    virtual void showTurnUpright(bool /*shown*/) {}

    // Whether the system asks for less motion (the browser's
    // prefers-reduced-motion): asked again each time, so a change made while
    // the game runs is followed; tests put their own answer in. Desktop and
    // headless runs answer no.
    bool prefersReducedMotion();
    void setPrefersReducedMotion(bool reduce) { prefersReduced_ = reduce; }

    // A short line for a screen reader: the web page writes it into its
    // live region; other platforms have none. The last lines are kept in
    // order (the oldest dropped past kAnnouncementsKept), so tests and the
    // debug tools can read what a listener would have heard.
    void announce(const std::string& text);
    const std::vector<std::string>& announcements() const { return announced_; }
    void clearAnnouncements() { announced_.clear(); }
    static constexpr size_t kAnnouncementsKept = 200;

    // Sharing a text that holds a link: the web page hands both to the
    // browser's share sheet (navigator.share) where there is one, else
    // copies the link to the clipboard; the desktop copies the whole text.
    // Headless runs copy nothing and answer Copied. Every share is kept
    // (the last kSharesKept), so tests read what would have gone out.
    enum class ShareOutcome {
        Sheet,   // handed to the system's share sheet (what the player then chose is not known)
        Copied,  // on the clipboard: the game says so
        Failed,  // neither worked
    };
    struct Shared {
        std::string text, url;
        ShareOutcome outcome = ShareOutcome::Failed;
    };
    ShareOutcome share(const std::string& text, const std::string& url);
    const std::vector<Shared>& shares() const { return shares_; }
    static constexpr size_t kSharesKept = 20;
    // The address the game was opened from, without its fragment (the web
    // page's own); empty where the game is no page.
    virtual std::string pageAddress() { return {}; }
    // Whether the texts of a language can be drawn now. The web build
    // fetches a Chinese, Japanese or Korean face only for its own language:
    // until it has come this answers false and calls whenReady once it has
    // (never when it cannot come). Elsewhere every face is there.
    virtual bool languageReady(const std::string& /*code*/, std::function<void()> /*whenReady*/) { return true; }

protected:
    virtual void systemOpenUrl(const std::string& url) = 0;
    // The shipped page's file; by default its file: link goes to systemOpenUrl.
    virtual void systemOpenPage(const std::filesystem::path& file) { systemOpenUrl(fileUrl(file)); }
    virtual bool systemPrefersDark() { return false; }
    virtual bool systemPrefersReducedMotion() { return false; }
    virtual void systemAnnounce(const std::string& /*text*/) {}
    virtual ShareOutcome systemShare(const std::string& /*text*/, const std::string& /*url*/) { return ShareOutcome::Failed; }

private:
    UrlOpener opener_;
    std::optional<SystemInfo> systemInfo_;
    std::optional<bool> prefersDark_;
    std::optional<bool> prefersReduced_;
    std::vector<std::string> announced_;
    std::vector<Shared> shares_;
    bool multiTouch_ = false;
};

} // namespace platform
