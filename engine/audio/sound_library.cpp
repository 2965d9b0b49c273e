/*
 * Turns sounds.json into clips in the audio system. loadSoundLibrary parses the file, RecipeReader
 * checks it into recipes while collecting problems instead of stopping at the first, and
 * synthesizeAll takes each recipe's clip from the cache or renders it on several threads.
 * Instruments are read before sounds because music parts look them up by name. A sound whose own
 * reading reports a problem is left out, yet the others are still rendered and installed, and the
 * caller learns of the problem from the false result. The clips are installed on the calling
 * thread once rendering has ended.
 */
#include "engine/audio/sound_library.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cctype>
#include <cmath>
#include <sstream>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

#include "engine/audio/audio_system.h"
#include "engine/content/field_reader.h"

namespace eyrie {

namespace {

using content::inQuotes;
using content::JsonPath;
using Keys = content::Keys;

// The longest time a recipe may ask for, in seconds: it bounds a sound's length, a piece of music
// and the single times inside a layer.
constexpr float kMaxSeconds = 60.0f;
// Below 24000 Hz, half of the 48 kHz sample rate, above which a sampled tone would fold back to a
// lower one.
constexpr float kMaxFrequency = 20000.0f;

// Semitones above the key note for each degree, rising and below 12. The table is built on first
// use, and readScale also lists its names in the error message.
const std::map<std::string, std::vector<int>, std::less<>>& scales() {
    static const std::map<std::string, std::vector<int>, std::less<>> named = {
        {"major", {0, 2, 4, 5, 7, 9, 11}},  {"minor", {0, 2, 3, 5, 7, 8, 10}},
        {"dorian", {0, 2, 3, 5, 7, 9, 10}}, {"mixolydian", {0, 2, 4, 5, 7, 9, 10}},
        {"lydian", {0, 2, 4, 6, 7, 9, 11}}, {"harmonic-minor", {0, 2, 3, 5, 7, 8, 11}},
        {"pentatonic", {0, 2, 4, 7, 9}},    {"minor-pentatonic", {0, 3, 5, 7, 10}},
    };
    return named;
}

template <class E>
struct Named {
    // The word a recipe uses for the value. choice() matches against the table and lists it in its
    // message, so a new row is enough to accept and announce a new word.
    const char* name;
    E value;
};

constexpr std::array<Named<synth::Wave>, 5> kWaves = {{{"sine", synth::Wave::Sine},
                                                       {"triangle", synth::Wave::Triangle},
                                                       {"square", synth::Wave::Square},
                                                       {"saw", synth::Wave::Saw},
                                                       {"noise", synth::Wave::Noise}}};
constexpr std::array<Named<synth::FilterType>, 3> kFilters = {{{"lowpass", synth::FilterType::LowPass},
                                                               {"highpass", synth::FilterType::HighPass},
                                                               {"bandpass", synth::FilterType::BandPass}}};
constexpr std::array<Named<synth::Shape>, 2> kShapes = {
    {{"sine", synth::Shape::Sine}, {"random", synth::Shape::Random}}};
constexpr std::array<Named<synth::Curve>, 2> kCurves = {
    {{"exp", synth::Curve::Exponential}, {"linear", synth::Curve::Linear}}};

std::string numberText(double v) {
    std::ostringstream out;
    // Stream output drops trailing zeros, so a limit reads 0.5 where std::to_string would give
    // 0.500000.
    out << v;
    return out.str();
}

// Reads recipes from one document, collecting every problem with its position and path.
class RecipeReader {
  public:
    // Keeps references to both arguments, so they must outlive the reader.
    RecipeReader(const std::string& file, std::vector<ContentProblem>& problems)
        : file_(file), problems_(problems) {}

    SoundRecipes read(const json::Value& doc) {
        SoundRecipes out;
        const JsonPath root;
        if (!doc.isObject()) {
            report(doc, root,
                   "expected {\"instruments\": {...}, \"sounds\": {...}}, found " + json::describe(doc));
            return out;
        }
        keys(doc, {"instruments", "sounds"}, "the sound library", root);
        if (const json::Value* instruments = doc.find("instruments"))
            readInstruments(*instruments, root.child("instruments"));
        const json::Value* sounds = doc.find("sounds");
        if (!sounds || !sounds->isObject()) {
            report(sounds ? *sounds : doc, root.child("sounds"), "expected an object of sounds by name");
            return out;
        }
        for (const auto& m : sounds->members()) {
            // Any problem added while the sound is read leaves it out. Problems of a shared
            // instrument were reported earlier and so do not remove the sounds that use it.
            const std::size_t before = problems_.size();
            synth::Sound sound = readSound(m.value, root.child("sounds").child(m.key), true);
            if (problems_.size() == before)
                out.insert_or_assign(m.key, std::move(sound));
        }
        return out;
    }

