#pragma once
// The title screen and the root of the navigation: shows the group and
// level to continue with; play raises onPlay with them, settings opens the
// popup.

#include "engine/Signal.h"
#include "game/screens/PageBase.h"

class SettingPage;

class HomePage final : public PageBase {
public:
    // The first home page made; cleared when it goes.
    static inline HomePage* Instance = nullptr;
    HomePage();
    ~HomePage() override;

    engine::Node* currProgress = nullptr;  // label
    SettingPage* settingPage = nullptr;    // the settings popup
    std::string highestGroup;
    int highestLvid = 0;
    // Play: the group and the level index to start, after the page is hidden.
    engine::Signal<const std::string&, int> onPlay;

    void OnPlayClick();
    void OnSettingClick();
    // The levels button: hide home, show the group selection page.
    void OnLevelsClick();

    void onEnable() override;
    const char* typeName() const override { return "HomePage"; }
};
