// The free-flight challenge, on the object named "Main Camera": a run through three phases, explore
// (15 gold checkpoints one at a time), feather hunt (8 blue feathers against a clock that decides
// nothing) and race (16 targets one at a time while two rivals fly along), ending on the logo and
// the way back to the build's first scene. The eagle flies where the camera looks; pointer button 0
// (a press anywhere, or Space / gamepad A through the input layer) boosts it with the same speed rules
// as the flying levels' eagle, and green pickups give a turbo on top. The phase a run starts at comes
// from the mode holder (SceneGM on "SCENEMANAGER"), and each phase writes itself back there, so a
// reload resumes the phase reached. Pickups (Points) change the flags below directly.
//
// Each frame: the current phase's step, then the common step (pause, calls, the gold-bonus clock,
// the wing-beat burst, the ending, the boost and the presses). Each physics step: the turbo, the
// forward motion and the wing beats.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/core.h"
#include "engine/ui.h"
#include "game/services/FlightBoost.h"

namespace eyrie::game {

class GameLogic : public Component {
  public:
    float thrust = 25;  // its starting value is also the starting boost base
    Ref<Entity> SphereTransform;
    float Equ_Points = 0;
    float Feather_left = 8;
    std::int32_t gameMode = 0;
    Ref<Entity> BonusHolder;
    Ref<WorldText> Points_Text;
    Ref<WorldText> Bonus_Text;
    Ref<Entity> Eagle;  // its ClipAnimation has "Armature|Fly_main" and "Armature|Free_fly"
    Ref<ClipAnimation> EagleAnim;
    float TimeWings = 0;
    bool EagleFlight = false;
    float TimeBonus = 0;
    float TimeLeft = 129;  // the feather hunt's clock, seconds
    bool GoldBonus = false;
    float TimeFlupps = 0;
    std::vector<Ref<Entity>> Checkpoint_waypoints;
    TemplateAsset Checkpoint_prefab;
    float Spawn_time_checkpoint = 0;
    bool Checkpoint_spawn = true;
    bool Checkpoint_time_spawn = false;
    std::int32_t ch_idx = -1;
    Ref<Label> Global_Messages;  // its object's Animator has "FadeIn_Text"
    bool GL_Mes_View = false;
    bool Start_Mes_View = false;
    bool End_Mes_View = false;
    float GL_Mes_time = 0;
    std::vector<Ref<Entity>> CheckPoint_Finding_Feathers;
    SoundAsset Notification;
    std::vector<SoundAsset> EagleSounds;
    Ref<Entity> MusicHolder;  // a SoundSource and a ClipAnimation with "FadeInMusic" / "FadeOutMusic"
    std::vector<SoundAsset> BK_Music;  // 1: feather hunt, 2: race (0 unused)
    float EagleSoundTime = 0;
    std::vector<Ref<Entity>> SpawnZones;
    bool moving = true;
    bool turbo = false;
    std::vector<Ref<Entity>> EagleBot;
    Ref<Entity> TargetBot;
    std::vector<Ref<Entity>> Turbo_Feathers;
    std::vector<Ref<Entity>> Speed_Targets;
    bool ShowEnding = false;
    bool EndedExploring = false;
    Ref<Image> LogoImage;
    std::vector<Ref<Entity>> Lines;  // the two trail objects
    Ref<Entity> ParentObject;
    Ref<Entity> PanelFading;  // its Animator has "PanelFalling"
    Ref<Entity> Scenemanager;
    SoundAsset GetPoints;
    SoundAsset GotFeather;
    bool paused = false;
    Ref<Entity> PausePanel;
    Ref<Image> Cursor;
    bool loadingState = false;
    bool clicked = false;
    float SpInc = 25;
    bool cooldown = false;
    bool RandomizeFlups = true;
    bool gotItem = false;

    void onStart() override;
    void onFrame() override;
    void onPhysicsStep() override;

    // Places the player at spawn zone idxNum after waitTime seconds of scaled time.
    void SpawnOnPosition(float waitTime, std::int32_t idxNum);
    // Fade out and load the build's first scene (MainMenu) or the current one again (Restart) 1 s later.
    void MainMenu();
    void Restart();
    // Sets the time scale to 1, then loads the scene at build position LV_idx after waitTime seconds.
    void Option(float waitTime, std::int32_t LV_idx);
    // Puts the player back at spawn zone idxNum and reloads the scene 0.3 s later, unless a load was
    // requested already. waitTime does not change the wait. The HUD says so (CrashNotice).
    void ResetByFall(float waitTime, std::int32_t idxNum);
    // The pause panel's Resume: the same as a second Escape while paused.
    void Resume();

    // The clock text "{0:00}:{1:00}:{2:00}" of T seconds: whole minutes, seconds within the minute and
    // hundredths within the second, truncated. A time below zero reads as its size with a minus
    // sign in front ("-00:01:50"), so the feather clock visibly runs on past zero.
    static std::string ClockText(float T);

    // The content check: the steering on this object (CameraRotation) and its rates.
    void checkBuilt(std::vector<std::string>& problems) const;
    static void reflect(Reflector<GameLogic>& r);

  private:
    void explorePhase(float dt);
    void featherPhase(float dt);
    void racePhase(float dt);
    void commonStep(float dt);

    void openPhase(std::int32_t k);
    void messageDelay(float dt);
    void phaseMessage(std::int32_t k);
    void changePhase(std::int32_t k);
    void flipPause();

    void placePlayer(std::int32_t idxNum);
    void showLines(bool shown);
    void clearLines();
    void playMusicFade(const char* clip);
    void showPointsText();
    FlightBoost::Speed speed();

    Routine spawnRoutine(float waitTime, std::int32_t idxNum);
    Routine optionRoutine(float waitTime, std::int32_t LV_idx);
    void holdPausePanel();
    Routine resetRoutine(std::int32_t idxNum);
};

}  // namespace eyrie::game