  private:
    void report(const json::Value& v, const JsonPath& where, std::string message) {
        problems_.push_back(ContentProblem{file_, v.position(), where.text(), std::move(message)});
    }
    void keys(const json::Value& v, Keys allowed, const char* what, const JsonPath& where) {
        content::checkKeys(v, allowed, what, where, file_, problems_);
    }
    // Reports a value of the wrong kind and lets the caller return its defaults, so reading goes
    // on and later problems are found too.
    bool isObject(const json::Value& v, const JsonPath& where, const char* what) {
        if (v.isObject())
            return true;
        report(v, where, std::string("expected ") + what + ", found " + json::describe(v));
        return false;
    }

    // A number member within [lo, hi]; the default when absent.
    float number(const json::Value& owner, std::string_view key, const JsonPath& at, float fallback,
                 double lo, double hi) {
        const json::Value* v = owner.find(key);
        // The fallback is returned without the range check, so it can be a value no file may give:
        // readLayer passes -1 for a length whose lowest allowed value is 0.
        if (!v)
            return fallback;
        const JsonPath where = at.child(key);
        if (!v->isNumber()) {
            report(*v, where, "expected a number, found " + json::describe(*v));
            return fallback;
        }
        if (v->asNumber() < lo || v->asNumber() > hi) {
            report(*v, where,
                   "expected a number from " + numberText(lo) + " to " + numberText(hi) + ", found " +
                       json::describe(*v));
            return fallback;
        }
        return static_cast<float>(v->asNumber());
    }
    int integer(const json::Value& owner, std::string_view key, const JsonPath& at, int fallback, int lo,
                int hi) {
        const json::Value* v = owner.find(key);
        if (!v)
            return fallback;
        if (!v->isInteger() || v->asInteger() < lo || v->asInteger() > hi) {
            report(*v, at.child(key),
                   "expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
                       ", found " + json::describe(*v));
            return fallback;
        }
        return static_cast<int>(v->asInteger());
    }
    bool boolean(const json::Value& owner, std::string_view key, const JsonPath& at, bool fallback) {
        const json::Value* v = owner.find(key);
        if (!v)
            return fallback;
        if (!v->isBool()) {
            report(*v, at.child(key), "expected true or false, found " + json::describe(*v));
            return fallback;
        }
        return v->asBool();
    }
    std::uint32_t seed(const json::Value& owner, const JsonPath& at) {
        // The upper limit 1 << 30 is 1073741824, which fits an int, and no negative value passes,
        // so the conversion keeps the number.
        return static_cast<std::uint32_t>(integer(owner, "seed", at, 1, 0, 1 << 30));
    }
    template <class E, std::size_t N>
    E choice(const json::Value& owner, std::string_view key, const JsonPath& at, E fallback,
             const std::array<Named<E>, N>& names) {
        const json::Value* v = owner.find(key);
        if (!v)
            return fallback;
        if (v->isString()) {
            for (const auto& n : names) {
                if (v->asString() == n.name)
                    return n.value;
            }
        }
        std::string list;
        for (const auto& n : names)
            list += (list.empty() ? "" : ", ") + std::string(n.name);
        report(*v, at.child(key), "expected one of " + list + ", found " + json::describe(*v));
        return fallback;
    }

    // A number, or {"from", "to", "time", "curve"}.
    synth::Sweep sweep(const json::Value& owner, std::string_view key, const JsonPath& at, float fallback,
                       double lo, double hi) {
        const json::Value* v = owner.find(key);
        // number() covers both cases: a missing member gives a constant fallback, a plain number
        // within the limits a constant of that value.
        if (!v || v->isNumber())
            return synth::Sweep::constant(number(owner, key, at, fallback, lo, hi));
        const JsonPath where = at.child(key);
        if (!v->isObject()) {
            report(
                *v, where,
                "expected a number or {\"from\", \"to\", \"time\", \"curve\"}, found " + json::describe(*v));
            return synth::Sweep::constant(fallback);
        }
        keys(*v, {"from", "to", "time", "curve"}, "a sweep", where);
        // A missing end is reported and reading continues: without "to" the sweep stays at its
        // start value.
        if (!v->find("from") || !v->find("to"))
            report(*v, where, "a sweep needs \"from\" and \"to\"");
        synth::Sweep s;
        s.from = number(*v, "from", where, fallback, lo, hi);
        s.to = number(*v, "to", where, s.from, lo, hi);
        s.time = number(*v, "time", where, 0, 0, kMaxSeconds);
        // Exponential unless told otherwise, which needs both ends above 0; the pitch and cutoff
        // limits ensure that, and readFm sets its own curve.
        s.curve = choice(*v, "curve", where, synth::Curve::Exponential, kCurves);
        return s;
    }

