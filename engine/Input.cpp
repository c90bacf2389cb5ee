#include "engine/Input.h"

#include <array>
#include <cctype>

namespace engine {

namespace {

bool sameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// SDL's names of the keys with longer names than their letter.
constexpr std::array kNamedKeys{
    "Left", "Right", "Up", "Down", "Tab", "Return", "Escape", "Space", "Backspace", "Delete", "Home", "End",
    "PageUp", "PageDown", "Insert", "Left Shift", "Right Shift", "Left Ctrl", "Right Ctrl", "Left Alt", "Right Alt",
    "Keypad Enter", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};

} // namespace

std::string Input::keyName(std::string_view w) {
    if (w.size() == 1) {
        const unsigned char c = static_cast<unsigned char>(w[0]);
        if (!std::isgraph(c)) return {};
        return std::string(1, static_cast<char>(std::toupper(c)));
    }
    static constexpr std::array<std::pair<const char*, const char*>, 4> kAliases{
        {{"Enter", "Return"}, {"Esc", "Escape"}, {"Shift", "Left Shift"}, {"Ctrl", "Left Ctrl"}}};
    for (const auto& [alias, name] : kAliases)
        if (sameLetters(w, alias)) return name;
    for (const char* name : kNamedKeys)
        if (sameLetters(w, name)) return name;
    return {};
}

using Kind = platform::InputEvent::Kind;

bool Input::getMouseButtonDown(int b) { return b == 0 && down_; }
bool Input::getMouseButtonUp(int b) { return b == 0 && up_; }
bool Input::getMouseButton(int b) { return b == 0 && held_; }
bool Input::getKeyDown(std::string_view k) { return keysDown_.find(k) != keysDown_.end(); }
bool Input::getKey(std::string_view k) { return keysHeld_.find(k) != keysHeld_.end(); }
bool Input::getKeyRepeat(std::string_view k) { return getKeyDown(k) || keysRepeated_.find(k) != keysRepeated_.end(); }

void Input::beginStep() {
    size_t used = 0;
    for (const auto& e : queue_) {
        // A move or a release in the same step as its press waits for the
        // next step, so the press is seen at its own position (a whole
        // flick can arrive in one frame after a stall).
        if ((e.kind == Kind::PointerUp || e.kind == Kind::PointerMove) && down_) break;
        // So does a second press of a key in one step: each press is seen.
        if (e.kind == Kind::KeyDown && !e.repeat && keysDown_.count(e.key)) break;
        ++used;
        const bool pointer = e.kind == Kind::PointerDown || e.kind == Kind::PointerMove || e.kind == Kind::PointerUp;
        if (pointer) {
            if (e.time >= 0) pointerTime_ = e.time;
            samples_.push_back({pointerTime_, e.position});
        }
        switch (e.kind) {
        case Kind::PointerDown:
            position_ = e.position;
            if (!held_) down_ = true;
            held_ = true;
            break;
        case Kind::PointerMove: position_ = e.position; break;
        case Kind::PointerUp:
            position_ = e.position;
            if (held_) up_ = true;
            held_ = false;
            break;
        case Kind::KeyDown:
            if (e.repeat) {
                if (keysHeld_.count(e.key)) keysRepeated_.insert(e.key);
                break;
            }
            keysHeld_.insert(e.key);
            keysDown_.insert(e.key);
            break;
        case Kind::KeyUp: keysHeld_.erase(e.key); break;
        default: break;
        }
    }
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(used));
}

void Input::endStep() {
    samples_.clear();
    down_ = false;
    up_ = false;
    keysDown_.clear();
    keysRepeated_.clear();
}

void Input::resetForTest() {
    queue_.clear();
    position_ = {};
    pointerTime_ = 0;
    samples_.clear();
    held_ = down_ = up_ = false;
    keysHeld_.clear();
    keysDown_.clear();
    keysRepeated_.clear();
}

} // namespace engine
