#pragma once
// The settings popup over the home page: the vibration and sound switches
// (the progress store's flags, which the sound player and the haptic read
// on every call), the car-marks, dark-look and left-handed switches (the cars, the look and the play page follow their change signals), the reduced-motion switch (read as each effect starts), the moves-to-go switch (read as each move shows), the privacy page, the support mail, the About line and close. It keeps no
// state of its own: each switch shows its "toggle_on" or "toggle_off" child
// as the stored flag says.

#include "engine/Node.h"

#include <string>

class SettingPage final : public engine::Component {
public:
    // Builds the popup (inactive) under root as "SettingPage" and hands it
    // to the home page, which must be built already.
    static SettingPage& Build(engine::Node& root);

    // Opens the popup with its switches matching the stored flags.
    void Show();
    void OnVibrateClick();
    void OnMusicClick();
    void OnMarksClick();
    void OnDarkClick();
    void OnLeftHandedClick();
    void OnReducedMotionClick();
    void OnMovesToGoClick();
    // The next shipped language: stored, and every label of the scene shown in it.
    void OnLanguageClick();
    void OnPrivacyClik();
    void OnContactUs();
    // Opens the About page (the licence, the libraries and fonts shipped).
    void OnAboutClick();

    // "Glimbrook 0.1.0 · MIT licence · About": the settings' foot line.
    static std::string AboutLine();
    void OnCloseClick();

    const char* typeName() const override { return "SettingPage"; }

private:
    // Shows "bg/<row>/toggle_on" when on and "bg/<row>/toggle_off" when off.
    void showSwitch(const char* row, bool on);
};