    synth::Modulator modulator(const json::Value& owner, std::string_view key, const JsonPath& at,
                               double maxDepth) {
        synth::Modulator m;
        const json::Value* v = owner.find(key);
        const JsonPath where = at.child(key);
        // A missing modulator is not a problem and keeps the type's own defaults. The defaults
        // below apply once the object is there: {"depth": 0.5} gets rate 5, a sine shape and seed
        // 1.
        if (!v || !isObject(*v, where, "{\"rate\", \"depth\", \"shape\", \"seed\"}"))
            return m;
        keys(*v, {"rate", "depth", "shape", "seed"}, "a modulator", where);
        m.rate = number(*v, "rate", where, 5, 0, 200);
        // Depth may be negative, down to the same size the caller allows upwards: vibrato passes
        // 24, tremolo 1 and a filter's wobble 4.
        m.depth = number(*v, "depth", where, 0, -maxDepth, maxDepth);
        m.shape = choice(*v, "shape", where, synth::Shape::Sine, kShapes);
        m.seed = seed(*v, where);
        return m;
    }

    // `absolute` is true for the layers of sounds and kit sounds, whose pitches and cutoffs are in
    // hertz, and false for an instrument's own layers, where they scale the note: a pitch of 2 on
    // a 220 Hz note is 440 Hz.
    synth::Layer readLayer(const json::Value& v, const JsonPath& where, bool absolute) {
        synth::Layer l;
        if (!isObject(v, where, "a layer {\"wave\", \"pitch\", \"amp\", ...}"))
            return l;
        keys(v,
             {"wave", "pitch", "vibrato", "amp", "filter", "fm", "ring", "tremolo", "volume", "duty", "seed",
              "start", "length", "repeat"},
             "a layer", where);
        // In an instrument, pitches are multiples of the note's frequency.
        const double maxPitch = absolute ? kMaxFrequency : 64.0;
        l.wave = choice(v, "wave", where, synth::Wave::Sine, kWaves);
        // A layer without a pitch sounds at 440 Hz, or in an instrument at the note itself (factor
        // 1).
        l.pitch = sweep(v, "pitch", where, absolute ? 440.0f : 1.0f, absolute ? 1.0 : 0.01, maxPitch);
        l.vibrato = modulator(v, "vibrato", where, 24);
        l.tremolo = modulator(v, "tremolo", where, 1);
        l.ring = number(v, "ring", where, 0, 0, maxPitch);
        l.volume = number(v, "volume", where, 1, 0, 4);
        l.duty = number(v, "duty", where, 0.5f, 0.05, 0.95);
        l.seed = seed(v, where);
        l.start = number(v, "start", where, 0, 0, kMaxSeconds);
        l.length = number(v, "length", where, -1, 0, kMaxSeconds);
        readEnvelope(v, where, l.amp);
        readFilter(v, where, l.filter, absolute);
        readFm(v, where, l.fm);
        readRepeat(v, where, l.repeat);
        return l;
    }

    void readEnvelope(const json::Value& layer, const JsonPath& at, synth::Envelope& e) {
        const json::Value* v = layer.find("amp");
        const JsonPath where = at.child("amp");
        if (!v || !isObject(*v, where, "{\"attack\", \"decay\", \"sustain\", \"release\"}"))
            return;
        keys(*v, {"attack", "decay", "sustain", "release"}, "an envelope", where);
        // The current fields are the fallbacks, so an envelope that names just "release" keeps the
        // other three. The attack cannot be 0: its minimum of 0.0001 s is about 5 samples at 48
        // kHz.
        e.attack = number(*v, "attack", where, e.attack, 0.0001, kMaxSeconds);
        e.decay = number(*v, "decay", where, e.decay, 0, kMaxSeconds);
        e.sustain = number(*v, "sustain", where, e.sustain, 0, 1);
        e.release = number(*v, "release", where, e.release, 0, kMaxSeconds);
    }

    void readFilter(const json::Value& layer, const JsonPath& at, synth::Filter& f, bool absolute) {
        const json::Value* v = layer.find("filter");
        const JsonPath where = at.child("filter");
        if (!v || !isObject(*v, where, "{\"type\", \"cutoff\", \"q\", \"wobble\"}"))
            return;
        keys(*v, {"type", "cutoff", "q", "wobble"}, "a filter", where);
        // choice() accepts a missing type without a word and returns low-pass, so the requirement
        // is checked here.
        if (!v->find("type"))
            report(*v, where, "a filter needs a \"type\" (lowpass, highpass or bandpass)");
        f.type = choice(*v, "type", where, synth::FilterType::LowPass, kFilters);
        // In an instrument the cutoff follows the note: the default 4 puts it at 880 Hz for a 220
        // Hz note.
        f.cutoff = sweep(*v, "cutoff", where, absolute ? 1000.0f : 4.0f, absolute ? 20.0 : 0.01,
                         absolute ? kMaxFrequency : 64.0);
        f.q = number(*v, "q", where, 0.707f, 0.1, 30);
        f.wobble = modulator(*v, "wobble", where, 4);
    }

