#include "game/services/ZEPHADManager.h"

#include "engine/Log.h"
#include "engine/Time.h"

#include <algorithm>
#include <cmath>

ZEPHADManager::ZEPHADManager() {
    if (!Instance) Instance = this;
}

ZEPHADManager::~ZEPHADManager() {
    if (Instance == this) Instance = nullptr;
}

double ZEPHADManager::clock() const { return engine::Time::realtimeSinceStartup; }

double ZEPHADManager::intervalLeft() const {
    if (!anyAdYet_) return 0.0;
    return std::max(0.0, AdInterval - (clock() - lastAdTime_));
}

void ZEPHADManager::restartInterval() {
    anyAdYet_ = true;
    lastAdTime_ = clock();
}

void ZEPHADManager::keep(AdRecord r) {
    if (records_.size() >= kMaxRecords) records_.erase(records_.begin());
    records_.push_back(std::move(r));
}

void ZEPHADManager::recordOpportunity(std::string_view kind, std::string_view position, std::string_view gameType) {
    keep({"opportunity", std::string(kind), std::string(position), std::string(gameType)});
    engine::Log::debug("ad opportunity " + std::string(kind) + " " + std::string(position) + " " + std::string(gameType));
}

void ZEPHADManager::recordShow(std::string_view kind, std::string_view position, std::string_view gameType) {
    keep({"show", std::string(kind), std::string(position), std::string(gameType)});
    engine::Log::debug("ad show " + std::string(kind) + " " + std::string(position) + " " + std::string(gameType));
}

engine::Rect ZEPHADManager::bannerStrip(Int2 screen) {
    const float w = static_cast<float>(screen.x), h = static_cast<float>(screen.y);
    const float bh = std::round(std::max(48.0f, h * 0.075f));
    return {0, h - bh, w, bh};
}
