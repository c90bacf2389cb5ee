#pragma once
// Play scripts: plain text, one command a line, '#' starts a comment,
// coordinates in screen pixels with (0, 0) at the top left.
//   wait SECONDS | tap X Y | drag X1 Y1 X2 Y2 [SECONDS] | tap-node PATH
//   hold DX DY SECONDS PATH | release | key NAME | screenshot FILE.png | dump-scene FILE | quit
// hold presses on the node's centre and moves the finger by (DX, DY) over
// SECONDS, then keeps it down (for a picture mid-drag) until release.
// key presses a key in one frame and lets it go in the next: a name as
// Input::keyName reads it ("Left", "Tab", "Return", "u"), or keys held
// together joined by '+' ("Shift+Tab"), pressed in order, let go reversed.
// A ScriptRunner feeds the pointer frame by frame, so a script plays the
// same in the window and headless.

#include "engine/Types.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class App;
struct Rect;

struct ScriptCommand {
    enum class Kind { Wait, Tap, Drag, TapNode, Hold, Release, Key, Screenshot, DumpScene, Quit };
    Kind kind = Kind::Wait;
    int line = 0;
    float seconds = 0;
    Float2 from{}, to{};  // hold: `to` is the move from the node's centre
    std::string text;  // node path or file
    std::vector<std::string> keys;  // key: the platform's names, in pressing order
};

struct ScriptParse {
    std::vector<ScriptCommand> commands;
    int errorLine = 0;
    std::string error;  // "" when the whole script is good
    bool ok() const { return error.empty(); }
};

ScriptParse parseScript(std::string_view text);

class ScriptRunner {
public:
    static constexpr float kDefaultDragSeconds = 0.25f;
    // The longest wait or drag a script may ask for: one day. A longer one
    // (1e30 seconds, say) would never end, so it is a bad line.
    static constexpr float kMaxSeconds = 86400.0f;

    ScriptRunner(App& app, std::vector<ScriptCommand> commands);
    // Call before each frame: runs the commands that take no time and
    // pushes this frame's pointer events.
    void beforeFrame();
    bool finished() const { return finished_; }
    // 0 when the script ran to its end or quit; 1 when a command failed
    // (a node path not found, a file not written).
    int exitCode() const { return exitCode_; }
    const std::string& error() const { return error_; }

    // The screen point at the centre of a node (its drawing, else its
    // position) through the main camera; false when there is none.
    static bool nodeScreenPoint(App& app, std::string_view path, Float2& out);
    // The node's rectangle on screen: a UI node's own, a world node's
    // drawing's box (a point when it draws nothing).
    static bool nodeScreenRect(App& app, std::string_view path, Rect& out);

private:
    void fail(const ScriptCommand& c, const std::string& why);
    void next();

    App& app_;
    std::vector<ScriptCommand> cmds_;
    size_t index_ = 0;
    int phase_ = 0;
    int frames_ = 0;
    double waitUntil_ = 0;
    Float2 at_{};
    Float2 dragFrom_{}, dragTo_{};  // the running drag or hold
    bool finished_ = false;
    int exitCode_ = 0;
    std::string error_;
};

} // namespace engine