    void readFm(const json::Value& layer, const JsonPath& at, synth::Fm& fm) {
        const json::Value* v = layer.find("fm");
        const JsonPath where = at.child("fm");
        if (!v || !isObject(*v, where, "{\"ratio\", \"index\"}"))
            return;
        keys(*v, {"ratio", "index"}, "FM", where);
        fm.ratio = number(*v, "ratio", where, 1, 0.01, 32);
        fm.index = sweep(*v, "index", where, 1, 0, 50);
        // The index may be 0, where an exponential curve has no ratio to follow, so the sweep is
        // made linear whatever curve the recipe names.
        fm.index.curve = synth::Curve::Linear;
    }

    void readRepeat(const json::Value& layer, const JsonPath& at, synth::Repeat& r) {
        const json::Value* v = layer.find("repeat");
        const JsonPath where = at.child("repeat");
        if (!v || !isObject(*v, where, "{\"every\", \"times\", \"pitchStep\", \"volumeStep\"}"))
            return;
        keys(*v, {"every", "times", "pitchStep", "volumeStep"}, "a repeat", where);
        // number() takes a missing member silently, so this one is checked separately; the
        // fallback 0 lies below the 0.001 s a recipe may give.
        if (!v->find("every"))
            report(*v, where, "a repeat needs \"every\" (seconds)");
        r.every = number(*v, "every", where, 0, 0.001, kMaxSeconds);
        r.times = integer(*v, "times", where, 2, 1, 256);
        r.pitchStep = number(*v, "pitchStep", where, 0, -24, 24);
        r.volumeStep = number(*v, "volumeStep", where, 1, 0, 2);
    }

    // An absent list is returned empty without a problem, because the caller knows what else could
    // fill its place: music in a sound, a kit in an instrument.
    std::vector<synth::Layer> readLayers(const json::Value& owner, const JsonPath& at, bool absolute) {
        std::vector<synth::Layer> layers;
        const json::Value* v = owner.find("layers");
        if (!v)
            return layers;
        if (!v->isArray()) {
            report(*v, at.child("layers"), "expected a list of layers, found " + json::describe(*v));
            return layers;
        }
        for (std::size_t i = 0; i < v->items().size(); ++i)
            layers.push_back(readLayer(v->items()[i], at.child("layers").element(i), absolute));
        return layers;
    }

    // Reads a sound of the library (named) or a hit of a kit (not named). A kit hit cannot loop or
    // hold music, so an instrument cannot lead through its kit back to music and further
    // instruments.
    synth::Sound readSound(const json::Value& v, const JsonPath& where, bool named) {
        synth::Sound s;
        if (!isObject(v, where, "a sound {\"length\", \"layers\", ...}"))
            return s;
        if (named)
            keys(v, {"length", "level", "loop", "layers", "music", "echo"}, "a sound", where);
        else
            keys(v, {"length", "level", "layers", "echo"}, "a kit sound", where);
        s.level = number(v, "level", where, 0.8f, 0.01, 1);
        s.loop = named && boolean(v, "loop", where, false);
        s.layers = readLayers(v, where, true);
        if (const json::Value* music = v.find("music"); music && named)
            s.music = readMusic(*music, where.child("music"));
        // Music brings its own duration from tempo and bars. Even faulty music sets s.music, so it
        // does not cause further complaints about a missing length or missing layers.
        const bool needsLength = !s.music;
        if (needsLength && !v.find("length"))
            report(v, where, "a sound needs a \"length\" in seconds");
        s.length = number(v, "length", where, 0.1f, 0.001, kMaxSeconds);
        if (s.layers.empty() && !s.music)
            report(v, where, "a sound needs \"layers\" (or \"music\")");
        readEcho(v, where, s.echo);
        return s;
    }

    void readEcho(const json::Value& sound, const JsonPath& at, synth::Echo& e) {
        const json::Value* v = sound.find("echo");
        const JsonPath where = at.child("echo");
        if (!v || !isObject(*v, where, "{\"delay\", \"feedback\", \"mix\"}"))
            return;
        keys(*v, {"delay", "feedback", "mix"}, "an echo", where);
        e.delay = number(*v, "delay", where, 0.25f, 0.001, 4);
        // Kept below 1 so that the repeats die away: at 0.95 each is 5 percent quieter than the
        // one before, at 1 they would never fade.
        e.feedback = number(*v, "feedback", where, 0.3f, 0, 0.95);
        e.mix = number(*v, "mix", where, 0.3f, 0, 1);
    }

    // ---- instruments and music

