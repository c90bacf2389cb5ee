#pragma once
// Sounds through SDL2_mixer. When no audio device opens (no sound card, or
// a driver that fails) it logs one line and stays silent.

#include "platform/Platform.h"

#include <vector>

struct Mix_Chunk;

namespace platform {

class SdlAudio final : public AudioOut {
public:
    // bufferSamples: the device's buffer, in sample frames. Closing waits
    // for the audio thread to play out its buffer and two more.
    explicit SdlAudio(int bufferSamples = 1024);
    ~SdlAudio() override;
    int loadSound(std::string_view wavBytes, std::string_view name) override;
    void play(int sound, float volume) override;
    void playMusic(int sound, float volume, bool loop) override;
    void setMusicVolume(float volume) override;
    void stopMusic() override;
    bool available() const override { return open_; }

private:
    bool open_ = false;
    std::vector<Mix_Chunk*> chunks_;
};

} // namespace platform
