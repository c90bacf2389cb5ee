#pragma once
// The game's constants: key prefixes, event names, ad positions, prices.

class GameConstant {
public:
    static constexpr const char* GameVersionCode = "Version_1.0.9";
    static constexpr const char* gameName = "glimbrook";

    static constexpr int AutoTipCount = 3;
    static constexpr float hintBtnInterval = 3.0f;
    static constexpr int HintPrice = 50;
    static constexpr int CoinCountFromVedio = 50;
    static constexpr int FinishBaseStars = 10;

    static constexpr const char* GameStart = "game_start";
    static constexpr const char* GameFinish = "game_finish";
    static constexpr const char* HintProp = "hint";
    static constexpr const char* HintClick = "tips_use";
    static constexpr const char* BombProp = "bomb_prop";
    static constexpr const char* SkipLevel = "skip";
    static constexpr const char* ReturnGame = "return_game";
    static constexpr const char* VedioButtonClick = "game_video_button_click";
    static constexpr const char* GiftBoxeShow = "game_reward_page_show";
    static constexpr const char* BoxOpenCoin = "doublereward";
    static constexpr const char* boxeOpenSingle = "reward";
    static constexpr const char* PlusCoin = "extra_coin";
    static constexpr const char* CoinObtain = "obtain_coin";
    static constexpr const char* ConsumeCoin = "consume_coin";

    static constexpr const char* CurrModel = "game_mode";
    static constexpr const char* CurrLevel = "game_Level";
    static constexpr const char* PassedLevel = "passedLevel_";
    static constexpr const char* PassedStars = "passed_star_";
    static constexpr const char* MoveRecord = "move_record_";
    static constexpr const char* OpenedGroups = "open_groups";
};
