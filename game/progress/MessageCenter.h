#pragma once
// The game's message hub: events that several screens listen to.

#include "engine/Signal.h"

class MessageCenter {
public:
    // Carries the new coin balance on every change.
    static inline engine::Signal<int> OnDiamondCntChange;
    // Carries the car-marks switch after every change.
    static inline engine::Signal<bool> OnCarMarksChange;
    // Carries the dark-look switch after every change.
    static inline engine::Signal<bool> OnDarkChange;
    // Carries the left-handed switch after every change.
    static inline engine::Signal<bool> OnLeftHandedChange;

    // Calls the subscribers in the order they subscribed; nothing when there are none.
    static void sendMsgDiamondCntChange(int to) { OnDiamondCntChange.emit(to); }

    static void resetForTest() {
        OnDiamondCntChange.disconnectAll();
        OnCarMarksChange.disconnectAll();
        OnDarkChange.disconnectAll();
        OnLeftHandedChange.disconnectAll();
    }
};
