/*
 * Runs the challenge as a state machine on gameMode, with flags that mark what the phase has
 * already done. A phase's first step opens it (fade, saved phase, delayed placement), its message
 * follows and restarts the spawn timer, and that timer brings out the pickups and rivals. The
 * frame step handles phases, clocks and input; the physics step moves the rig at the current
 * thrust. Both count down the same TimeBonus. Falls, restarts and the ending leave through
 * routines that wait and then load a scene, and loadingState keeps a fall from loading over a
 * requested load.
 */
#include "game/freeflight/GameLogic.h"

#include <cmath>
#include <cstdio>

#include "engine/content.h"
#include "engine/platform.h"
#include "engine/render.h"
#include "game/flying/CameraRotation.h"
#include "game/freeflight/CrashNotice.h"
#include "game/freeflight/SceneGM.h"

namespace eyrie::game {

namespace {
// Seconds from changePhase to the new phase's message. A phase entered by loading the scene does
// not wait, because GL_Mes_View starts false.
constexpr float kMessageDelay = 3.5f;
// The spawn times count from the phase's message, since phaseMessage sets the timer back to 0.
// After a phase change the feathers therefore appear 3.5 + 6 = 9.5 s in.
constexpr float kExploreSpawnAfter = 5;
constexpr float kFeatherSpawnAfter = 6;
constexpr float kRaceSpawnAfter = 5;
// This and kNextTargetAfter must stay below kRaceSpawnAfter: the race's timer stops growing there,
// and Checkpoint_spawn, which the rivals also need, is cleared at that point.
constexpr float kRivalsAfter = 3;
constexpr float kNextTargetAfter = 2;
constexpr float kPlaceAfter = 2;      // seconds from a phase's opening to placing the player
constexpr float kMotionPause = 0.1f;  // the rig stands still this long once placed
constexpr float kFallReload = 0.3f;   // seconds from a fall to the reload
constexpr float kLeaveAfter = 1;      // seconds from MainMenu / Restart to the load
constexpr float kNotificationVolume = 1.5f;
// The steering's rates (CameraRotation, degrees a frame at full input) a flight can be flown with:
// none does not steer, and past this a short tap of a key already swings the view round.
constexpr float kMostDegreesPerFrame = 3;

// Indexed by gameMode, so the order is the order of the phases.
const char* const kMessages[] = {"Explore the world with checkpoints", "Let's find 8 blue feathers",
                                 "Get the first place"};

void show(const Ref<Entity>& object, bool shown) {
    if (object)
        object->setActive(shown);
}

template <class T>
void show(const Ref<T>& component, bool shown) {
    if (component)
        component->entity().setActive(shown);
}

// Null for an index outside the list as well as for an empty reference, so callers need one test.
// The -1 that ch_idx starts with is covered too.
Entity* at(const std::vector<Ref<Entity>>& list, std::int32_t index) {
    if (index < 0 || index >= static_cast<std::int32_t>(list.size()))
        return nullptr;
    return list[static_cast<std::size_t>(index)].get();
}

void playState(const Ref<Entity>& object, const char* state) {
    if (Animator* animator = object ? object->get<Animator>() : nullptr)
        animator->Play(state);
}

// Rounds to the nearest whole number, halves away from zero: 2.5 reads "3".
std::string wholeNumber(float value) {
    return std::to_string(static_cast<long long>(std::lround(value)));
}
}  // namespace

std::string GameLogic::ClockText(float T) {
    // In hundredths, from the value's size; the epsilon keeps 61.5 from reading 61.49.
    const auto centis = static_cast<long long>(std::floor(std::fabs(static_cast<double>(T)) * 100.0 + 1e-6));
    char text[40];
    std::snprintf(text, sizeof text, "%s%02lld:%02lld:%02lld", T < 0 && centis > 0 ? "-" : "", centis / 6000,
                  (centis / 100) % 60, centis % 100);
    return text;
}

// ---- start

void GameLogic::onStart() {
    EagleAnim = Eagle ? Ref<ClipAnimation>(Eagle->get<ClipAnimation>()) : Ref<ClipAnimation>();
    // The boost base is taken from thrust before any boost or turbo changes it; the turbo later
    // adds to this base.
    SpInc = thrust;
    Scenemanager = Ref<Entity>(engine().find("SCENEMANAGER"));
    // The holder's phase replaces the one set on this component, which is how a reload after a
    // fall resumes where the run was. Without a holder, the component's own gameMode stands.
    if (SceneGM* holder = Scenemanager ? Scenemanager->get<SceneGM>() : nullptr)
        gameMode = holder->GameMode;
}

// ---- frame

void GameLogic::onFrame() {
    const auto dt = static_cast<float>(engine().clock().deltaTime());
    switch (gameMode) {
        case 0:
            explorePhase(dt);
            break;
        case 1:
            featherPhase(dt);
            break;
        case 2:
            racePhase(dt);
            break;
        default:
            break;
    }
    // Runs once a frame even when the phase changed above, because changePhase calls the new
    // phase's step directly and not onFrame.
    commonStep(dt);
}

void GameLogic::explorePhase(float dt) {
    if (Global_Messages)
        Global_Messages->text = kMessages[0];
    // Start_Mes_View is false only until openPhase sets it, so this block runs once per phase. The
    // label is hidden here, before phaseMessage, which may show it again in this same step.
    if (!Start_Mes_View) {
        openPhase(0);
        if (SoundSource* music = MusicHolder ? MusicHolder->get<SoundSource>() : nullptr)
            music->Play();
        playMusicFade("FadeInMusic");
        show(Global_Messages, false);
    }
    messageDelay(dt);
    phaseMessage(0);
    // The timer stops at the limit and stays there, so after the first checkpoint each later one
    // appears in the step that finds Checkpoint_spawn set again.
    if (Spawn_time_checkpoint < kExploreSpawnAfter) {
        Spawn_time_checkpoint += dt;
    } else if (Checkpoint_spawn && ch_idx < static_cast<std::int32_t>(Checkpoint_waypoints.size()) - 1) {
        show(PanelFading, false);
        show(Global_Messages, false);
        // ch_idx starts at -1, so the first spawn uses waypoint 0. With 15 waypoints the test
        // above lets it reach 14 and no further.
        ++ch_idx;
        if (Entity* waypoint = at(Checkpoint_waypoints, ch_idx)) {
            const Transform& place = waypoint->transform();
            instantiate(Checkpoint_prefab, place.position(), place.rotation());
        }
        // One checkpoint for each request: cleared even when the waypoint is missing, and nothing
        // more spawns until the flag is set again.
        Checkpoint_spawn = false;
    }
    showPointsText();
    // Checked last, so the feather phase takes over the texts this step has just written.
    if (EndedExploring)
        changePhase(1);
}

void GameLogic::featherPhase(float dt) {
    if (Global_Messages)
        Global_Messages->text = kMessages[1];
    if (!Start_Mes_View) {
        openPhase(1);
        playMusicFade("FadeOutMusic");
        show(Global_Messages, false);
    }
    messageDelay(dt);
    phaseMessage(1);
    if (Spawn_time_checkpoint < kFeatherSpawnAfter) {
        Spawn_time_checkpoint += dt;
    } else if (Checkpoint_spawn) {
        show(Global_Messages, false);
        // The member ch_idx serves as the loop counter and ends at the list's size; the race sets
        // it back to 0 before stepping through its own targets.
        for (ch_idx = 0; ch_idx < static_cast<std::int32_t>(CheckPoint_Finding_Feathers.size()); ++ch_idx)
            show(CheckPoint_Finding_Feathers[static_cast<std::size_t>(ch_idx)], true);
        show(BonusHolder, true);
        show(PanelFading, false);
        Checkpoint_spawn = false;
    }
    // The clock starts running with the phase, before the feathers are out, and is not stopped at
    // zero.
    TimeLeft -= dt;
    if (Bonus_Text)
        Bonus_Text->text = "Time left: " + ClockText(TimeLeft);
    if (Points_Text)
        Points_Text->text = "Feathers left: " + wholeNumber(Feather_left);
    // Tested as "zero or less", so a count that skips past 0 still ends the hunt. The race opens
    // within this call.
    if (Feather_left <= 0) {
        show(BonusHolder, false);
        changePhase(2);
    }
}

void GameLogic::racePhase(float dt) {
    if (Global_Messages)
        Global_Messages->text = kMessages[2];
    if (!Start_Mes_View) {
        openPhase(2);
        // Unlike the other two phases, the first target is shown at the opening, ahead of the
        // message and the spawn timer.
        playMusicFade("FadeOutMusic");
        if (Entity* first = at(Speed_Targets, 0))
            first->setActive(true);
    }
    messageDelay(dt);
    phaseMessage(2);
    // Holds on each step from 3 s until the block below clears Checkpoint_spawn at 5 s, so it has
    // to come before that block.
    if (Spawn_time_checkpoint >= kRivalsAfter && Checkpoint_spawn) {
        for (std::int32_t i = 0; i < 2; ++i) {
            if (Entity* rival = at(EagleBot, i))
                rival->setActive(true);
        }
        show(TargetBot, true);
    }
    if (Spawn_time_checkpoint < kRaceSpawnAfter) {
        Spawn_time_checkpoint += dt;
    } else if (Checkpoint_spawn) {
        show(Global_Messages, false);
        for (ch_idx = 0; ch_idx < static_cast<std::int32_t>(Turbo_Feathers.size()); ++ch_idx)
            show(Turbo_Feathers[static_cast<std::size_t>(ch_idx)], true);
        // Back from counting feathers to naming the target now shown: target 0 came out at the
        // opening, so the next request brings target 1.
        ch_idx = 0;
        show(PanelFading, false);
        Checkpoint_spawn = false;
    }
    // Checkpoint_time_spawn is the request for the next target, kept apart from Checkpoint_spawn,
    // which covers the race's one-time spawns. It is left set while the timer is short of 2 s and
    // answered after that.
    if (Spawn_time_checkpoint >= kNextTargetAfter && Checkpoint_time_spawn &&
        ch_idx < static_cast<std::int32_t>(Speed_Targets.size()) - 1) {
        ++ch_idx;
        if (Entity* target = at(Speed_Targets, ch_idx))
            target->setActive(true);
        Checkpoint_time_spawn = false;
    }
    showPointsText();
}

// ---- the mechanisms the phases share

void GameLogic::openPhase(std::int32_t k) {
    show(PanelFading, true);
    playState(PanelFading, "PanelFalling");
    // Saves the phase as soon as it opens, so a fall at any later moment reloads into it. gameMode
    // must already hold the new phase here.
    if (SceneGM* holder = Scenemanager ? Scenemanager->get<SceneGM>() : nullptr)
        holder->GameMode = gameMode;
    clearLines();
    // Only starts the wait; the trail lines cleared above stay hidden until the routine has moved
    // the player, about 2.1 s later.
    SpawnOnPosition(kPlaceAfter, k);
    Start_Mes_View = true;
}

// GL_Mes_View means a message is waiting. Once it turns false, phaseMessage goes ahead in the same
// step, so this call has to come first.
void GameLogic::messageDelay(float dt) {
    if (!GL_Mes_View)
        return;
    GL_Mes_time += dt;
    if (GL_Mes_time >= kMessageDelay) {
        GL_Mes_time = 0;
        GL_Mes_View = false;
    }
}

// Acts once per phase: End_Mes_View blocks it afterwards, and changePhase clears that flag for the
// next phase.
void GameLogic::phaseMessage(std::int32_t k) {
    if (GL_Mes_View || End_Mes_View)
        return;
    // The explore phase starts its own music at the opening. Later phases swap the track here, by
    // which time the fade-out begun at their opening has had the message delay to play.
    if (k > 0) {
        if (SoundSource* music = MusicHolder ? MusicHolder->get<SoundSource>() : nullptr) {
            music->Stop();
            // A phase with no entry in the list keeps the old clip and plays it from the start.
            if (k < static_cast<std::int32_t>(BK_Music.size()))
                music->clip = BK_Music[static_cast<std::size_t>(k)];
            music->Play();
        }
        playMusicFade("FadeInMusic");
    }
    if (SoundSource* voice = entity().get<SoundSource>())
        voice->PlayOneShot(Notification, kNotificationVolume);
    if (Global_Messages) {
        Global_Messages->entity().setActive(true);
        if (Animator* fade = Global_Messages->entity().get<Animator>())
            fade->Play("FadeIn_Text");
    }
    // The spawn waits start from the message, not from the phase's opening.
    Spawn_time_checkpoint = 0;
    Checkpoint_spawn = true;
    End_Mes_View = true;
}

// The new phase's step runs in this same frame (the caller's phase step comes first), so the
// opening runs now and the message follows after the delay.
void GameLogic::changePhase(std::int32_t k) {
    GL_Mes_View = true;
    Start_Mes_View = false;
    End_Mes_View = false;
    Spawn_time_checkpoint = 0;
    // Set before the step below, because openPhase copies gameMode into the holder.
    gameMode = k;
    const auto dt = static_cast<float>(engine().clock().deltaTime());
    if (k == 1)
        featherPhase(dt);
    else if (k == 2)
        racePhase(dt);
}

// ---- common step

void GameLogic::commonStep(float dt) {
    const InputLayer& input = engine().input();
    if (input.getKeyDown("Escape"))
        flipPause();

    FlightBoost::Call(engine(), EagleSoundTime, dt, EagleSounds, entity().get<SoundSource>());

    if (GoldBonus) {
        show(BonusHolder, true);
        TimeBonus -= dt;
        // Clamped so that the text ends on "00:00:00" and never shows a negative bonus.
        if (TimeBonus <= 0) {
            TimeBonus = 0;
            show(BonusHolder, false);
            GoldBonus = false;
        }
        if (Bonus_Text)
            Bonus_Text->text = "Bonus: " + ClockText(TimeBonus);
    }

    FlightBoost::AgeBurst(EagleFlight, TimeWings, dt);

    if (ShowEnding) {
        const ClipAnimation* own = entity().get<ClipAnimation>();
        // The ending waits for this object's own clip to finish; with no clip component it goes
        // ahead at once. ShowEnding is cleared below so that only one load is requested.
        if (!own || !own->isPlaying()) {
            showLines(false);
            show(Points_Text, false);
            show(Bonus_Text, false);
            show(BonusHolder, false);
            MainMenu();
            playMusicFade("FadeOutMusic");
            show(LogoImage, true);
            ShowEnding = false;
        }
    }

    FlightBoost::Boost(speed(), dt);

    // While gotItem is set, a press does not boost and a release does not set cooldown.
    if (!gotItem) {
        if (input.getPointerDown(0))
            FlightBoost::Press(speed());
        if (input.getPointerUp(0))
            cooldown = true;
    }
}

void GameLogic::flipPause() {
    paused = !paused;
    show(Cursor, paused);
    engine().clock().setTimeScale(paused ? 0.0f : 1.0f);
    show(PausePanel, paused);
}

// Does nothing unless paused, since flipPause would otherwise pause the game.
void GameLogic::Resume() {
    if (paused)
        flipPause();
}

// ---- physics step

void GameLogic::onPhysicsStep() {
    const auto step = static_cast<float>(engine().clock().physicsStepTime());
    if (turbo) {
        show(BonusHolder, true);
        TimeBonus -= step;
        // The extra speed shrinks with the time left: with a base of 25 and 5 s remaining, thrust
        // is 40, and it sinks back towards 25 as the bonus runs out. Done before the motion below
        // so that this step already uses it.
        thrust = SpInc + 3 * TimeBonus;
        if (TimeBonus <= 0) {
            TimeBonus = 0;
            show(BonusHolder, false);
            turbo = false;
        }
        if (Bonus_Text)
            Bonus_Text->text = "Turbo: " + ClockText(TimeBonus);
    }

    if (moving && SphereTransform) {
        const Camera* camera = Camera::main(engine());
        // Falls back to this object's own direction when the scene has no main camera.
        const Vec3 forward = camera ? camera->transform().forward() : transform().forward();
        Transform& rig = SphereTransform->transform();
        // Scaled by the step's length, so thrust is a speed: 25 over a 0.02 s step moves the rig
        // 0.5 units.
        rig.setPosition(rig.position() + forward * thrust * step);
    }

    SoundSource* wings = Eagle ? Eagle->get<SoundSource>() : nullptr;
    ClipAnimation* clips = EagleAnim.get();
    switch (FlightBoost::FlapStep(RandomizeFlups, TimeFlupps, EagleFlight, step)) {
        case FlightBoost::Flap::StartBurst:
            if (clips) {
                clips->setSpeed("Armature|Fly_main", 2);
                clips->CrossFade("Armature|Fly_main");
            }
            // Started only when silent, so a burst that follows another does not cut the sound
            // back to its beginning.
            if (wings && !wings->isPlaying())
                wings->Play();
            break;
        case FlightBoost::Flap::Glide:
            if (clips) {
                clips->setSpeed("Armature|Free_fly", 2);
                clips->CrossFade("Armature|Free_fly");
            }
            if (wings)
                wings->Stop();
            break;
        case FlightBoost::Flap::KeepBeating:
            break;
    }
}

// ---- placing and leaving

void GameLogic::SpawnOnPosition(float waitTime, std::int32_t idxNum) {
    startRoutine(spawnRoutine(waitTime, idxNum));
}

// The rig is not stopped during the first wait. Placing it stops it, and the lines come back only
// after the short pause, so no trail is drawn across the jump.
Routine GameLogic::spawnRoutine(float waitTime, std::int32_t idxNum) {
    co_await wait(waitTime);
    placePlayer(idxNum);
    co_await wait(kMotionPause);
    moving = true;
    showLines(true);
}

void GameLogic::placePlayer(std::int32_t idxNum) {
    // A missing zone or parent leaves the player in place, but the view is still levelled and the
    // motion still stops.
    if (Entity* zone = at(SpawnZones, idxNum); zone && ParentObject)
        ParentObject->transform().setPosition(zone->transform().position());
    if (CameraRotation* rotation = entity().get<CameraRotation>()) {
        rotation->yaw = 0;
        rotation->pitch = 0;
    }
    // Whoever calls this must start the motion again, as spawnRoutine does, or load a scene, as
    // ResetByFall does.
    moving = false;
    if (Platform* platform = Platform::of(engine()))
        platform->recenterHeadTracking();
}

void GameLogic::showLines(bool shown) {
    for (std::int32_t i = 0; i < 2; ++i) {
        if (Entity* line = at(Lines, i))
            line->setActive(shown);
    }
}

// Wipes every trail line and hides it, so a new placement starts with no streak behind it.
void GameLogic::clearLines() {
    for (const Ref<Entity>& line : Lines) {
        if (!line)
            continue;
        if (TrailRenderer* trail = line->get<TrailRenderer>())
            trail->Clear();
        line->setActive(false);
    }
}

void GameLogic::MainMenu() {
    show(PanelFading, true);
    playMusicFade("FadeOutMusic");
    holdPausePanel();
    Option(kLeaveAfter, 0);
}

void GameLogic::Restart() {
    show(PanelFading, true);
    holdPausePanel();
    Option(kLeaveAfter, engine().activeSceneIndex());
}

// For the second before the scene goes, the pause panel takes no more presses: a second Restart or
// Main Menu would start a second load over the first.
void GameLogic::holdPausePanel() {
    if (UiSystem* ui = UiSystem::of(engine()); ui && PausePanel)
        ui->holdPresses(*PausePanel);
}

void GameLogic::Option(float waitTime, std::int32_t LV_idx) {
    // The waits run on scaled time, so a load asked for from the pause panel would never come with
    // the scale still at 0.
    engine().clock().setTimeScale(1);
    // Tells a fall's reload, perhaps already waiting, to give way to this load.
    loadingState = true;
    startRoutine(optionRoutine(waitTime, LV_idx));
}

Routine GameLogic::optionRoutine(float waitTime, std::int32_t LV_idx) {
    co_await wait(waitTime);
    engine().loadScene(static_cast<int>(LV_idx));
}

void GameLogic::ResetByFall(float /*waitTime*/, std::int32_t idxNum) {
    // Raised before the reload, since the notice has to carry over into the next scene.
    CrashNotice::Raise(engine());
    // The trails go before the player is moved, or the jump back would draw a streak.
    clearLines();
    show(PanelFading, true);
    playState(PanelFading, "PanelFalling");
    placePlayer(idxNum);
    startRoutine(resetRoutine(idxNum));
}

Routine GameLogic::resetRoutine(std::int32_t /*idxNum*/) {
    co_await wait(kFallReload);
    // Checked after the wait and not before, so that a Restart or MainMenu chosen during those 0.3
    // s still wins.
    if (!loadingState)
        engine().loadScene(engine().activeSceneIndex());
}

// ---- helpers

void GameLogic::playMusicFade(const char* clip) {
    if (ClipAnimation* fade = MusicHolder ? MusicHolder->get<ClipAnimation>() : nullptr)
        fade->Play(clip);
}

void GameLogic::showPointsText() {
    if (Points_Text)
        Points_Text->text = "Points: " + wholeNumber(Equ_Points);
}

FlightBoost::Speed GameLogic::speed() {
    return {thrust, SpInc, clicked, cooldown, RandomizeFlups, TimeFlupps};
}

// The eagle flies where the camera looks, so the steering on this object is part of the challenge.
void GameLogic::checkBuilt(std::vector<std::string>& problems) const {
    const CameraRotation* steering = entity().get<CameraRotation>();
    if (!steering) {
        problems.push_back("needs a CameraRotation on its own object to steer the eagle with");
        return;
    }
    // Accepts rates above 0 up to and including 3; 0, 3.5 and NaN are all reported. The message
    // spells out the 3, so it has to change together with kMostDegreesPerFrame.
    const auto checkRate = [&problems](const char* field, float rate) {
        if (!(rate > 0 && rate <= kMostDegreesPerFrame))
            problems.push_back("CameraRotation." + std::string(field) +
                               " must be above 0 and at most 3 degrees a frame, found " + formatNumber(rate));
    };
    checkRate("speedH", steering->speedH);
    checkRate("speedV", steering->speedV);
}

void GameLogic::reflect(Reflector<GameLogic>& r) {
    r.field("thrust", &GameLogic::thrust);
    r.field("SphereTransform", &GameLogic::SphereTransform);
    r.field("Equ_Points", &GameLogic::Equ_Points);
    r.field("Feather_left", &GameLogic::Feather_left);
    r.field("gameMode", &GameLogic::gameMode);
    r.field("BonusHolder", &GameLogic::BonusHolder);
    r.field("Points_Text", &GameLogic::Points_Text);
    r.field("Bonus_Text", &GameLogic::Bonus_Text);
    r.field("Eagle", &GameLogic::Eagle);
    r.field("EagleAnim", &GameLogic::EagleAnim);
    r.field("TimeWings", &GameLogic::TimeWings);
    r.field("EagleFlight", &GameLogic::EagleFlight);
    r.field("TimeBonus", &GameLogic::TimeBonus);
    r.field("TimeLeft", &GameLogic::TimeLeft);
    r.field("GoldBonus", &GameLogic::GoldBonus);
    r.field("TimeFlupps", &GameLogic::TimeFlupps);
    r.field("Checkpoint_waypoints", &GameLogic::Checkpoint_waypoints);
    r.field("Checkpoint_prefab", &GameLogic::Checkpoint_prefab);
    r.field("Spawn_time_checkpoint", &GameLogic::Spawn_time_checkpoint);
    r.field("Checkpoint_spawn", &GameLogic::Checkpoint_spawn);
    r.field("Checkpoint_time_spawn", &GameLogic::Checkpoint_time_spawn);
    r.field("ch_idx", &GameLogic::ch_idx);
    r.field("Global_Messages", &GameLogic::Global_Messages);
    r.field("GL_Mes_View", &GameLogic::GL_Mes_View);
    r.field("Start_Mes_View", &GameLogic::Start_Mes_View);
    r.field("End_Mes_View", &GameLogic::End_Mes_View);
    r.field("GL_Mes_time", &GameLogic::GL_Mes_time);
    r.field("CheckPoint_Finding_Feathers", &GameLogic::CheckPoint_Finding_Feathers);
    r.field("Notification", &GameLogic::Notification);
    r.field("EagleSounds", &GameLogic::EagleSounds);
    r.field("MusicHolder", &GameLogic::MusicHolder);
    r.field("BK_Music", &GameLogic::BK_Music);
    r.field("EagleSoundTime", &GameLogic::EagleSoundTime);
    r.field("SpawnZones", &GameLogic::SpawnZones);
    r.field("moving", &GameLogic::moving);
    r.field("turbo", &GameLogic::turbo);
    r.field("EagleBot", &GameLogic::EagleBot);
    r.field("TargetBot", &GameLogic::TargetBot);
    r.field("Turbo_Feathers", &GameLogic::Turbo_Feathers);
    r.field("Speed_Targets", &GameLogic::Speed_Targets);
    r.field("ShowEnding", &GameLogic::ShowEnding);
    r.field("EndedExploring", &GameLogic::EndedExploring);
    r.field("LogoImage", &GameLogic::LogoImage);
    r.field("Lines", &GameLogic::Lines);
    r.field("ParentObject", &GameLogic::ParentObject);
    r.field("PanelFading", &GameLogic::PanelFading);
    r.field("Scenemanager", &GameLogic::Scenemanager);
    r.field("GetPoints", &GameLogic::GetPoints);
    r.field("GotFeather", &GameLogic::GotFeather);
    r.field("paused", &GameLogic::paused);
    r.field("PausePanel", &GameLogic::PausePanel);
    r.field("Cursor", &GameLogic::Cursor);
    r.field("loadingState", &GameLogic::loadingState);
    r.field("clicked", &GameLogic::clicked);
    r.field("SpInc", &GameLogic::SpInc);
    r.field("cooldown", &GameLogic::cooldown);
    r.field("RandomizeFlups", &GameLogic::RandomizeFlups);
    r.field("gotItem", &GameLogic::gotItem);
    // The phase steps are not registered: they depend on the flags being set in order and are
    // reached through onFrame or changePhase.
    r.method("MainMenu", &GameLogic::MainMenu);
    r.method("Restart", &GameLogic::Restart);
    r.method("Resume", &GameLogic::Resume);
    r.method("SpawnOnPosition", &GameLogic::SpawnOnPosition);
    r.method("Option", &GameLogic::Option);
    r.method("ResetByFall", &GameLogic::ResetByFall);
    r.checkBuilt(&GameLogic::checkBuilt);
}

}  // namespace eyrie::game
