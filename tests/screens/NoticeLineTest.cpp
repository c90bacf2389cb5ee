// The notice line over every page: it says for a few seconds that progress
// cannot be saved when the store starts failing, and again only after
// saving has worked in between.

#include "engine/PrefsStore.h"
#include "game/screens/NoticeLine.h"
#include "game/screens/PageBase.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

namespace {

// A store whose save problem the test sets.
class FailingPrefs final : public engine::PrefsBackend {
public:
    std::string problem;
    engine::MemoryPrefs values;
    std::optional<int> findInt(std::string_view k) override { return values.findInt(k); }
    std::optional<std::string> findString(std::string_view k) override { return values.findString(k); }
    void setInt(std::string_view k, int v) override { values.setInt(k, v); }
    void setString(std::string_view k, std::string_view v) override { values.setString(k, v); }
    bool hasKey(std::string_view k) override { return values.hasKey(k); }
    void deleteKey(std::string_view k) override { values.deleteKey(k); }
    void deleteAll() override { values.deleteAll(); }
    std::string saveProblem() const override { return problem; }
};

TEST(NoticeLine, SaysOnceThatProgressCannotBeSaved) {
    GameHarness h;
    auto owned = std::make_unique<FailingPrefs>();
    FailingPrefs& prefs = *owned;
    engine::PrefsStore::use(std::move(owned));
    engine::Node* line = h.find("NoticeLine/line");
    ASSERT_TRUE(line);
    h.frames(2);
    EXPECT_FALSE(line->activeInHierarchy());

    prefs.problem = "database or disk is full";
    h.frames(1);
    EXPECT_TRUE(line->activeInHierarchy());
    EXPECT_EQ(PageBase::labelText(h.find("NoticeLine/line/label")), NoticeLine::kSaveProblemText);
    h.advance(NoticeLine::kSeconds + 0.1);
    EXPECT_FALSE(line->activeInHierarchy()) << "gone after a few seconds";
    h.advance(5);
    EXPECT_FALSE(line->activeInHierarchy()) << "the same failure is told once";

    prefs.problem.clear();
    h.frames(1);
    prefs.problem = "disk I/O error";
    h.frames(1);
    EXPECT_TRUE(line->activeInHierarchy()) << "a new failure is told again";
    engine::PrefsStore::use(nullptr);
}

} // namespace
