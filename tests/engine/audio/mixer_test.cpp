// The mixer and its sources: one-shots over a source's clip, Stop, isPlaying, looping, the listener
// and group volumes, live field changes, scene changes and the time scale. Clips here are plain
// number sequences, so every mixed sample can be checked exactly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <numeric>

#include "engine/audio.h"

namespace eyrie {
namespace {

// The division is exact only for a rate that is a multiple of 60: 48000 gives 800. The test that
// expects 60 frames to fill one second depends on that.
constexpr std::size_t kFrameSamples = kAudioSampleRate / 60;  // one frame of the fixed frame time

// Gives each test its own engine with a silent audio system whose output is captured. Tests start
// sounds through source(), then compare the samples from frame() with sums worked out by hand.
class Mixer : public ::testing::Test {
  protected:
    // Runs after all three members below are initialised, so audio is ready to use. The values
    // 0.25 and 0.125 are exact in binary, as are their sums, and both clips last four frames,
    // which limits how many frames a test can run before an unlooped one ends.
    Mixer() {
        registerAudioTypes();
        audio.setCapture(&mixed);
        audio.addClip(constant("quarter", 0.25f, 4 * kFrameSamples));
        audio.addClip(constant("eighth", 0.125f, 4 * kFrameSamples));
    }

    static std::shared_ptr<const SoundClip> constant(std::string name, float value, std::size_t n) {
        return SoundClip::make(std::move(name), std::vector<float>(n, value));
    }

    // Creates the source without starting it. The entity owns the source, so the reference is good
    // only until that entity is destroyed.
    SoundSource& source(const std::string& name, const std::string& clip = "", bool loop = false) {
        Entity& e = engine.createEntity(name);
        auto& s = e.add<SoundSource>();
        s.clip = SoundAsset{clip};
        s.loop = loop;
        return s;
    }

    // The samples mixed by the next frame.
    std::vector<float> frame() {
        // The capture appends, so without clearing the result would hold earlier frames too. Tests
        // that call engine.runFrames directly rely on this and read the whole run from mixed.
        mixed.clear();
        engine.frame();
        return mixed;
    }

