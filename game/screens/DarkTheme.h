#pragma once
// The game's dark look, kept on the main camera's node: it follows the
// dark-look setting when the scene starts and on every change
// (MessageCenter::OnDarkChange), so every page, popup, ad page and the
// board restyle at once. The look is drawn by the engine's Theme: each
// picture with a "_dark" variant (scripts/make_art.py draws them) is drawn
// as that variant, and the text and tint colours of the table below are
// drawn as their dark-look pairs. Off, nothing is swapped: the light look
// draws exactly as it always has.

#include "engine/Node.h"
#include "engine/Signal.h"
#include "engine/Theme.h"

class DarkTheme final : public engine::Component {
public:
    // The camera's clear colour in each look (seen only where no page
    // background covers the screen).
    static constexpr uint32_t kLightSky = 0x2a2f73;
    static constexpr uint32_t kDarkSky = 0x0c0f20;

    static engine::Theme::Look look();
    // Puts the look on (or off), sets the main camera's clear colour and
    // tells the platform (the web page colours its strips around the game).
    static void apply(bool dark);

    void onEnable() override;
    void onDisable() override;
    std::unique_ptr<engine::Component> clone() const override { return std::make_unique<DarkTheme>(); }
    const char* typeName() const override { return "DarkTheme"; }

private:
    engine::ScopedConnection sub_;
};
