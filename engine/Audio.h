#pragma once
// Sounds by name from the sound bank (assets/sounds/<name>.wav, loaded on
// first use) and one music channel; the selection haptic. Without an
// output (tests without a platform) nothing is heard but every request is
// still recorded, so tests can read what was played.

#include "platform/Platform.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Audio {
public:
    static void play(std::string_view name, float volume = 1.0f);
    static void playMusic(std::string_view name, float volume, bool loop = true);
    static void setMusicVolume(float volume);
    static float musicVolume() { return musicVolume_; }
    static void stopMusic();
    static const std::string& currentMusic() { return music_; }

    // The names played so far, oldest first (the last 256).
    static const std::vector<std::string>& played() { return played_; }
    // Game time (Time::time) when the named sound was last asked for;
    // negative when it has not been.
    static double lastPlayedAt(std::string_view name);
    static void setOutput(platform::AudioOut* out);
    static void resetForTest();

private:
    static int soundId(std::string_view name);
    static inline platform::AudioOut* out_ = nullptr;
    static inline std::map<std::string, int, std::less<>> bank_;
    static inline std::vector<std::string> played_;
    static inline std::map<std::string, double, std::less<>> lastPlayed_;
    static inline std::string music_;
    static inline float musicVolume_ = 1.0f;
};

class Haptics {
public:
    // The short "selection" haptic.
    static void selection();
    static int count() { return count_; }
    static void setPlatform(platform::Platform* p) { platform_ = p; }
    static void resetForTest() { count_ = 0; }

private:
    static inline platform::Platform* platform_ = nullptr;
    static inline int count_ = 0;
};

} // namespace engine
