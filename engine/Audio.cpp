#include "engine/Audio.h"

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Time.h"

#include <algorithm>

namespace engine {

int Audio::soundId(std::string_view name) {
    if (!out_ || !out_->available()) return -1;
    if (auto it = bank_.find(name); it != bank_.end()) return it->second;
    int id = -1;
    const std::string file = "sounds/" + std::string(name) + ".wav";
    const auto path = Resources::findFile(file);
    if (path.empty() && Resources::coming(file)) return -1;  // not played now; asked again next time
    if (path.empty()) {
        Log::error("sound \"" + std::string(name) + "\" not found");
    } else if (auto bytes = readTextFile(path)) {
        id = out_->loadSound(*bytes, name);
    }
    bank_.emplace(std::string(name), id);  // a miss is reported once
    return id;
}

void Audio::play(std::string_view name, float volume) {
    played_.emplace_back(name);
    if (played_.size() > 256) played_.erase(played_.begin());
    if (auto it = lastPlayed_.find(name); it != lastPlayed_.end()) it->second = Time::time;
    else lastPlayed_.emplace(std::string(name), Time::time);
    const int id = soundId(name);
    if (id >= 0) out_->play(id, volume);
}

void Audio::playMusic(std::string_view name, float volume, bool loop) {
    music_ = std::string(name);
    musicVolume_ = volume;
    const int id = soundId(name);
    if (id >= 0) out_->playMusic(id, volume, loop);
}

void Audio::setMusicVolume(float v) {
    musicVolume_ = std::clamp(v, 0.0f, 1.0f);
    if (out_ && out_->available()) out_->setMusicVolume(musicVolume_);
}

void Audio::stopMusic() {
    music_.clear();
    if (out_ && out_->available()) out_->stopMusic();
}

void Audio::setOutput(platform::AudioOut* out) {
    out_ = out;
    bank_.clear();
}

double Audio::lastPlayedAt(std::string_view name) {
    auto it = lastPlayed_.find(name);
    return it == lastPlayed_.end() ? -1.0 : it->second;
}

void Audio::resetForTest() {
    played_.clear();
    lastPlayed_.clear();
    music_.clear();
    musicVolume_ = 1.0f;
}

void Haptics::selection() {
    ++count_;
    if (platform_)
        platform_->hapticSelection();
    else
        Log::debug("haptic selection");
}

} // namespace engine
