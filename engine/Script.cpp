#include "engine/Script.h"
#include "engine/ui/Canvas.h"

#include "engine/App.h"
#include "engine/BoxCollider.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/SpriteRenderer.h"
#include "engine/Time.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <limits>

namespace engine {

namespace {

std::vector<std::string> words(std::string_view line) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
        if (j > i) out.emplace_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

// A finite number that fits a float (a larger double has no float value).
bool number(const std::string& s, float& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size() || !std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(v);
    return std::isfinite(out);
}

// SECONDS of a wait or a drag, as the float the runner counts with: a number
// too large for a float reads as too long rather than as no number.
enum class Seconds { NotANumber, Negative, TooLong, Ok };
Seconds seconds(const std::string& s, float& out) {
    char* end = nullptr;
    const double v = s.empty() ? 0 : std::strtod(s.c_str(), &end);
    if (s.empty() || end != s.c_str() + s.size() || std::isnan(v)) return Seconds::NotANumber;
    if (v < 0) return Seconds::Negative;
    if (v > std::numeric_limits<float>::max()) return Seconds::TooLong;
    out = static_cast<float>(v);
    return out > ScriptRunner::kMaxSeconds ? Seconds::TooLong : Seconds::Ok;
}

std::string maxSecondsText() { return std::to_string(static_cast<long>(ScriptRunner::kMaxSeconds)); }

std::string trim(std::string_view s) {
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
    return std::string(s.substr(a, b - a));
}

} // namespace

ScriptParse parseScript(std::string_view text) {
    ScriptParse r;
    // Editors on some systems start a UTF-8 file with a byte-order mark.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    int lineNo = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        std::string_view raw = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        ++lineNo;
        if (auto hash = raw.find('#'); hash != std::string_view::npos) raw = raw.substr(0, hash);
        const std::string line = trim(raw);
        if (line.empty()) continue;
        auto w = words(line);
        const std::string& cmd = w[0];
        ScriptCommand c;
        c.line = lineNo;
        auto bad = [&](const std::string& why) {
            r.errorLine = lineNo;
            r.error = "line " + std::to_string(lineNo) + ": " + why;
            r.commands.clear();
            return r;
        };
        if (cmd == "wait") {
            c.kind = ScriptCommand::Kind::Wait;
            const Seconds got = w.size() == 2 ? seconds(w[1], c.seconds) : Seconds::NotANumber;
            if (got == Seconds::NotANumber) return bad("wait needs SECONDS");
            if (got == Seconds::Negative) return bad("wait needs a time of 0 or more");
            if (got == Seconds::TooLong) return bad("wait needs at most " + maxSecondsText() + " seconds (one day)");
        } else if (cmd == "tap") {
            c.kind = ScriptCommand::Kind::Tap;
            if (w.size() != 3 || !number(w[1], c.from.x) || !number(w[2], c.from.y)) return bad("tap needs X Y");
        } else if (cmd == "drag") {
            c.kind = ScriptCommand::Kind::Drag;
            c.seconds = ScriptRunner::kDefaultDragSeconds;
            const Seconds got = w.size() == 6 ? seconds(w[5], c.seconds) : Seconds::Ok;
            if ((w.size() != 5 && w.size() != 6) || !number(w[1], c.from.x) || !number(w[2], c.from.y) || !number(w[3], c.to.x) ||
                !number(w[4], c.to.y) || got == Seconds::NotANumber)
                return bad("drag needs X1 Y1 X2 Y2 [SECONDS]");
            if (got == Seconds::Negative || c.seconds <= 0) return bad("drag needs a time above 0");
            if (got == Seconds::TooLong) return bad("drag needs at most " + maxSecondsText() + " seconds (one day)");
        } else if (cmd == "hold") {
            c.kind = ScriptCommand::Kind::Hold;
            const Seconds got = w.size() >= 5 ? seconds(w[3], c.seconds) : Seconds::NotANumber;
            if (w.size() < 5 || !number(w[1], c.to.x) || !number(w[2], c.to.y) || got == Seconds::NotANumber)
                return bad("hold needs DX DY SECONDS PATH");
            if (got == Seconds::Negative || c.seconds <= 0) return bad("hold needs a time above 0");
            if (got == Seconds::TooLong) return bad("hold needs at most " + maxSecondsText() + " seconds (one day)");
            // The path is the rest of the line after the fourth word (node names have spaces).
            std::string_view rest = line;
            for (int k = 0; k < 4; ++k) {
                rest.remove_prefix(std::min(rest.size(), rest.find_first_not_of(" \t")));
                rest.remove_prefix(std::min(rest.size(), rest.find_first_of(" \t")));
            }
            c.text = trim(rest);
        } else if (cmd == "release") {
            c.kind = ScriptCommand::Kind::Release;
            if (w.size() != 1) return bad("release takes nothing");
        } else if (cmd == "key") {
            c.kind = ScriptCommand::Kind::Key;
            if (w.size() != 2) return bad("key needs NAME (Left, Tab, Return, u, Shift+Tab)");
            std::string_view rest = w[1];
            while (true) {
                const size_t plus = rest.find('+', 1);
                const std::string name = Input::keyName(rest.substr(0, plus));
                if (name.empty()) return bad("key: no key \"" + std::string(rest.substr(0, plus)) + "\"");
                c.keys.push_back(name);
                if (plus == std::string_view::npos) break;
                rest.remove_prefix(plus + 1);
            }
        } else if (cmd == "tap-node" || cmd == "screenshot" || cmd == "dump-scene") {
            // The rest of the line is the argument: node names have spaces.
            const std::string arg = trim(std::string_view(line).substr(cmd.size()));
            if (arg.empty()) return bad(cmd + (cmd == "tap-node" ? " needs PATH" : " needs FILE"));
            c.text = arg;
            c.kind = cmd == "tap-node" ? ScriptCommand::Kind::TapNode
                     : cmd == "screenshot" ? ScriptCommand::Kind::Screenshot
                                           : ScriptCommand::Kind::DumpScene;
        } else if (cmd == "quit") {
            c.kind = ScriptCommand::Kind::Quit;
            if (w.size() != 1) return bad("quit takes nothing");
        } else {
            return bad("unknown command \"" + cmd + "\"");
        }
        r.commands.push_back(std::move(c));
    }
    return r;
}

