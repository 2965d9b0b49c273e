#include "game/frontend/MainMenuScript.h"

#include <string>

#include "engine/content.h"
#include "engine/platform.h"
#include "game/ads/NativeAdsScript.h"
#include "game/services/AdsPluginScript.h"
#include "game/services/AudioScript.h"
#include "game/services/GameSettings.h"
#include "game/services/LinkNotice.h"
#include "game/services/Panels.h"
#include "game/services/ProgressKeys.h"
#include "game/services/SceneLoading.h"

namespace eyrie::game {
namespace {

// The build settings of the outbound links.
constexpr std::string_view kStoreLinkPrefix = "storeLinkPrefix";
constexpr std::string_view kDeveloperPage = "developerPage";
constexpr std::string_view kSocialPage = "socialPage";
constexpr std::string_view kApplicationIdentifier = "applicationIdentifier";

// A link as the menu opens it: the setting's text, with the game's identifier after the store's prefix.
std::string linkOf(const ContentLibrary* content, std::string_view setting, std::string_view identifier) {
    std::string url = content ? content->setting(setting) : std::string();
    if (setting == kStoreLinkPrefix)
        url += identifier;
    return url;
}

// A settings switch as the player sees it: "<name>: On" or "<name>: Off" on the button's caption and,
// when the screen gives two sprites, the first while on and the second while off.
void showSwitch(const Ref<Button>& button, std::string_view name, bool on,
                const std::vector<TextureAsset>* sprites = nullptr) {
    if (!button)
        return;
    if (Entity* caption = button->entity().findChild("Caption"))
        if (Label* label = caption->get<Label>())
            label->text = std::string(name) + (on ? ": On" : ": Off");
    if (sprites && sprites->size() >= 2)
        if (Image* image = button->entity().get<Image>())
            image->sprite = (*sprites)[on ? 0 : 1];
}

// The native ad panel somewhere inside a dialog, shown or not.
NativeAdsScript* nativeAdPanelIn(Entity& root) {
    if (NativeAdsScript* panel = root.get<NativeAdsScript>())
        return panel;
    for (const auto& child : root.children())
        if (NativeAdsScript* panel = nativeAdPanelIn(*child))
            return panel;
    return nullptr;
}

}  // namespace

// ---- start-up and the back key

void MainMenuScript::onStart() {
    if (AdsPluginScript* ads = AdsPluginScript::Instance())
        ads->RequestBannerTopRight();
    engine().clock().setTimeScale(1);
    ProgressStore& store = engine().store();
    if (totalEarningTxt)
        totalEarningTxt->text = std::to_string(store.getInt(ProgressKeys::TotalEarning)) + "$";
    tutorialPrefs = store.getInt(ProgressKeys::Tutorial);
}

// Runs only while this screen's script object is active, that is while the main menu is the screen.
// A press of Escape that closed a dialog (the settings' close button names the key) is that dialog's
// and does not open the exit dialog as well, neither in that frame nor while it is held. Nor does
// Escape open it while play leads on to mode selection: the menu is being left.
void MainMenuScript::onFrame() {
    const UiSystem* ui = UiSystem::of(engine());
    const bool leaving = ui && MainMenuPanel && ui->pressesHeld(*MainMenuPanel);
    if (engine().input().getKey("Escape") && !(ui && ui->keyTaken("Escape")) && !leaving)
        showExitDialogue();
    LinkNotice::Poll(engine());
}

// ---- play

void MainMenuScript::PlayButton() {
    if (!*isfirsttimeplay) {
        if (AdsPluginScript* ads = AdsPluginScript::Instance())
            ads->ShowInterstitial();
        isfirsttimeplay = true;
    }
    AudioScript::PlayClick();
    // For the half second before mode selection shows, the menu takes no more presses: a second
    // button (settings, exit) would open its dialog over the next screen.
    if (UiSystem* ui = UiSystem::of(engine()); ui && MainMenuPanel)
        ui->holdPresses(*MainMenuPanel);
    startRoutine(WaitForPlay());
}

Routine MainMenuScript::WaitForPlay() {
    co_await waitReal(0.5);
    show(modeSelectionPanel);
    show(modeSelectionScript);
    SceneLoading::FullBar(loadingbar.get(), loadingPercentageText.get(), "%");
    hide(MainMenuPanel);
    hide(MMenuScript);
}

Routine MainMenuScript::WaitforTutorial() {
    hide(MainMenuPanel);
    hide(MMenuScript);
    auto load = engine().loadSceneAsync("Tutorial");
    if (!load)
        co_return;
    load->setAllowActivation(true);
    while (!load->isDone() && !load->failed()) {
        if (loadingbar)
            loadingbar->setValue(load->progress() * 100.0f);
        co_await nextFrame();
    }
}

// ---- the exit dialog

void MainMenuScript::Exitbtn() {
    AudioScript::PlayClick();
    showExitDialogue();
}

// Showing the dialog activates its native ad panel, which asks for an ad; a dialog shown while its
// panel has none and waits for none (its requests failed) has it ask again.
void MainMenuScript::showExitDialogue() {
    show(ExitDialogue);
    replayPopIn(ExitDialogue);
    if (ExitDialogue)
        if (NativeAdsScript* panel = nativeAdPanelIn(*ExitDialogue))
            panel->RequestIfEmpty();
}

void MainMenuScript::YesButton() {
    AudioScript::PlayClick();
    if (Platform* platform = Platform::of(engine()))
        platform->quit();
}

void MainMenuScript::NoButton() {
    AudioScript::PlayClick();
    hide(ExitDialogue);
}

// ---- links (rating here stores nothing: the results screen's offer stays)

void MainMenuScript::RateUsButton() {
    AudioScript::PlayClick();
    openLink(kStoreLinkPrefix, "the game's store page");
}

void MainMenuScript::MoreAppsButton() {
    AudioScript::PlayClick();
    openLink(kDeveloperPage, "our other games");
}

void MainMenuScript::FacebookPageLink() {
    AudioScript::PlayClick();
    openLink(kSocialPage, "our social page");
}

void MainMenuScript::openLink(std::string_view setting, std::string_view page) {
    Platform* platform = Platform::of(engine());
    if (!platform)
        return;
    LinkNotice::Open(engine(),
                     linkOf(ContentLibrary::of(engine()), setting, platform->applicationIdentifier()), page);
}

std::vector<std::string> MainMenuScript::CheckLinks(const ContentLibrary& content) {
    std::vector<std::string> problems;
    for (const std::string_view setting : {kStoreLinkPrefix, kDeveloperPage, kSocialPage}) {
        if (content.setting(setting).empty())
            continue;  // a build without the setting has no such link to check
        const std::string url = linkOf(&content, setting, content.setting(kApplicationIdentifier));
        if (std::string why = urlRefusal(url); !why.empty())
            problems.push_back("the link of the setting \"" + std::string(setting) +
                               "\" would be refused: " + why);
    }
    return problems;
}

// ---- settings

void MainMenuScript::SettingsButton() {
    AudioScript::PlayClick();
    show(settingsDialogue);
    showSettings();
}

void MainMenuScript::SettingsCloseButton() {
    AudioScript::PlayClick();
    hide(settingsDialogue);
}

void MainMenuScript::MusicButton() {
    AudioScript::PlaySettingsClick();
    GameSettings::SetMusicOn(engine(), !GameSettings::MusicOn(engine()));
    showSettings();
}

void MainMenuScript::SoundEffectsButton() {
    AudioScript::PlaySettingsClick();
    GameSettings::SetSoundEffectsOn(engine(), !GameSettings::SoundEffectsOn(engine()));
    showSettings();
}

void MainMenuScript::InvertYButton() {
    AudioScript::PlaySettingsClick();
    GameSettings::SetInvertY(engine(), !GameSettings::InvertY(engine()));
    showSettings();
}

void MainMenuScript::showSettings() {
    showSwitch(musicBtn, "Music", GameSettings::MusicOn(engine()), &musicSprites);
    showSwitch(soundEffectsBtn, "Sound effects", GameSettings::SoundEffectsOn(engine()),
               &soundEffectsSprites);
    showSwitch(invertYBtn, "Invert steering", GameSettings::InvertY(engine()));
}

void MainMenuScript::reflect(Reflector<MainMenuScript>& r) {
    r.field("MainMenuPanel", &MainMenuScript::MainMenuPanel);
    r.field("modeSelectionPanel", &MainMenuScript::modeSelectionPanel);
    r.field("MMenuScript", &MainMenuScript::MMenuScript);
    r.field("modeSelectionScript", &MainMenuScript::modeSelectionScript);
    r.field("Loading", &MainMenuScript::Loading);
    r.field("loadingbar", &MainMenuScript::loadingbar);
    r.field("loadingPercentageText", &MainMenuScript::loadingPercentageText);
    r.field("ExitDialogue", &MainMenuScript::ExitDialogue);
    r.field("backgroundMusic", &MainMenuScript::backgroundMusic);
    r.field("soundEffects", &MainMenuScript::soundEffects);
    r.field("settingsDialogue", &MainMenuScript::settingsDialogue);
    r.field("isMusicOn", &MainMenuScript::isMusicOn);
    r.field("totalEarningTxt", &MainMenuScript::totalEarningTxt);
    r.field("tutorialPrefs", &MainMenuScript::tutorialPrefs);
    r.field("musicBtn", &MainMenuScript::musicBtn);
    r.field("isSoundEffectsOn", &MainMenuScript::isSoundEffectsOn);
    // A value of the whole run, not of this object: read-only here.
    r.property<bool>(
        "isfirsttimeplay", [](const MainMenuScript&) { return *isfirsttimeplay; }, nullptr);
    r.field("soundEffectsBtn", &MainMenuScript::soundEffectsBtn);
    r.field("musicSprites", &MainMenuScript::musicSprites);
    r.field("soundEffectsSprites", &MainMenuScript::soundEffectsSprites);
    r.field("invertYBtn", &MainMenuScript::invertYBtn);
    r.method("PlayButton", &MainMenuScript::PlayButton);
    r.method("Exitbtn", &MainMenuScript::Exitbtn);
    r.method("YesButton", &MainMenuScript::YesButton);
    r.method("NoButton", &MainMenuScript::NoButton);
    r.method("RateUsButton", &MainMenuScript::RateUsButton);
    r.method("MoreAppsButton", &MainMenuScript::MoreAppsButton);
    r.method("FacebookPageLink", &MainMenuScript::FacebookPageLink);
    r.method("SettingsButton", &MainMenuScript::SettingsButton);
    r.method("SettingsCloseButton", &MainMenuScript::SettingsCloseButton);
    r.method("MusicButton", &MainMenuScript::MusicButton);
    r.method("SoundEffectsButton", &MainMenuScript::SoundEffectsButton);
    r.method("InvertYButton", &MainMenuScript::InvertYButton);
}

}  // namespace eyrie::game
