// What the results screen says beside its figures, in the real "GamePlay" scene and flown to the
// end: the level, the level a completion opened, the total after the booking, why a failed flight
// ended (a crash into the ground, a stay past the island's edge), whether Next is offered and which
// button is the main one.
#include <gtest/gtest.h>

#include "game/flying/LevelManagerScript.h"
#include "game/flying/PlayerMove.h"
#include "game/services/ProgressKeys.h"
#include "tests/game/support/gameplay_run.h"

namespace eyrie::testing {
namespace {

using game::LevelManagerScript;
using game::PlayerMove;
using game::ProgressKeys;

constexpr const char* kCard = "Canvas/Results/Card/";

enum class Ending { Finish, Ground, LeftIsland };

struct EndingCase {
    const char* name;
    int level;
    int unlocked;  // "UnlockedLevel" before the flight
    Ending ending;
    const char* unlockText;  // empty: hidden
    const char* reasonText;  // empty: hidden
    const char* total;
    bool next;
    const char* mainButton;
};

void PrintTo(const EndingCase& c, std::ostream* out) {
    *out << c.name;
}

class ResultsSummaryTest : public GameplayRun, public ::testing::WithParamInterface<EndingCase> {
  protected:
    std::string card(std::string_view name) { return std::string(kCard) + std::string(name); }
    // The label's text while it is shown, else empty.
    std::string shownText(std::string_view path) { return shown(path) ? text(path) : std::string(); }

    void fly(const EndingCase& c) {
        store().setInt(ProgressKeys::Mode, 0);
        store().setInt(ProgressKeys::Level, c.level);
        store().setInt(ProgressKeys::UnlockedLevel, c.unlocked);
        store().setInt(ProgressKeys::TotalEarning, 1200);
        start("GamePlay");
        engine.frame();
        LevelManagerScript* manager = LevelManagerScript::instance->get();
        manager->objectiveOkButton();
        engine.runFrames(3);
        Entity& player = at("Player");
        switch (c.ending) {
            case Ending::Finish:
                manager->count = 5;
                manager->LevelCompleted();
                break;
            case Ending::Ground:
                player.transform().setPosition({0, -40, 0});  // inside the peak
                break;
            case Ending::LeftIsland:
                PlayerMove::instance->get()->moving = false;
                player.transform().setPosition({0, 150, 1200});  // over the sea, past the limit
                break;
        }
        for (int i = 0; i < 600 && !shown("Canvas/Results"); ++i)
            engine.frame();
        ASSERT_TRUE(shown("Canvas/Results"));
        // Long enough for a dialog popping in over the results (rate us, after level 3) to settle.
        for (int i = 0; i < 60; ++i)
            engine.frame();
    }
};

TEST_P(ResultsSummaryTest, SaysWhatHappenedAndWhatComesNext) {
    const EndingCase& c = GetParam();
    fly(c);
    EXPECT_EQ(text(card("Level Text")), "Level " + std::to_string(c.level));
    EXPECT_EQ(shownText(card("Unlock Text")), c.unlockText);
    EXPECT_EQ(shownText(card("Reason Text")), c.reasonText);
    EXPECT_EQ(text(card("Total Text")), c.total);
    EXPECT_EQ(shown(card("Next Button")), c.next);
    const Button* selected = UiSystem::of(engine)->selected();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->entity().name(), c.mainButton);
    // The screen's own headings stay as they were.
    const bool complete = c.ending == Ending::Finish;
    EXPECT_EQ(shown(card("Level Complete Dialogue")), complete);
    EXPECT_EQ(shown(card("Level Failed Dialogue")), !complete);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, ResultsSummaryTest,
    ::testing::Values(EndingCase{"CompletingTheHighestLevelOpensTheNext", 3, 3, Ending::Finish,
                                 "Level 4 unlocked", "", "Total earnings 1700$", true, "Later Button"},
                      EndingCase{"CompletingAnOldLevelOpensNothing", 2, 4, Ending::Finish, "", "",
                                 "Total earnings 1700$", true, "Next Button"},
                      EndingCase{"TheLastLevelHasNoNext", 10, 10, Ending::Finish, "", "",
                                 "Total earnings 1700$", false, "Restart Button"},
                      EndingCase{"ACrashSaysTheGroundWasHit", 2, 2, Ending::Ground, "", "You hit the ground",
                                 "Total earnings 1200$", false, "Restart Button"},
                      EndingCase{"TheLimitSaysTheIslandWasLeft", 2, 2, Ending::LeftIsland, "",
                                 "You left the island", "Total earnings 1200$", false, "Restart Button"},
                      EndingCase{"FailingAnOldLevelKeepsTheOpenNext", 1, 3, Ending::Ground, "",
                                 "You hit the ground", "Total earnings 1200$", true, "Restart Button"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace eyrie::testing
