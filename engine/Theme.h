#pragma once
// A second look over the same scene, swapped in where things are drawn: a
// picture "name" is drawn as "name" + the look's suffix when such a picture
// exists (at the same natural size), and a drawn colour whose RGB is in the
// look's table is drawn as its pair, its alpha kept. Everything made later
// (list entries, cars, overlays) follows without being told. With no look
// in use nothing is looked up, so the first look draws exactly as before.

#include "engine/Color.h"
#include "engine/Sprite.h"
#include "platform/Platform.h"

#include <cstdint>
#include <string>
#include <unordered_map>

namespace engine {

class Theme {
public:
    struct Look {
        std::string pictureSuffix;                        // "_dark"
        std::unordered_map<uint32_t, uint32_t> colours;  // 0xRRGGBB drawn as 0xRRGGBB
    };

    static void use(Look look);
    static void off();
    static bool on() { return on_; }

    // The picture to draw for s: its variant in the look, else s itself.
    static const Sprite& picture(const Sprite& s);
    // The colour to draw for c, in the platform's bytes.
    static platform::RGBA drawn(Color c);

private:
    static inline bool on_ = false;
    static inline Look look_;
    static inline std::unordered_map<uint64_t, SpritePtr> variants_;  // by sprite id; null: none
};

} // namespace engine
