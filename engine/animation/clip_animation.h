// "ClipAnimation": plays clips by name on its entity, one at a time or cross-fading between two
// (music fades, the menu camera path, the eagle's flight clips). Blended curve values are weighted
// averages of the playing clips' values.
//
//   anim.setSpeed("Armature|Free_fly", 2);   // kept for every later play of that clip
//   anim.CrossFade("Armature|Free_fly");     // rises to weight 1 over 0.3 s; the others fade and stop
//   if (!anim.isPlaying()) ...
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animation_system.h"
#include "engine/animation/clip_player.h"

namespace eyrie {

// A clip that is playing: what a renderer needs to pose a model from the clip's name and time.
struct ClipTrack {
    std::string name;
    double time = 0;  // seconds inside the clip (loops wrap)
    float weight = 1;
};

// A playing clip as the inspector and scenarios read it (ClipAnimation's `tracks`).
struct ClipTrackView {
    std::string clip;
    float time = 0;    // seconds inside the clip
    float speed = 1;   // its playback speed
    float weight = 1;  // its share of the blend now
    std::string fade;  // "in" or "out" while a cross-fade moves it, "" otherwise
    static void reflect(Reflector<ClipTrackView>& r);
};

class ClipAnimation : public AnimatedComponent {
  public:
    std::vector<ClipAsset> clips;  // the clips it may play (the default clip may also be played)
    ClipAsset clip;                // the default
    bool playOnActivate = true;
    bool unscaledTime = false;

    // Plays from the start and stops the others. A name that is not in `clips` (or the default) or not
    // in the library logs one line and changes nothing.
    void Play();
    void Play(std::string_view name);
    // Starts the clip (or lets it go on) and raises its weight to 1 over `fadeLength` seconds while the
    // others fall to 0 and stop; it ends on the target alone.
    void CrossFade(std::string_view name, float fadeLength = 0.3f);
    void Stop();
    // Playback speed per clip, kept across plays (1 until set).
    void setSpeed(std::string_view name, float speed);
    float speed(std::string_view name) const;

    bool isPlaying() const { return !tracks_.empty(); }
    bool IsPlaying(std::string_view name) const;
    std::vector<ClipTrack> playing() const;
    // Every playing clip with its speed and fade, in the order they started.
    std::vector<ClipTrackView> trackViews() const;
    // The clip it plays, or fades into while a cross-fade runs ("" when none plays).
    std::string currentClip() const;
    bool crossFading() const;

    // Deactivating stops every clip; activating plays the default clip when playOnActivate is set.
    void onActivate() override;
    void onDeactivate() override;
    void animate(const FrameTimes& times) override;
    static void reflect(Reflector<ClipAnimation>& r);

  private:
    struct Track {
        std::string name;
        animation::ClipPlayback playback;
        float weight = 1;
        float target = 1;
        float fadeRate = 0;  // weight per second; 0: no fade running
    };

    std::shared_ptr<const AnimationClip> playable(std::string_view name);
    void playNamed(const std::string& name) { Play(name); }
    void crossFadeNamed(const std::string& name) { CrossFade(name); }
    void playDefault() { Play(); }
    void setSpeedNamed(const std::string& name, float value) { setSpeed(name, value); }

    std::vector<Track> tracks_;
    std::map<std::string, float, std::less<>> speeds_;
    animation::ReportedClips reported_;
    animation::Blend blend_;  // kept to reuse its storage
};

}  // namespace eyrie