ScriptRunner::ScriptRunner(App& app, std::vector<ScriptCommand> commands) : app_(app), cmds_(std::move(commands)) {}

bool ScriptRunner::nodeScreenRect(App& app, std::string_view path, Rect& out) {
    Node* n = app.root().tryFind(path);
    if (!n) return false;
    // UI nodes: their rectangle on screen.
    if (auto* rt = RectTransform::of(*n); rt && rt->canvas()) {
        out = rt->screenRect();
        return true;
    }
    Camera* cam = Camera::main();
    if (!cam) return false;
    // World nodes: their drawing's box, else their position.
    Bounds box{n->worldPosition(), {0, 0}};
    if (auto* sr = n->getComponent<SpriteRenderer>()) {
        box = sr->bounds();
    } else if (auto* bc = n->getComponent<BoxCollider>()) {
        box.center = n->localToWorld(bc->offset);
    }
    const Float2 a = cam->worldToScreen(box.min());
    const Float2 b = cam->worldToScreen(box.max());
    out = {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    return true;
}

bool ScriptRunner::nodeScreenPoint(App& app, std::string_view path, Float2& out) {
    Rect r;
    if (!nodeScreenRect(app, path, r)) return false;
    out = r.center();
    return true;
}

void ScriptRunner::fail(const ScriptCommand& c, const std::string& why) {
    error_ = "line " + std::to_string(c.line) + ": " + why;
    Log::error("script " + error_);
    exitCode_ = 1;
    finished_ = true;
}

void ScriptRunner::next() {
    ++index_;
    phase_ = 0;
    frames_ = 0;
}

void ScriptRunner::beforeFrame() {
    using Kind = ScriptCommand::Kind;
    using EK = platform::InputEvent::Kind;
    while (!finished_) {
        if (index_ >= cmds_.size()) {
            finished_ = true;
            return;
        }
        const ScriptCommand& c = cmds_[index_];
        switch (c.kind) {
        case Kind::Wait:
            if (phase_ == 0) {
                waitUntil_ = Time::time + c.seconds;
                phase_ = 1;
            }
            if (Time::time + 1e-6 < waitUntil_) return;  // this frame passes
            next();
            continue;
        case Kind::Quit:
            finished_ = true;
            return;
        case Kind::Screenshot:
            if (!app_.saveScreenshot(c.text)) {
                fail(c, "screenshot " + c.text + " could not be written");
                return;
            }
            next();
            continue;
        case Kind::DumpScene: {
            const std::string dump = app_.root().dump();
            if (c.text == "-") {
                std::cout << dump << std::flush;
            } else {
                std::ofstream f(c.text);
                f << dump;
                if (!f) {
                    fail(c, "dump-scene " + c.text + " could not be written");
                    return;
                }
            }
            next();
            continue;
        }
        case Kind::TapNode:
        case Kind::Tap:
            if (phase_ == 0) {
                if (c.kind == Kind::TapNode) {
                    if (!nodeScreenPoint(app_, c.text, at_)) {
                        fail(c, "tap-node: no node \"" + c.text + "\" (or no camera)");
                        return;
                    }
                } else {
                    at_ = c.from;
                }
                app_.pushEvent({EK::PointerMove, at_, {}});
                app_.pushEvent({EK::PointerDown, at_, {}});
                phase_ = 1;
                return;
            }
            app_.pushEvent({EK::PointerUp, at_, {}});
            next();
            return;
        case Kind::Drag:
        case Kind::Hold: {
            const int total = std::max(1, static_cast<int>(std::lround(c.seconds / kFixedStep)));
            if (phase_ == 0) {
                dragFrom_ = c.from, dragTo_ = c.to;
                if (c.kind == Kind::Hold) {
                    if (!nodeScreenPoint(app_, c.text, dragFrom_)) {
                        fail(c, "hold: no node \"" + c.text + "\" (or no camera)");
                        return;
                    }
                    dragTo_ = dragFrom_ + c.to;
                }
                app_.pushEvent({EK::PointerMove, dragFrom_, {}});
                app_.pushEvent({EK::PointerDown, dragFrom_, {}});
                phase_ = 1;
                frames_ = 0;
                return;
            }
            ++frames_;
            const float t = std::min(1.0f, static_cast<float>(frames_) / static_cast<float>(total));
            app_.pushEvent({EK::PointerMove, dragFrom_ + (dragTo_ - dragFrom_) * t, {}});
            if (frames_ >= total) {
                if (c.kind == Kind::Drag) app_.pushEvent({EK::PointerUp, dragTo_, {}});
                next();
            }
            return;
        }
        case Kind::Key:
            if (phase_ == 0) {
                for (const std::string& k : c.keys) app_.pushEvent({EK::KeyDown, {}, k});
                phase_ = 1;
                return;
            }
            for (auto k = c.keys.rbegin(); k != c.keys.rend(); ++k) app_.pushEvent({EK::KeyUp, {}, *k});
            next();
            return;
        case Kind::Release:
            // Lifts the finger where the pointer is now.
            app_.pushEvent({EK::PointerUp, Input::mousePosition(), {}});
            next();
            return;
        }
    }
}

} // namespace engine
