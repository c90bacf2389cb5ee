// The sound bank through SDL_mixer, heard through SDL's "disk" audio
// driver, which writes the mixed samples to a file at the pace of real
// time (so each case waits a fifth of a second).

#include "engine/App.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {
// Peak sample of what the mixer wrote while `play` ran.
int loudest(const TempDir& tmp, const std::function<void()>& play) {
    const std::string file = (tmp / "mix.raw").string();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    {
        platform::HeadlessPlatform p({16, 16});
        engine::App app(p);
        EXPECT_TRUE(p.audio().available());
        play();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::ifstream in(file, std::ios::binary);
    int peak = 0;
    int16_t s = 0;
    while (in.read(reinterpret_cast<char*>(&s), sizeof s)) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}
} // namespace

TEST(Audio, ShippedSoundsReachTheMixer) {
    TempDir tmp;
    engine::Log::Capture cap;
    for (const char* name : {"Click", "Move", "Victory", "flystar", "Confetti"}) {
        engine::Audio::resetForTest();
        EXPECT_GT(loudest(tmp, [&] { engine::Audio::play(name); }), 3000) << name;
        EXPECT_EQ(engine::Audio::played(), (std::vector<std::string>{name}));
    }
    EXPECT_EQ(loudest(tmp, [] {}), 0);  // and silence is silence
    EXPECT_TRUE(cap.errors().empty()) << cap.errors().front();
}

TEST(Audio, AMissingSoundIsReportedOnceAndNothingBreaks) {
    platform::HeadlessPlatform p({16, 16});
    engine::App app(p);
    engine::Log::Capture cap;
    engine::Audio::play("NoSuchSound");
    engine::Audio::play("NoSuchSound");
    EXPECT_EQ(cap.errors(), (std::vector<std::string>{"sound \"NoSuchSound\" not found"}));
}

// The web build fetches its sounds after the first frame: a sound asked for
// before it has come is left out without an error, and plays once it has.
TEST(Audio, ASoundStillComingIsLeftOutQuietlyThenPlays) {
    const std::filesystem::path shipped = engine::Resources::findFile("sounds/Click.wav");
    ASSERT_FALSE(shipped.empty());
    TempDir tmp;
    std::filesystem::create_directories(tmp / "assets" / "sounds");
    engine::Resources::setRootForTest(tmp / "assets");
    engine::Resources::setComing("sounds/", true);
    engine::Audio::resetForTest();
    engine::Log::Capture cap;
    const int after = loudest(tmp, [&] {
        engine::Audio::play("Click");
        std::filesystem::copy_file(shipped, tmp / "assets" / "sounds" / "Click.wav");
        engine::Resources::setComing("sounds/", false);
        engine::Audio::play("Click");
    });
    engine::Resources::setRootForTest({});
    EXPECT_GT(after, 3000);
    EXPECT_TRUE(cap.errors().empty()) << cap.errors().front();
}
