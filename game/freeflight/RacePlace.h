// The race's standing on the HUD: the player's place among the racers ("1st", "2nd", "3rd"), by
// progress along the race targets: more targets passed is ahead; on the same count, nearer the next
// target is ahead. The player has passed the targets the challenge has shown and hidden again; a
// rival, which collects nothing, has passed a target once it came within `passRadius` of it (in
// order). It reads the challenge's own lists (targets, rivals, the eagle), so nothing is listed twice,
// and shows `panel` only in the race once a rival is out, until the scene ends. Put it on an object
// that stays active, beside the panel it shows and hides.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core.h"
#include "engine/ui.h"

namespace eyrie::game {

class GameLogic;

class RacePlace : public Component {
  public:
    // How far along the targets a racer is.
    struct Progress {
        std::int32_t passed = 0;  // targets passed
        float toNext = 0;         // metres to the next target (0 once every target is passed)
    };

    Ref<GameLogic> race;                    // the challenge on "Main Camera"
    Ref<Entity> panel;                      // shown in the race: the place and what frames it
    Ref<Label> placeText;                   // its text the place
    float passRadius = 30;                  // metres from a target at which a rival counts as through it
    std::int32_t place = 0;                 // the player's place now (1 = first), 0 outside the race
    std::int32_t playerPassed = 0;          // targets the player has passed
    std::vector<std::int32_t> rivalPassed;  // the same for each rival, in the challenge's order

    void onStart() override;
    void onPhysicsStep() override;
    void onFrame() override;

    // 1 + the number of rivals strictly ahead of the player.
    static std::int32_t PlaceOf(const Progress& player, std::span<const Progress> rivals);
    // "1st", "2nd", "3rd", "4th", ... "11th", "12th", "13th", "21st".
    static std::string Ordinal(std::int32_t n);

    void checkBuilt(std::vector<std::string>& problems) const;
    static void reflect(Reflector<RacePlace>& r);

  private:
    void follow();
    void showPanel(bool shown);
    Progress progressOf(const Vec3& at, std::int32_t passed) const;

    std::int32_t lastShown_ = -1;  // the target last seen shown
};

}  // namespace eyrie::game
