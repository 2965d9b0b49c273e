// The sound synthesizer: the game ships no audio files, so every sound is rendered at start-up from
// a recipe (content/sounds.json, read by loadSoundLibrary). A recipe is layers of oscillators with
// pitch, amplitude and filter envelopes, optional FM and ring modulation, an echo, and for music a
// tempo, a scale, a chord per bar and note patterns for a few instruments. Rendering is
// deterministic: noise comes from each layer's seed.
//
//   synth::Sound recipe;  recipe.length = 0.2;  recipe.layers.push_back(layer);
//   std::vector<float> samples = synth::render(recipe);   // 48 kHz mono, peak at recipe.level
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eyrie::synth {

enum class Wave { Sine, Triangle, Square, Saw, Noise };
enum class Shape { Sine, Random };  // a modulator's motion: periodic, or smooth seeded wandering
enum class Curve { Exponential, Linear };
enum class FilterType { None, LowPass, HighPass, BandPass };

// A value moving from `from` to `to` over `time` seconds (the whole note when time <= 0), then held.
struct Sweep {
    float from = 0;
    float to = 0;
    float time = 0;
    Curve curve = Curve::Exponential;
    static Sweep constant(float v) { return Sweep{v, v, 0, Curve::Linear}; }
};

// A low-frequency modulator; what depth means depends on its use (semitones, octaves, a 0..1 share).
struct Modulator {
    float rate = 0;  // Hz
    float depth = 0;
    Shape shape = Shape::Sine;
    std::uint32_t seed = 1;
    bool active() const { return rate > 0 && depth != 0; }
};

// Attack (to full level), decay (to the sustain level), held while the note lasts, then release.
struct Envelope {
    float attack = 0.005f;
    float decay = 0.0f;
    float sustain = 1.0f;
    float release = 0.05f;
};

struct Filter {
    FilterType type = FilterType::None;
    Sweep cutoff = Sweep::constant(1000);  // Hz (in an instrument: a multiple of the note's frequency)
    float q = 0.707f;
    Modulator wobble;  // depth in octaves
};

// Phase modulation by a sine at ratio × the layer's frequency; index in radians.
struct Fm {
    float ratio = 0;  // 0: off
    Sweep index = Sweep::constant(0);
};

// A layer restarted every `every` seconds, `times` times, each time shifted in pitch and scaled.
struct Repeat {
    float every = 0;  // 0: plays once
    int times = 1;
    float pitchStep = 0;  // semitones per repeat
    float volumeStep = 1;
};

struct Layer {
    Wave wave = Wave::Sine;
    Sweep pitch = Sweep::constant(440);  // Hz; in an instrument, a multiple of the note's frequency
    Modulator vibrato;                   // depth in semitones
    Envelope amp;
    Filter filter;
    Fm fm;
    float ring = 0;     // ring modulation frequency (0: off); in an instrument, a multiple of the note
    Modulator tremolo;  // depth 0..1
    float volume = 1;
    float duty = 0.5f;  // square waves: the share of the cycle that is high
    std::uint32_t seed = 1;
    float start = 0;    // seconds after the sound (or note) starts
    float length = -1;  // how long the note is held before its release; < 0: until the sound ends
    Repeat repeat;
};

struct Echo {
    float delay = 0;  // seconds; 0: none
    float feedback = 0;
    float mix = 0;
};

struct Sound;

// A music part's instrument: a pitched voice (layers whose pitches are multiples of the note) or a
// kit of unpitched hits named by pattern letters.
struct Instrument {
    std::vector<Layer> layers;
    std::map<std::string, std::shared_ptr<const Sound>, std::less<>> kit;
};

// One note (or chord, or set of kit hits) of a pattern.
struct NoteEvent {
    struct Pitch {
        int degree = 1;  // 1-based scale degree (relative to the bar's chord or to the key)
        int octave = 0;  // octaves up (+) or down (-)
    };
    int step = 0;   // the step it starts on
    int steps = 1;  // how many steps it is held
    std::vector<Pitch> pitches;
    std::vector<std::string> hits;  // kit letters
};

struct Part {
    std::shared_ptr<const Instrument> instrument;
    int octave = 3;  // the octave of the key's root for degree 1
    float volume = 1;
    int stepsPerBeat = 2;
    bool followChord = true;  // degrees count from the bar's chord root; false: from the key
    float gate = 0.9f;        // the share of each note's steps it is held before its release
    int patternSteps = 0;     // the pattern's length in steps; it repeats to fill the piece
    std::vector<NoteEvent> notes;
};

struct Music {
    float tempo = 120;  // beats per minute
    int beatsPerBar = 4;
    int bars = 4;
    int key = 0;                                      // semitones above C
    std::vector<int> scale = {0, 2, 4, 5, 7, 9, 11};  // semitones of each degree
    std::vector<int> chords = {1};                    // the degree of each bar's chord, repeating
    std::vector<Part> parts;

    double seconds() const { return 60.0 / tempo * beatsPerBar * bars; }
};

struct Sound {
    float length = 0;    // seconds; for music, at least the bars' length
    float level = 0.8f;  // the rendered peak
    bool loop = false;   // whatever sounds past the end wraps onto the start, so the loop is seamless
    std::vector<Layer> layers;
    std::optional<Music> music;
    Echo echo;
};

inline constexpr int kSampleRate = 48000;

// The length a recipe renders to, in seconds.
double renderedSeconds(const Sound& sound);

// Renders the recipe to 48 kHz mono samples, normalised so the peak is `sound.level`.
std::vector<float> render(const Sound& sound);

// The frequency of a MIDI note number (69 = A4 = 440 Hz).
double noteFrequency(double midi);

}  // namespace eyrie::synth