    // The order matters: audio is installed into engine, so engine must come first. Members are
    // destroyed in reverse, so mixed outlives the engine and the pointer given to setCapture stays
    // valid.
    std::vector<float> mixed;
    Engine engine{{.echoLog = false}};
    AudioSystem& audio = installAudio(engine, AudioOutput::Silent);
};

// An empty vector is false, so a frame that mixed nothing at all cannot pass for silence.
bool all(const std::vector<float>& samples, float value) {
    return !samples.empty() &&
           std::all_of(samples.begin(), samples.end(), [&](float s) { return std::fabs(s - value) < 1e-6f; });
}

TEST_F(Mixer, TwoOneShotsInOneFrameBothSoundOverTheClipWithoutStoppingIt) {
    SoundSource& s = source("s", "eighth", true);
    s.Play();
    s.PlayOneShot(SoundAsset{"quarter"}, 1.0f);
    s.PlayOneShot(SoundAsset{"quarter"}, 0.5f);
    // One voice for the clip and one for each one-shot. The second one-shot is scaled by 0.5, so
    // it adds 0.125 and the sum is 0.5.
    EXPECT_EQ(audio.voiceCount(), 3u);
    EXPECT_TRUE(all(frame(), 0.125f + 0.25f + 0.125f));
    EXPECT_TRUE(s.isPlaying());
}

TEST_F(Mixer, IsPlayingFollowsTheClipOnlyAndStopEndsTheOneShotsToo) {
    SoundSource& s = source("s", "quarter");
    s.PlayOneShot(SoundAsset{"quarter"}, 1.0f);
    EXPECT_FALSE(s.isPlaying()) << "one-shots do not count";
    s.Play();
    EXPECT_TRUE(s.isPlaying());
    // One frame of four is mixed, so the clip and the one-shot are both still sounding when Stop
    // is called. The next frame must already be silent, with no fade left over.
    frame();
    s.Stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(audio.voiceCount(), 0u);
    EXPECT_TRUE(all(frame(), 0.0f));
}

TEST_F(Mixer, ClipEndsOnTheFrameItsLastSampleIsMixed) {
    struct Case {
        std::size_t samples;
        int framesPlaying;  // frames after which isPlaying is still true
    };
    // A clip of exactly two frames is still playing after the first and done after the second. One
    // sample more leaves that sample for a third frame, so it is still playing after two.
    for (Case c : {Case{2 * kFrameSamples, 1}, Case{2 * kFrameSamples + 1, 2}}) {
        SCOPED_TRACE(c.samples);
        // Adds the name "short" again in the second round, which must replace the first clip for
        // the longer length to be played.
        audio.addClip(constant("short", 0.25f, c.samples));
        SoundSource& s = source("s", "short");
        s.Play();
        for (int i = 0; i < c.framesPlaying; ++i) {
            frame();
            EXPECT_TRUE(s.isPlaying());
        }
        frame();
        EXPECT_FALSE(s.isPlaying());
        engine.destroy(s.entity());
        frame();
    }
}

// The ramp's values all differ, so each mixed sample shows which clip position it came from.
// Sample 300 must be ramp[0] again; a wrap one sample early or late, or a gap at a frame boundary,
// fails from there on.
TEST_F(Mixer, LoopingClipWrapsSampleExactlyAndKeepsPlaying) {
    std::vector<float> ramp(300);  // not a divisor of the frame, so wraps fall inside frames
    for (std::size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<float>(i) / 1000.0f;
    audio.addClip(SoundClip::make("ramp", ramp));
    SoundSource& s = source("s", "ramp", true);
    s.Play();
    engine.runFrames(10);  // about 27 clip lengths
    EXPECT_TRUE(s.isPlaying());
    ASSERT_EQ(mixed.size(), 10 * kFrameSamples);
    for (std::size_t k = 0; k < mixed.size(); ++k)
        ASSERT_FLOAT_EQ(mixed[k], ramp[k % ramp.size()]) << "sample " << k;
}

TEST_F(Mixer, ListenerVolumeZeroSilencesEverythingAndOneRestoresIt) {
    source("music", "quarter", true).Play();
    source("fx", "eighth").PlayOneShot(SoundAsset{"eighth"}, 1.0f);
    audio.setListenerVolume(0);
    frame();  // the change is ramped in over a few milliseconds
    EXPECT_TRUE(all(frame(), 0.0f));
    audio.setListenerVolume(1);
    frame();
    // The loop gives 0.25 and the one-shot 0.125. The one-shot lasts four frames and this is the
    // fourth one mixed, so the check has no frame to spare.
    EXPECT_TRUE(all(frame(), 0.375f));
}

TEST_F(Mixer, GroupVolumesScaleTheirSourcesOnly) {
    SoundSource& music = source("music", "quarter", true);
    music.group = "music";
    music.Play();
    // This source sets no group, and halving "effects" must halve it: 0.25 * 0.5 = 0.125. The
    // muted music adds nothing.
    source("fx", "quarter", true).Play();
    audio.setGroupVolume("music", 0);
    audio.setGroupVolume("effects", 0.5f);
    frame();
    EXPECT_TRUE(all(frame(), 0.125f));
    EXPECT_EQ(audio.groupVolume("music"), 0.0f);
}

// A group muted after a sound was started but before it was first mixed (settings applied as a scene goes
// live) is silent from the sound's first sample: no ramp down from the old volume.
TEST_F(Mixer, AVoiceMutedBeforeItsFirstMixIsNeverHeard) {
    for (const char* group : {"effects", "music"}) {
        SCOPED_TRACE(group);
        SoundSource& s = source(group, "quarter");
        s.group = group;
        s.PlayOneShot(SoundAsset{"eighth"}, 1.0f);
        s.Play();
        audio.setGroupVolume(group, 0);
        // Checked on the very first frame, with no settling frame before it as in the other volume
        // tests, since a ramp down is just what must not be heard.
        EXPECT_TRUE(all(frame(), 0.0f));
        // Ends this round's sounds before the group is turned up again. Left playing, they would
        // be heard in the second round, where only the other group is muted.
        s.Stop();
        audio.setGroupVolume(group, 1);
    }
}

TEST_F(Mixer, UnknownGroupPlaysAsEffectsAndLogsOnce) {
    SoundSource& s = source("s", "quarter", true);
    s.group = "voices";
    s.Play();
    // The second Play gives the warning a chance to appear twice; the count at the end must still
    // be 1.
    s.Play();
    audio.setGroupVolume("effects", 0);
    frame();
    EXPECT_TRUE(all(frame(), 0.0f));
    EXPECT_EQ(engine.log().count("unknown group \"voices\""), 1);
}

TEST_F(Mixer, VolumeWrittenIntoTheReflectedFieldMidPlayChangesTheMix) {
    SoundSource& s = source("s", "quarter", true);
    s.Play();
    EXPECT_TRUE(all(frame(), 0.25f));
    // Writes the field by name through the type registry, so no method of the source is called and
    // the mixer has to pick up the new value by itself. The lookup works because the fixture
    // registers the audio types.
    const FieldInfo* volume = TypeRegistry::global().find("SoundSource")->field("volume");
    ASSERT_TRUE(writeField(s, *volume, Value(0.5f)));  // what an animation curve does each frame
    frame();
    EXPECT_TRUE(all(frame(), 0.125f));
}

TEST_F(Mixer, TimeScaleDoesNotChangePlayback) {
    audio.addClip(constant("second", 0.25f, kAudioSampleRate));
    SoundSource& s = source("s", "second");
    s.Play();
    // Three scales of 20 frames make 60 frames, one second of output. If time scale touched
    // playback, the paused first third would leave part of the clip unplayed at the end.
    for (float scale : {0.0f, 0.2f, 3.0f}) {
        engine.clock().setTimeScale(scale);
        engine.runFrames(20);
    }
    EXPECT_EQ(mixed.size(), static_cast<std::size_t>(kAudioSampleRate));
    EXPECT_FALSE(s.isPlaying()) << "one second of real time played the whole one-second clip";
}

TEST_F(Mixer, DeactivatedAndDestroyedSourcesFallSilentWhileAKeptSourcePlaysAcrossALoad) {
    // Returns a scene builder that makes one looping source. The inner lambda copies the pointer,
    // because it runs after this call has returned; the names passed in are literals, so they stay
    // valid.
    auto scene = [](const char* sound) {
        return [sound](Engine& e, std::vector<std::unique_ptr<Entity>>& roots, std::vector<std::string>&) {
            auto entity = e.makeDetached(sound);
            auto& s = entity->add<SoundSource>();
            s.clip = SoundAsset{sound};
            s.loop = true;
            s.playOnActivate = true;
            roots.push_back(std::move(entity));
            return true;
        };
    };
    engine.registerScene("One", scene("quarter"));
    engine.registerScene("Two", [](Engine&, std::vector<std::unique_ptr<Entity>>&,
                                   std::vector<std::string>&) { return true; });
    ASSERT_TRUE(engine.loadSceneNow("One"));
    SoundSource& kept = source("kept", "eighth", true);
    kept.Play();
    engine.keepAcrossLoads(kept.entity());
    EXPECT_TRUE(all(frame(), 0.375f));
    // Unlike loadSceneNow, this load is given a frame to happen in, and the frame after it is the
    // one checked. Before it the sum was 0.25 from the scene plus 0.125 from the kept source; only
    // the 0.125 may remain.
    engine.loadScene("Two");
    frame();
    EXPECT_TRUE(all(frame(), 0.125f)) << "the scene's source stopped with its scene";
    EXPECT_TRUE(kept.isPlaying());

    kept.entity().setActive(false);
    // No frame has run since the entity was switched off, so its voice must go at once.
    EXPECT_EQ(audio.voiceCount(), 0u);
    kept.entity().setActive(true);
    EXPECT_FALSE(kept.isPlaying()) << "reactivation plays only with playOnActivate";
    // Started again so that destroying the entity has a voice to end. After that, only the audio
    // system is asked, as kept may no longer exist.
    kept.Play();
    engine.destroy(kept.entity());
    frame();
    EXPECT_EQ(audio.voiceCount(), 0u);
}

TEST_F(Mixer, SettingTheClipWhilePlayingDoesNotRestartItButPlayDoes) {
    SoundSource& s = source("s", "quarter", true);
    s.Play();
    // A playing voice holds on to the clip it started with; the field is read at the next Play.
    s.clip = SoundAsset{"eighth"};
    EXPECT_TRUE(all(frame(), 0.25f));
    s.Play();
    frame();
    EXPECT_TRUE(all(frame(), 0.125f));
}

TEST_F(Mixer, UnknownSoundLogsAndPlaysNothing) {
    SoundSource& s = source("s", "no-such-sound");
    s.Play();
    s.PlayOneShot(SoundAsset{"neither"}, 1.0f);
    EXPECT_EQ(audio.voiceCount(), 0u);
    EXPECT_EQ(engine.log().count("unknown sound \"no-such-sound\""), 1);
    EXPECT_EQ(engine.log().count("unknown sound \"neither\""), 1);
}

// Play keeps no record; once asked, every sound that starts is kept with its source and how it played,
// and an unknown sound (which plays nothing) is not.
TEST_F(Mixer, RecordsTheSoundsThatStartOnlyOnceAsked) {
    SoundSource& s = source("s", "eighth");
    // Started before recording is on, so it must not turn up in the list later.
    s.Play();
    EXPECT_TRUE(audio.plays().empty());
    audio.recordPlays(true);
    frame();
    s.PlayOneShot(SoundAsset{"quarter"}, 0.5f);
    s.PlayOneShot(SoundAsset{"neither"}, 1.0f);
    s.Play();
    // Three sounds are asked for, but "neither" is unknown, which leaves two entries in the order
    // they started. The frame number is 1 because one frame ran before them.
    ASSERT_EQ(audio.plays().size(), 2u);
    const AudioSystem::PlayedSound& shot = audio.plays()[0];
    EXPECT_EQ(shot.clip, "quarter");
    EXPECT_EQ(shot.source, "s");
    EXPECT_FLOAT_EQ(shot.volumeScale, 0.5f);
    EXPECT_TRUE(shot.oneShot);
    EXPECT_EQ(shot.frame, 1u);
    EXPECT_EQ(audio.plays()[1].clip, "eighth");
    EXPECT_FALSE(audio.plays()[1].oneShot);
}

// With the music, 81 voices are asked for. The music is the oldest of them, so a cap that simply
// dropped the oldest voice would end it; it must choose among the one-shots.
TEST_F(Mixer, BeyondTheVoiceCapTheOldestOneShotIsDropped) {
    SoundSource& music = source("music", "eighth", true);
    music.Play();
    audio.addClip(constant("tiny", 0.001f, 10 * kFrameSamples));
    SoundSource& fx = source("fx");
    for (int i = 0; i < 80; ++i)
        fx.PlayOneShot(SoundAsset{"tiny"}, 1.0f);
    EXPECT_EQ(audio.voiceCount(), AudioSystem::kMaxVoices);
    EXPECT_TRUE(music.isPlaying()) << "the source's own clip outlives the one-shots";
}

TEST_F(Mixer, LimiterKeepsQuietSumsExactAndLoudSumsBelowOne) {
    std::vector<float> out(64);
    SoundSource& s = source("s");
    s.PlayOneShot(SoundAsset{"quarter"}, 1.0f);
    // Calls the mixer directly for 64 samples, without an engine frame, so the first one-shot is
    // still sounding at the second mix. With 20 more, the plain sum could reach 21 * 0.25 = 5.25,
    // which the limiter must bring to between its threshold and 1.
    audio.mix(out);
    EXPECT_TRUE(all(out, 0.25f));
    for (int i = 0; i < 20; ++i)
        s.PlayOneShot(SoundAsset{"quarter"}, 1.0f);
    audio.mix(out);
    EXPECT_LE(out.front(), 1.0f);
    EXPECT_GT(out.front(), AudioSystem::kLimiterThreshold);
}

TEST_F(Mixer, InactiveSourceStaysSilent) {
    SoundSource& s = source("s", "quarter");
    // Switched off before Play, so this tests that Play itself starts nothing, not that a running
    // voice is cut.
    s.entity().setActive(false);
    s.Play();
    EXPECT_EQ(audio.voiceCount(), 0u);
}

// Uses plain TEST because the fixture would install an audio system. Play and PlayOneShot both
// find none, yet share a single log line.
TEST(MixerWithoutSystem, SourcesDoNothingAndLogOnce) {
    Engine engine{{.echoLog = false}};
    auto& s = engine.createEntity("s").add<SoundSource>();
    s.clip = SoundAsset{"click"};
    s.Play();
    s.PlayOneShot(SoundAsset{"click"}, 1.0f);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(engine.log().count("no audio system"), 1);
}

TEST(AudioDevice, WithoutADeviceTheGameRunsSilentWithOneLine) {
    // Must be set before installAudio, which opens the device. The last argument replaces any
    // value already there.
    setenv("SDL_AUDIODRIVER", "eyrie-no-such-driver", 1);  // no device can open
    Engine engine{{.echoLog = false}};
    AudioSystem& audio = installAudio(engine, AudioOutput::Device);
    std::vector<float> mixed;
    audio.setCapture(&mixed);
    engine.runFrames(3);
    // The environment belongs to the whole process, so the variable is removed before later tests
    // run.
    unsetenv("SDL_AUDIODRIVER");
    EXPECT_EQ(audio.output(), AudioOutput::Silent);
    EXPECT_EQ(engine.log().count("runs silent"), 1);
    EXPECT_EQ(engine.log().lines().size(), 1u);
    EXPECT_EQ(mixed.size(), 3 * kFrameSamples) << "the silent output took over";
}

}  // namespace
}  // namespace eyrie
