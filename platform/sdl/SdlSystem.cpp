#include "platform/sdl/SdlSystem.h"

#include "platform/PlatformLog.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <string>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

namespace {
int g_users = 0;

// Pictures rasterised for textures and their pixel copies come and go in
// blocks of up to a few MB. glibc raises its mmap threshold to the largest
// block freed, after which such blocks come from the heap and leave holes
// in it that are not given back: the resident size crept up over a long
// session. A fixed threshold keeps them in mappings of their own, returned
// to the system when freed.
void keepLargeBlocksApart() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}
} // namespace

SdlSystem::SdlSystem(bool dummyDrivers) {
    if (dummyDrivers) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    }
    // One pointer: touches arrive as mouse events, and mouse events are not
    // doubled as touches.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (g_users++ == 0) {
        keepLargeBlocksApart();
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            platform::logError(std::string("SDL could not start: ") + SDL_GetError());
            --g_users;
            return;
        }
        IMG_Init(IMG_INIT_PNG);
        if (TTF_Init() != 0) platform::logError(std::string("SDL_ttf could not start: ") + TTF_GetError());
    }
    ok_ = true;
}

SdlSystem::~SdlSystem() {
    if (!ok_) return;
    if (--g_users == 0) {
        TTF_Quit();
        IMG_Quit();
        SDL_Quit();
    }
}

} // namespace platform