    std::shared_ptr<const synth::Instrument> readInstrument(const json::Value& v, const JsonPath& where) {
        // The result is never null, even for a faulty value, so a part that names the instrument
        // can still have its pattern checked.
        auto instrument = std::make_shared<synth::Instrument>();
        if (!isObject(v, where, "an instrument {\"layers\": [...]} or {\"kit\": {...}}"))
            return instrument;
        keys(v, {"layers", "kit"}, "an instrument", where);
        instrument->layers = readLayers(v, where, false);
        if (const json::Value* kit = v.find("kit")) {
            const JsonPath kitPath = where.child("kit");
            if (isObject(*kit, kitPath, "an object of sounds by letter")) {
                for (const auto& m : kit->members()) {
                    // These characters have a meaning in patterns: / joins hits, . is a rest, _ a
                    // hold, ' an octave mark, and a space ends the step. A hit with such a name
                    // could be misread.
                    if (m.key.empty() || m.key.find_first_of("./_ '") != std::string::npos)
                        report(*kit, kitPath.child(m.key),
                               "a kit name cannot be empty or hold . / _ ' or spaces");
                    instrument->kit[m.key] =
                        std::make_shared<const synth::Sound>(readSound(m.value, kitPath.child(m.key), false));
                }
            }
        }
        // Either is enough. With both, readToken goes by the kit and reads no degrees.
        if (instrument->layers.empty() && instrument->kit.empty())
            report(v, where, "an instrument needs \"layers\" or a \"kit\"");
        return instrument;
    }

    void readInstruments(const json::Value& v, const JsonPath& where) {
        if (!isObject(v, where, "an object of instruments by name"))
            return;
        for (const auto& m : v.members())
            instruments_[m.key] = readInstrument(m.value, where.child(m.key));
    }

    synth::Music readMusic(const json::Value& v, const JsonPath& where) {
        synth::Music m;
        if (!isObject(v, where, "{\"tempo\", \"bars\", \"key\", \"scale\", \"chords\", \"parts\"}"))
            return m;
        keys(v, {"tempo", "beatsPerBar", "bars", "key", "scale", "chords", "parts"}, "music", where);
        m.tempo = number(v, "tempo", where, 120, 20, 400);
        m.beatsPerBar = integer(v, "beatsPerBar", where, 4, 1, 16);
        m.bars = integer(v, "bars", where, 4, 1, 256);
        // The single limits allow far longer pieces, so the total is checked: 32 bars of 4 beats
        // at 120 beats a minute are 64 s, which is too long.
        if (m.seconds() > kMaxSeconds)
            report(v, where, "the piece lasts " + numberText(m.seconds()) + " s; at most 60 s");
        readKey(v, where, m);
        // The scale has to come before the chords, whose degrees are checked against its size.
        readScale(v, where, m);
        readChords(v, where, m);
        const json::Value* parts = v.find("parts");
        if (!parts || !parts->isArray() || parts->items().empty()) {
            report(parts ? *parts : v, where.child("parts"), "expected a list of parts");
            return m;
        }
        for (std::size_t i = 0; i < parts->items().size(); ++i)
            m.parts.push_back(readPart(parts->items()[i], where.child("parts").element(i)));
        return m;
    }

