// Registration of the game's components with the engine; each component adds one line here.
#include "game/register_game.h"

#include "engine/core.h"
#include "game/ads/DemoScene.h"
#include "game/ads/NativeAdsScript.h"
#include "game/fishing/FishFinder.h"
#include "game/fishing/FishHuntingLevelManager.h"
#include "game/fishing/FishHuntingScript.h"
#include "game/fishing/FishingTarget.h"
#include "game/fishing/SwimmingFish.h"
#include "game/flying/CameraRotation.h"
#include "game/flying/CheckPoints.h"
#include "game/flying/Checkpoint.h"
#include "game/flying/CourseTarget.h"
#include "game/flying/FishScript.h"
#include "game/flying/FishtoCatchScript.h"
#include "game/flying/LevelLimits.h"
#include "game/flying/LevelManagerScript.h"
#include "game/flying/LevelObjective.h"
#include "game/flying/LifeControl.h"
#include "game/flying/PlayerMove.h"
#include "game/flying/UnderWater.h"
#include "game/freeflight/BotSpeed.h"
#include "game/freeflight/CrashNotice.h"
#include "game/freeflight/FallReset.h"
#include "game/freeflight/FreeFlightTarget.h"
#include "game/freeflight/GameLogic.h"
#include "game/freeflight/InvokeEventsOnEnable.h"
#include "game/freeflight/MM_Logic.h"
#include "game/freeflight/Points.h"
#include "game/freeflight/RacePlace.h"
#include "game/freeflight/ScalingObjectByDistance.h"
#include "game/freeflight/SceneGM.h"
#include "game/freeflight/SimpleRotation.h"
#include "game/freeflight/SmoothLookAT.h"
#include "game/freeflight/TextShadow.h"
#include "game/freeflight/Visibility.h"
#include "game/frontend/EagleOfferText.h"
#include "game/frontend/EagleSelection.h"
#include "game/frontend/FinalGameOver.h"
#include "game/frontend/LevelSelectionFish.h"
#include "game/frontend/LevelSelectionScript.h"
#include "game/frontend/MainMenuScript.h"
#include "game/frontend/ModeSelection.h"
#include "game/frontend/PurchaseCelebration.h"
#include "game/frontend/ResultsSummary.h"
#include "game/frontend/SplashController.h"
#include "game/services/AdsPluginScript.h"
#include "game/services/AudioScript.h"
#include "game/services/BannerFade.h"
#include "game/services/EagleLook.h"
#include "game/services/FlightHud.h"
#include "game/services/FloatingText.h"
#include "game/services/GameSettings.h"
#include "game/services/SceneLoader.h"

namespace eyrie::game {

// Fills the process-wide type registry. Registration happens when this function is called, not
// during static initialisation, so it does not hang on the order in which source files are
// initialised. A new component needs its header included above and a line here, since the type has
// to be declared where add names it.
void registerGame() {
    auto& types = TypeRegistry::global();
    // The string is written by hand, and the compiler does not compare it with the type beside it.
    // Renaming a class therefore leaves its registered name as it was until the string is changed
    // too, and whatever refers to the component by name has to agree with the string.
    types.add<AudioScript>("AudioScript");
    types.add<AdsPluginScript>("AdsPluginScript");
    types.add<NativeAdsScript>("NativeAdsScript");
    types.add<DemoScene>("DemoScene");
    types.add<LevelManagerScript>("LevelManagerScript");
    types.add<LevelObjective>("LevelObjective");
    types.add<FinalGameOver>("FinalGameOver");
    // The order of these lines is not what puts this component's start-up step after
    // FinalGameOver's; that follows from their places on the results object, as its header asks.
    types.add<ResultsSummary>("ResultsSummary");
    types.add<PlayerMove>("PlayerMove");
    types.add<CameraRotation>("CameraRotation");
    // This type and the next are separate components whose names differ only in a capital and a
    // plural, so a mix-up between the two strings would still compile.
    types.add<CheckPoints>("CheckPoints");
    types.add<Checkpoint>("Checkpoint");
    types.add<FishtoCatchScript>("FishtoCatchScript");
    types.add<FishScript>("FishScript");
    types.add<LifeControl>("LifeControl");
    types.add<LevelLimits>("LevelLimits");
    types.add<UnderWater>("UnderWater");
    types.add<FloatingText>("FloatingText");
    types.add<FishHuntingLevelManager>("FishHuntingLevelManager");
    types.add<FishHuntingScript>("FishHuntingScript");
    types.add<SwimmingFish>("SwimmingFish");
    types.add<FishFinder>("FishFinder");
    types.add<EagleSelection>("EagleSelection");
    types.add<PurchaseCelebration>("PurchaseCelebration");
    types.add<EagleOfferText>("EagleOfferText");
    types.add<EagleLook>("EagleLook");
    types.add<SplashController>("SplashController");
    types.add<MainMenuScript>("MainMenuScript");
    types.add<ModeSelection>("ModeSelection");
    types.add<LevelSelectionScript>("LevelSelectionScript");
    types.add<LevelSelectionFish>("LevelSelectionFish");
    types.add<SceneGM>("SceneGM");
    types.add<MM_Logic>("MM_Logic");
    types.add<InvokeEventsOnEnable>("InvokeEventsOnEnable");
    types.add<GameLogic>("GameLogic");
    types.add<Points>("Points");
    types.add<FallReset>("FallReset");
    types.add<CrashNotice>("CrashNotice");
    types.add<RacePlace>("RacePlace");
    types.add<SceneLoader>("SceneLoader");
    types.add<BotSpeed>("BotSpeed");
    // The capitals at the end belong to the registered name, as they do in the class name.
    types.add<SmoothLookAT>("SmoothLookAT");
    types.add<ScalingObjectByDistance>("ScalingObjectByDistance");
    types.add<SimpleRotation>("SimpleRotation");
    types.add<TextShadow>("TextShadow");
    types.add<Visibility>("Visibility");
    // GameSettings has no line in this list although its header is included above: it is put into
    // a run by installGame.
    types.add<FlightHud>("FlightHud");
    types.add<BannerFade>("BannerFade");
    types.add<CourseTarget>("CourseTarget");
    types.add<FishingTarget>("FishingTarget");
    types.add<FreeFlightTarget>("FreeFlightTarget");
}

// Works on the one engine it is given, while registerGame fills a registry shared by the whole
// process. A second engine would need this call again for its own settings.
void installGame(Engine& engine) {
    GameSettings::Install(engine);
}

}  // namespace eyrie::game
