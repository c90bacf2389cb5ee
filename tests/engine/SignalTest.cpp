#include "engine/Signal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Connection;
using engine::Signal;

TEST(Signal, CallsInConnectOrderAndDisconnects) {
    Signal<int> s;
    std::vector<std::string> got;
    Connection a = s.connect([&](int v) { got.push_back("a" + std::to_string(v)); });
    s.connect([&](int v) { got.push_back("b" + std::to_string(v)); });
    s.emit(1);
    a.disconnect();
    EXPECT_FALSE(a.connected());
    s(2);
    EXPECT_EQ(got, (std::vector<std::string>{"a1", "b1", "b2"}));
    EXPECT_EQ(s.size(), 1u);
}

TEST(Signal, HandlersMayDisconnectAndConnectDuringEmit) {
    Signal<> s;
    std::vector<std::string> got;
    Connection self, later;
    // The first handler removes itself and the third; it adds a fourth.
    self = s.connect([&] {
        got.push_back("first");
        self.disconnect();
        later.disconnect();
        s.connect([&] { got.push_back("added"); });
    });
    s.connect([&] { got.push_back("second"); });
    later = s.connect([&] { got.push_back("third"); });
    s.emit();
    EXPECT_EQ(got, (std::vector<std::string>{"first", "second"}));
    got.clear();
    s.emit();
    EXPECT_EQ(got, (std::vector<std::string>{"second", "added"}));
}

TEST(Signal, ScopedConnectionAndDeadSignal) {
    Connection c;
    int n = 0;
    {
        Signal<> s;
        {
            engine::ScopedConnection sc = s.connect([&] { ++n; });
            s.emit();
        }
        s.emit();
        c = s.connect([&] { ++n; });
    }
    EXPECT_EQ(n, 1);
    EXPECT_FALSE(c.connected());  // the signal is gone
    c.disconnect();                // and that is harmless
}

// Listeners that come and go on a signal that never fires (a settings
// switch heard by every car of every level) must not pile up in it.
TEST(Signal, DisconnectedHandlersGoWithoutAnEmit) {
    Signal<bool> s;
    auto token = std::make_shared<int>(0);
    engine::ScopedConnection kept = s.connect([token](bool) {});
    for (int i = 0; i < 1000; ++i) {
        engine::ScopedConnection c = s.connect([token](bool) {});
        EXPECT_TRUE(c.connected());
    }
    EXPECT_EQ(s.size(), 1u);
    EXPECT_LE(s.heldCount(), 2u) << "at most the one disconnected since the last connect";
    EXPECT_LE(token.use_count(), 3) << "the handlers' captures are freed";
    int heard = 0;
    s.connect([&](bool) { ++heard; });
    s.emit(true);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(s.heldCount(), 2u);
}