    void readKey(const json::Value& music, const JsonPath& at, synth::Music& m) {
        const json::Value* v = music.find("key");
        if (!v)
            return;
        // Semitones above C, indexed by the letter's distance from A, which is why the row starts
        // with 9.
        static const int kLetters[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
        const std::string& text = v->asString();
        bool ok = v->isString() && (text.size() == 1 || text.size() == 2) && text[0] >= 'A' &&
                  text[0] <= 'G' && (text.size() == 1 || text[1] == '#' || text[1] == 'b');
        if (!ok) {
            report(*v, at.child("key"),
                   "expected a key note such as \"C\", \"F#\" or \"Bb\", found " + json::describe(*v));
            return;
        }
        m.key = kLetters[text[0] - 'A'] + (text.size() == 2 ? (text[1] == '#' ? 1 : -1) : 0);
        // Brings the two keys that leave the octave back into 0 to 11: "Cb" is 0 - 1 = -1 and
        // becomes 11, "B#" is 11 + 1 = 12 and becomes 0.
        m.key = (m.key + 12) % 12;
    }

    void readScale(const json::Value& music, const JsonPath& at, synth::Music& m) {
        const json::Value* v = music.find("scale");
        if (!v)
            return;
        if (v->isString()) {
            auto it = scales().find(v->asString());
            if (it != scales().end()) {
                m.scale = it->second;
                return;
            }
        } else if (v->isArray() && !v->items().empty() && v->items().size() <= 12) {
            std::vector<int> steps;
            for (const auto& item : v->items()) {
                // Copying stops at the first item that is no whole number from 0 to 11 or does not
                // rise, and the shorter list then fails the size test below: [0, 4, 4] leaves two
                // steps of three.
                if (!item.isInteger() || item.asInteger() < 0 || item.asInteger() > 11 ||
                    (!steps.empty() && item.asInteger() <= steps.back()))
                    break;
                steps.push_back(static_cast<int>(item.asInteger()));
            }
            if (steps.size() == v->items().size()) {
                m.scale = steps;
                return;
            }
        }
        std::string names;
        for (const auto& [name, steps] : scales())
            names += (names.empty() ? "" : ", ") + name;
        report(
            *v, at.child("scale"),
            "expected a scale name (" + names + ") or rising semitones 0 to 11, found " + json::describe(*v));
    }

    void readChords(const json::Value& music, const JsonPath& at, synth::Music& m) {
        const json::Value* v = music.find("chords");
        if (!v)
            return;
        std::vector<int> chords;
        // A degree has to exist in the scale: up to 7 in "major", up to 5 in "pentatonic".
        const int n = static_cast<int>(m.scale.size());
        for (const auto& item : v->items()) {
            if (!item.isInteger() || item.asInteger() < 1 || item.asInteger() > n)
                break;
            chords.push_back(static_cast<int>(item.asInteger()));
        }
        // A list cut short by a bad item has fewer chords than items and is refused whole, so
        // m.chords is replaced completely or not at all.
        if (!v->isArray() || chords.empty() || chords.size() != v->items().size()) {
            report(*v, at.child("chords"),
                   "expected a list of scale degrees 1 to " + std::to_string(n) +
                       " (one chord per bar), found " + json::describe(*v));
            return;
        }
        m.chords = chords;
    }

    synth::Part readPart(const json::Value& v, const JsonPath& where) {
        synth::Part p;
        if (!isObject(v, where, "a part {\"instrument\", \"pattern\", ...}"))
            return p;
        keys(v, {"instrument", "octave", "volume", "steps", "follow", "gate", "pattern"}, "a part", where);
        p.octave = integer(v, "octave", where, 3, 0, 8);
        p.volume = number(v, "volume", where, 1, 0, 4);
        p.stepsPerBeat = integer(v, "steps", where, 2, 1, 16);
        p.gate = number(v, "gate", where, 0.9f, 0.01, 4);
        if (const json::Value* follow = v.find("follow")) {
            if (follow->isString() && (follow->asString() == "chord" || follow->asString() == "key"))
                p.followChord = follow->asString() == "chord";
            else
                report(*follow, where.child("follow"),
                       "expected \"chord\" or \"key\", found " + json::describe(*follow));
        }
        const json::Value* instrument = v.find("instrument");
        if (!instrument) {
            report(v, where, "a part needs an \"instrument\"");
        } else if (instrument->isString()) {
            // Parts that name the same instrument share one object, which is const from here on.
            auto it = instruments_.find(instrument->asString());
            if (it == instruments_.end())
                report(*instrument, where.child("instrument"),
                       "unknown instrument " + inQuotes(instrument->asString()) + " (the library has " +
                           content::listOrNone(instrumentNames()) + ")");
            else
                p.instrument = it->second;
        } else {
            p.instrument = readInstrument(*instrument, where.child("instrument"));
        }
        const json::Value* pattern = v.find("pattern");
        if (!pattern || !pattern->isString()) {
            report(pattern ? *pattern : v, where.child("pattern"),
                   "expected a pattern text such as \"1 . 3 5\"");
        } else if (p.instrument) {
            // The instrument decides whether tokens are degrees or kit hits, so without one the
            // pattern is not read; an unknown name gives one problem rather than one for each
            // step.
            readPattern(*pattern, where.child("pattern"), p);
        }
        return p;
    }

    std::vector<std::string> instrumentNames() const {
        std::vector<std::string> names;
        for (const auto& [name, instrument] : instruments_)
            names.push_back(name);
        return names;
    }

    // Steps separated by spaces ("|" marks bars and is skipped): "." a rest, "_" holds the note
    // before, "1/3/5" a chord of degrees, each with ' (octave up) or , (octave down); kit letters
    // name hits ("k/h").
    void readPattern(const json::Value& v, const JsonPath& where, synth::Part& p) {
        std::istringstream in(v.asString());
        std::string token;
        int step = 0;
        while (in >> token) {
            // A bar mark takes no step, and the steps between marks are not checked against the
            // beats.
            if (token == "|")
                continue;
            if (token == "_") {
                // The last note has to end exactly at this step. In "1 _ . _" the first hold
                // lengthens the note of step 0 to 2 steps; the second, at index 3, is refused
                // because the note ended at 2.
                if (p.notes.empty() || p.notes.back().step + p.notes.back().steps != step)
                    report(v, where,
                           "step " + std::to_string(step + 1) + ": \"_\" holds nothing (no note before it)");
                else
                    ++p.notes.back().steps;
            } else if (token != ".") {
                synth::NoteEvent note;
                note.step = step;
                // A refused token still uses up its step, so the step numbers in later messages
                // stay right.
                if (readToken(token, note, p, v, where, step))
                    p.notes.push_back(std::move(note));
            }
            ++step;
        }
        // Rests and holds count: "1 . 3 5" has 4 steps.
        p.patternSteps = step;
        if (step == 0)
            report(v, where, "the pattern has no steps");
    }

    // Reads the pieces of one token into the note, whose contents are of one kind: hits when the
    // instrument has a kit, otherwise pitches. On false the note may be half filled and
    // readPattern drops it.
    bool readToken(const std::string& token, synth::NoteEvent& note, const synth::Part& p,
                   const json::Value& v, const JsonPath& where, int step) {
        std::istringstream pieces(token);
        std::string piece;
        while (std::getline(pieces, piece, '/')) {
            if (!p.instrument->kit.empty()) {
                if (p.instrument->kit.count(piece) == 0) {
                    report(v, where,
                           "step " + std::to_string(step + 1) + ": " + inQuotes(piece) +
                               " is not in the kit (it has " + content::listOrNone(kitNames(p)) + ")");
                    return false;
                }
                note.hits.push_back(piece);
                continue;
            }
            synth::NoteEvent::Pitch pitch;
            std::size_t i = 0;
            while (i < piece.size() && std::isdigit(static_cast<unsigned char>(piece[i])))
                ++i;
            const std::string digits = piece.substr(0, i);
            // Marks add up: "10''" is degree 10 two octaves up and "3," degree 3 one octave down.
            for (; i < piece.size() && (piece[i] == '\'' || piece[i] == ','); ++i)
                pitch.octave += piece[i] == '\'' ? 1 : -1;
            // The tests run from left to right, so std::stoi sees one or two digits and can
            // neither fail nor overflow. i short of the end means other text follows, as in "3x".
            if (digits.empty() || digits.size() > 2 || i != piece.size() || std::stoi(digits) < 1) {
                report(v, where,
                       "step " + std::to_string(step + 1) + ": " + inQuotes(piece) +
                           " is not a note (a degree 1 to 99 with ' or , for octaves, \".\" a rest, "
                           "\"_\" a hold)");
                return false;
            }
            pitch.degree = std::stoi(digits);
            note.pitches.push_back(pitch);
        }
        return true;
    }

    static std::vector<std::string> kitNames(const synth::Part& p) {
        std::vector<std::string> names;
        for (const auto& [name, sound] : p.instrument->kit)
            names.push_back(name);
        return names;
    }

    const std::string& file_;
    std::vector<ContentProblem>& problems_;
    std::map<std::string, std::shared_ptr<const synth::Instrument>, std::less<>> instruments_;
};

// The cores this process may run on (a process pinned to one core renders on one thread).
std::size_t usableCores() {
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    // On failure, for example when the kernel's mask is larger than cpu_set_t, the count below is
    // used instead.
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
        return static_cast<std::size_t>(std::max(CPU_COUNT(&set), 1));
#endif
    // hardware_concurrency() may return 0 when the number is unknown; at least one thread is
    // needed.
    return std::max(1u, std::thread::hardware_concurrency());
}

// The exact text of a recipe's JSON, for the clip cache: every value with its type, numbers by
// their bits and texts by their length, so two values give one text only when they are the same.
void appendExactText(const json::Value& v, std::string& out) {
    switch (v.type()) {
        case json::Type::Null:
            out += 'n';
            break;
        case json::Type::Bool:
            out += v.asBool() ? 't' : 'f';
            break;
        case json::Type::Number:
            if (v.isInteger())
                out += 'i' + std::to_string(v.asInteger());
            else
                out += 'd' + std::to_string(std::bit_cast<std::uint64_t>(v.asNumber()));
            // Digits have no fixed length, so the semicolon ends the number: [1, 23] becomes
            // [i1;i23;] and [12, 3] becomes [i12;i3;], which would otherwise look alike but for
            // the tags.
            out += ';';
            break;
        case json::Type::String:
            // The length in front lets the text hold any character, brackets and quotes included:
            // "click" becomes s5:click.
            out += 's' + std::to_string(v.asString().size()) + ':' + v.asString();
            break;
        case json::Type::Array:
            out += '[';
            for (const json::Value& item : v.items())
                appendExactText(item, out);
            out += ']';
            break;
        case json::Type::Object:
            out += '{';
            for (const json::Member& m : v.members()) {
                out += std::to_string(m.key.size()) + ':' + m.key;
                appendExactText(m.value, out);
            }
            out += '}';
            break;
    }
}

// What each recipe's clip is kept under in the clip cache: the sound's name and the exact text of
// its recipe, and for music (the only sounds that name instruments) the text of every instrument.
std::map<std::string, std::string, std::less<>> cacheKeys(const json::Value& document,
                                                          const SoundRecipes& recipes) {
    std::map<std::string, std::string, std::less<>> keys;
    const json::Value* sounds = document.find("sounds");
    if (!sounds)
        return keys;
    // Written out once and shared by the music keys. A change to any instrument therefore renders
    // every piece of music anew, even one that does not use it.
    std::string instruments;
    if (const json::Value* v = document.find("instruments"))
        appendExactText(*v, instruments);
    for (const json::Member& m : sounds->members()) {
        if (!recipes.contains(m.key))
            continue;
        // The name belongs to the key because the clip carries it: two names with the same recipe
        // need two clips.
        std::string key = std::to_string(m.key.size()) + ':' + m.key;
        appendExactText(m.value, key);
        if (m.value.find("music")) {
            key += "instruments";
            key += instruments;
        }
        keys.emplace(m.key, std::move(key));  // the JSON reader refuses a repeated name
    }
    return keys;
}

// Every recipe's clip: the cache's where it has one, the rest rendered with the sounds spread over
// the machine's cores (each render is independent and deterministic, so the result does not depend
// on the number of threads) and then kept in the cache.
std::vector<std::shared_ptr<const SoundClip>> synthesizeAll(
    const SoundRecipes& recipes, const std::map<std::string, std::string, std::less<>>& keys,
    SoundClipCache* cache) {
    std::vector<std::shared_ptr<const SoundClip>> clips;
    clips.reserve(recipes.size());
    std::vector<const SoundRecipes::value_type*> work;
    for (const auto& entry : recipes) {
        auto key = keys.find(entry.first);
        if (cache && key != keys.end()) {
            if (auto clip = cache->find(key->second)) {
                // Cached clips come first in the result, so its order is not that of the recipes;
                // the audio system files each clip by its name.
                clips.push_back(std::move(clip));
                continue;
            }
        }
        work.push_back(&entry);
    }
    // The longest sounds first, so no thread is left with a long one at the end.
    std::stable_sort(work.begin(), work.end(), [](const auto* a, const auto* b) {
        return synth::renderedSeconds(a->second) > synth::renderedSeconds(b->second);
    });
    // One slot for each sound, made beforehand: the threads write to different elements and the
    // vector never moves, so no lock is needed.
    std::vector<std::shared_ptr<const SoundClip>> rendered(work.size());
    std::atomic<std::size_t> next{0};
    auto worker = [&] {
        // The atomic increment hands each index to one thread. Whoever is done takes the next, and
        // a thread stops at the first index past the end.
        for (std::size_t i = next++; i < work.size(); i = next++)
            rendered[i] = SoundClip::make(work[i]->first, synth::render(work[i]->second));
    };
    // No more threads than sounds. With nothing to render this is 0, no thread is started and the
    // call to worker() returns at once.
    const std::size_t threads = std::min(usableCores(), work.size());
    std::vector<std::jthread> pool;
    // Starts at 1 because the calling thread works too: 4 cores and 10 sounds make 3 new threads.
    for (std::size_t t = 1; t < threads; ++t)
        pool.emplace_back(worker);
    worker();
    // The destructor of std::jthread joins, and `rendered` may only be read after that.
    pool.clear();  // joins
    for (auto& clip : rendered) {
        auto key = keys.find(clip->name());
        if (cache && key != keys.end())
            cache->add(key->second, clip);
        clips.push_back(std::move(clip));
    }
    return clips;
}

}  // namespace

SoundRecipes readSoundRecipes(const json::Value& document, const std::string& file,
                              std::vector<ContentProblem>& problems) {
    return RecipeReader(file, problems).read(document);
}

bool loadSoundLibrary(Engine& engine, const std::filesystem::path& contentFolder,
                      std::vector<ContentProblem>& problems, SoundClipCache* cache) {
    const std::string file = "sounds.json";
    // The list may already hold problems of other files, so success means that none was added
    // here.
    const std::size_t before = problems.size();
    auto document = parseContentFile(contentFolder / file, file, problems);
    if (!document)
        return false;
    const SoundRecipes recipes = readSoundRecipes(*document, file, problems);
    AudioSystem* audio = AudioSystem::of(engine);
    // The recipes have been read by now, so their problems are reported even in a run without
    // audio.
    if (!audio) {
        engine.log().write("audio: the sound library is not loaded: no audio system is installed");
        return problems.size() == before;
    }
    for (auto& clip : synthesizeAll(recipes, cacheKeys(*document, recipes), cache))
        audio->addClip(std::move(clip));
    return problems.size() == before;
}

}  // namespace eyrie
