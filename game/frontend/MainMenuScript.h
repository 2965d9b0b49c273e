// The main menu: the player's running total, play (on to mode selection after half a second of real
// time, with an interstitial on the first press of a run), the exit dialog (also on the device's back
// key), the settings dialog with its three switches, and the links to rate the game, to the maker's
// other apps and to the maker's social page. Its start-up step asks for the top-right banner and sets
// time running again, since a level may have left it frozen.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core.h"
#include "engine/ui.h"

namespace eyrie {
class ContentLibrary;
}

namespace eyrie::game {

class MainMenuScript : public Component {
  public:
    Ref<Entity> MainMenuPanel;
    Ref<Entity> modeSelectionPanel;
    Ref<Entity> MMenuScript;
    Ref<Entity> modeSelectionScript;
    Ref<Entity> Loading;  // reference only; nothing here shows it
    Ref<Slider> loadingbar;
    Ref<Label> loadingPercentageText;
    Ref<Entity> ExitDialogue;     // its first child pops in with a tween each time it is shown
    Ref<Entity> backgroundMusic;  // reference only
    Ref<Entity> soundEffects;     // reference only
    Ref<Entity> settingsDialogue;
    Ref<Label> totalEarningTxt;
    std::int32_t tutorialPrefs = 0;  // the "Tutorial" key, copied at the start; nothing reads it
    Ref<Button> musicBtn;
    Ref<Button> soundEffectsBtn;
    // Two sprites each, the button's image when on and when off; an empty list leaves the image alone.
    std::vector<TextureAsset> musicSprites;
    std::vector<TextureAsset> soundEffectsSprites;
    Ref<Button> invertYBtn;

    void PlayButton();
    void Exitbtn();
    void YesButton();
    void NoButton();
    void RateUsButton();
    void MoreAppsButton();
    void FacebookPageLink();
    void SettingsButton();
    void SettingsCloseButton();
    // The settings dialog's switches: each flips its setting, which takes effect and is stored at once.
    void MusicButton();
    void SoundEffectsButton();
    void InvertYButton();

    void onStart() override;
    void onFrame() override;

    static void reflect(Reflector<MainMenuScript>& r);
    // For the content check: every link the menu opens, as it would open it, must be one the platform
    // accepts (one problem per refused link, naming its build setting).
    static std::vector<std::string> CheckLinks(const ContentLibrary& content);

  private:
    // Set by the first press of play in a run of the game; it lives across scene loads.
    static inline RunStatic<bool> isfirsttimeplay{false};
    std::int32_t isMusicOn = 0;         // unused: the store holds the settings
    std::int32_t isSoundEffectsOn = 0;  // unused: the store holds the settings

    Routine WaitForPlay();
    // Kept for a tutorial scene the game does not have; nothing starts it.
    Routine WaitforTutorial();

    void showExitDialogue();
    void showSettings();
    // Opens the link of the build setting `setting`; a toast names `page` or says no browser started.
    void openLink(std::string_view setting, std::string_view page);
};

}  // namespace eyrie::game
