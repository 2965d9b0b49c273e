// The free-flight menu: its phase buttons pick where a run of the challenge starts. A choice plays
// the click and the wind, stores the phase in the mode holder, flies the menu camera along its path
// ("MM_Way01"), fades the screen ("MM_FadePanelIn"), and 5 s of scaled time later hands a sound to
// the mode holder and loads the challenge by its build position, at once. Only the first choice
// counts. Before its first frame the menu stops whatever the holder still plays.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/audio.h"
#include "engine/core.h"

namespace eyrie::game {

class MM_Logic : public Component {
  public:
    SoundAsset clickSound;
    SoundAsset lightWind;
    std::vector<SoundAsset> ScenemanagerSounds;  // entry k - 1 plays when the scene at position k loads
    Ref<Entity> CamHolder;                       // its ClipAnimation holds "MM_Way01"
    Ref<Entity> FadePanel;                       // its Animator has the state "MM_FadePanelIn"
    Ref<Entity> Scenemanager;                    // found by name before the first frame

    void onStart() override;

    // The phase buttons' handler: 0, 1 or 2 start the challenge (position 1) at that phase; any other
    // value goes to position 0 without touching the phase.
    void GameModeSection(std::int32_t GM);
    Routine LevelLoad(float WaitTime, std::int32_t LV_idx);

    bool choiceMade() const { return clicked; }

    static void reflect(Reflector<MM_Logic>& r);

  private:
    void LevelSection(std::int32_t levelnum, std::int32_t gamemode);

    bool clicked = false;
};

}  // namespace eyrie::game
