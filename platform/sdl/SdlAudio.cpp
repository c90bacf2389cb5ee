#include "platform/sdl/SdlAudio.h"

#include "platform/PlatformLog.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <string>

namespace platform {

namespace {
constexpr int kMusicChannel = 0;  // reserved: sounds never take it
int mixVolume(float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f); }
} // namespace

SdlAudio::SdlAudio(int bufferSamples) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        platform::logError(std::string("no audio, playing silent: ") + SDL_GetError());
        return;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, bufferSamples) != 0) {
        platform::logError(std::string("no audio device, playing silent: ") + Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(16);
    Mix_ReserveChannels(1);
    open_ = true;
}

SdlAudio::~SdlAudio() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (Mix_Chunk* c : chunks_)
        if (c) Mix_FreeChunk(c);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlAudio::loadSound(std::string_view bytes, std::string_view name) {
    if (!open_) return -1;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The chunk is decoded into its own buffer, so the bytes may go.
    Mix_Chunk* c = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!c) {
        platform::logError("sound " + std::string(name) + " could not be decoded: " + Mix_GetError());
        return -1;
    }
    chunks_.push_back(c);
    return static_cast<int>(chunks_.size()) - 1;
}

void SdlAudio::play(int sound, float volume) {
    if (!open_ || sound < 0 || sound >= static_cast<int>(chunks_.size())) return;
    const int ch = Mix_PlayChannel(-1, chunks_[static_cast<size_t>(sound)], 0);
    if (ch >= 0) Mix_Volume(ch, mixVolume(volume));
}

void SdlAudio::playMusic(int sound, float volume, bool loop) {
    if (!open_ || sound < 0 || sound >= static_cast<int>(chunks_.size())) return;
    Mix_Volume(kMusicChannel, mixVolume(volume));
    Mix_PlayChannel(kMusicChannel, chunks_[static_cast<size_t>(sound)], loop ? -1 : 0);
}

void SdlAudio::setMusicVolume(float volume) {
    if (open_) Mix_Volume(kMusicChannel, mixVolume(volume));
}

void SdlAudio::stopMusic() {
    if (open_) Mix_HaltChannel(kMusicChannel);
}

} // namespace platform
