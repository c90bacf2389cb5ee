#include "game/screens/DarkTheme.h"

#include "engine/App.h"
#include "engine/Camera.h"
#include "game/progress/ApplicationModel.h"
#include "game/progress/MessageCenter.h"

using namespace engine;

Theme::Look DarkTheme::look() {
    Theme::Look l;
    l.pictureSuffix = "_dark";
    l.colours = {
        // The ink of the panels and cards, and its muted form, become light
        // on the dark panels (the dark pictures carry their own light).
        {0x2a2f73, 0xe8ebff},
        {0x565e92, 0xa9b1dc},
        // The house ad's ink and its small print.
        {0x27305c, 0xe8ebff},
        {0x5f6896, 0xa9b1dc},
        // The rewarded video's card is the dark panel itself, untinted.
        {0x2b3470, 0xffffff},
        // Locked groups are greyed toward the dark, not toward a light grey.
        {0x8a90b0, 0x0b0e1f},
        // The first page's group names, lighter on the dark cards.
        {0x15803d, 0x4ade80},
        {0xb45309, 0xfbbf24},
        {0xb91c1c, 0xf87171},
        {0x6d28d9, 0xb49bfc},
        {0x0e7490, 0x22d3ee},
        // The house ads' small print and countdown track.
        {0x4a5388, 0xa9b1dc},
        {0xdde2fb, 0x171c38},
        // The coin counter's change (and the ads' "Reward earned!"): a gain
        // and a loss, light on the slate.
        {0x157a3c, 0x6ee7a0},
        {0xb42318, 0xff9a8a},
    };
    return l;
}

void DarkTheme::apply(bool dark) {
    if (dark)
        Theme::use(look());
    else
        Theme::off();
    if (Camera* cam = Camera::main()) cam->background = Color::rgb(dark ? kDarkSky : kLightSky);
    if (App* app = App::current()) app->platform().showLook(dark);
}

void DarkTheme::onEnable() {
    apply(ApplicationModel::dark());
    sub_ = MessageCenter::OnDarkChange.connect([](bool on) { apply(on); });
}

void DarkTheme::onDisable() { sub_.disconnect(); }
