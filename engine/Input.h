#pragma once
// One pointer (the mouse button or the first touch) and the keyboard, read
// by game code during update steps. Positions are screen pixels, (0, 0) at
// the top left. "Down" and "up" are true in the one update step that first
// sees them. Moves and a release that arrive with their press (a quick tap
// within one frame, or a whole flick after a stalled frame) are held over to
// the next step, so the press is seen at its own position and the rest one
// step later; a key pressed twice before a step sees its second press in
// the next step.

#include "engine/Types.h"
#include "platform/Platform.h"

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Input {
public:
    static bool getMouseButtonDown(int button = 0);
    static bool getMouseButtonUp(int button = 0);
    static bool getMouseButton(int button = 0);
    static Float2 mousePosition() { return position_; }
    // When the pointer event that gave mousePosition() happened, in seconds
    // on the platform's clock (the event's own time, not the frame's), so a
    // speed taken from it does not depend on the frame rate.
    static double pointerTime() { return pointerTime_; }
    // Every pointer event this step took, oldest first, with its time: a
    // slow frame can take several.
    struct PointerSample {
        double time;
        Float2 position;
    };
    static const std::vector<PointerSample>& pointerSamples() { return samples_; }
    // Keys by SDL's names: "Left", "Tab", "Return", "Escape", "Space", "U",
    // "F6", "Left Shift". getKeyDown is true in the step that sees the press.
    static bool getKeyDown(std::string_view key);
    static bool getKey(std::string_view key);
    // Pressed this step, or sent again by the system's key repeat while held.
    static bool getKeyRepeat(std::string_view key);
    static bool shiftHeld() { return getKey("Left Shift") || getKey("Right Shift"); }
    // A key pressed this step, any key: the keyboard is in use.
    static bool anyKeyDown() { return !keysDown_.empty(); }
    // A key's name as the platform reports it, from what a script or a
    // person writes: case does not matter ("u", "return", "tab"), and
    // "Enter", "Esc" and "Shift" stand for "Return", "Escape" and "Left
    // Shift". Empty when the name is no key we know.
    static std::string keyName(std::string_view written);

    // Fed by the main loop: queued events are taken at the start of each
    // update step, and the one-step flags are cleared at its end.
    static void queue(const platform::InputEvent& e) { queue_.push_back(e); }
    static void beginStep();
    static void endStep();
    static void resetForTest();

private:
    static inline std::vector<platform::InputEvent> queue_;
    static inline Float2 position_{};
    static inline double pointerTime_ = 0;
    static inline std::vector<PointerSample> samples_;
    static inline bool held_ = false;
    static inline bool down_ = false;
    static inline bool up_ = false;
    static inline std::set<std::string, std::less<>> keysHeld_;
    static inline std::set<std::string, std::less<>> keysDown_;
    static inline std::set<std::string, std::less<>> keysRepeated_;
};

} // namespace engine
