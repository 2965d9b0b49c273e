/*
 * Turns a Sound recipe into samples. render() adds the layers and the notes of the music parts
 * into one buffer through a Target; applyEcho() and then finish() work on the sum, so the final
 * peak includes the echo. A Voice renders one note into a scratch buffer: pitch, filter and
 * modulators move once per block, the oscillator once per sample. Phases are counted in cycles,
 * not radians. Noise and random modulators come from hashed seeds, so a recipe renders the same
 * each time.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <tuple>

#include "engine/math/hash.h"

namespace eyrie::synth {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr float kSr = static_cast<float>(kSampleRate);
// Pitches, cutoffs and envelopes are computed once per block and held (or ramped) inside it.
constexpr int kBlock = 16;
constexpr float kFadeOut = 0.004f;  // non-looping sounds end on a short fade, never on a step

// A seeded value in [-1, 1] for the k-th point of a random modulator.
float hashUnit(std::uint32_t seed, std::uint32_t k) {
    return static_cast<float>(hash32(seed * 0x9E3779B9U ^ hash32(k + 0x632BE5ABU))) / 2147483648.0f - 1.0f;
}

// Wraps a phase into [0, 1) (truncation is much cheaper than floor without SSE4.1).
float wrapPhase(float p) {
    // Dropping the whole part keeps the sign: 1.25 becomes 0.25, but -0.25 stays and needs the
    // added 1 to become 0.75.
    p -= static_cast<float>(static_cast<int>(p));
    return p < 0.0f ? p + 1.0f : p;
}

// sin(2π phase) for a phase in [0, 1), within about 0.1 %: a parabola refined once.
float fastSin(float phase) {
    const float x = phase < 0.5f ? phase : phase - 1.0f;  // [-0.5, 0.5)
    // The parabola is exact at 0, a quarter and a half cycle; the next line pulls the rest towards
    // the sine. For phase 0.125 it gives 0.75, then 0.7078, against a true 0.7071.
    float y = 8.0f * x - 16.0f * x * std::fabs(x);
    y = 0.225f * (y * std::fabs(y) - y) + y;
    return y;
}

// Band-limits the jump of a saw or square wave (polyBLEP), so high notes do not alias.
float blep(float t, float dt) {
    // The correction runs from -1 to 0 just after the jump and from 0 to 1 just before it, so a
    // saw passes through 0 instead of leaping. dt stays under 0.5, which keeps the two zones
    // apart.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

// Without a time of its own a sweep spans the note's gate. Halfway from 100 to 400 an exponential
// sweep gives 200, a linear one 250; an end at 0 has no ratio and falls back to linear.
float sweepAt(const Sweep& s, float t, float note) {
    const float span = s.time > 0 ? s.time : note;
    if (span <= 0 || s.from == s.to)
        return s.to;
    const float x = std::clamp(t / span, 0.0f, 1.0f);
    if (s.curve == Curve::Exponential && s.from > 0 && s.to > 0)
        return s.from * std::pow(s.to / s.from, x);
    return s.from + (s.to - s.from) * x;
}

float modulatorAt(const Modulator& m, float t) {
    if (!m.active())
        return 0.0f;
    if (m.shape == Shape::Sine)
        return std::sin(static_cast<float>(kTwoPi) * m.rate * t);
    const float pos = t * m.rate;
    const float k = std::floor(pos);
    float f = pos - k;
    // Smoothstep flattens the curve at each random point, so the slope does not jump between
    // segments.
    f = f * f * (3.0f - 2.0f * f);
    const auto i = static_cast<std::uint32_t>(static_cast<std::int64_t>(k));
    const float a = hashUnit(m.seed, i);
    return a + (hashUnit(m.seed, i + 1) - a) * f;
}

// Level before the release: an equal-power attack, a curved decay to the sustain level.
float heldLevel(const Envelope& e, float t) {
    // With no attack this test fails for t >= 0, so the division by e.attack is not reached with
    // 0; the decay test below guards its own division the same way.
    if (t < e.attack)
        return std::sin(0.5f * std::numbers::pi_v<float> * t / e.attack);
    const float d = t - e.attack;
    if (d < e.decay) {
        const float x = 1.0f - d / e.decay;
        return e.sustain + (1.0f - e.sustain) * x * x;
    }
    return e.sustain;
}

// The release mirrors the attack's curve, so a loop's wrapped tail and its head cross-fade evenly.
float envelopeAt(const Envelope& e, float t, float gate) {
    if (t < gate)
        return heldLevel(e, t);
    if (e.release <= 0 || t >= gate + e.release)
        return 0.0f;
    // Starts from the level reached at the gate, not from sustain, so a note let go during its
    // attack or decay has no step.
    return heldLevel(e, gate) * std::cos(0.5f * std::numbers::pi_v<float> * (t - gate) / e.release);
}

// A second-order filter with coefficients already divided by a0. set() leaves z1 and z2 alone, so
// the cutoff can move during a note without restarting the filter; each voice needs its own.
struct Biquad {
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    float z1 = 0, z2 = 0;

    void set(FilterType type, float cutoff, float q) {
        const float fc = std::clamp(cutoff, 20.0f, 0.45f * kSr);
        const float w0 = static_cast<float>(kTwoPi) * fc / kSr;
        const float c = std::cos(w0);
        const float alpha = std::sin(w0) / (2.0f * std::max(q, 0.1f));
        const float a0 = 1.0f + alpha;
        switch (type) {
            case FilterType::LowPass:
                b0 = b2 = (1.0f - c) * 0.5f / a0;
                b1 = (1.0f - c) / a0;
                break;
            case FilterType::HighPass:
                b0 = b2 = (1.0f + c) * 0.5f / a0;
                b1 = -(1.0f + c) / a0;
                break;
            default:  // band-pass, 0 dB at the centre
                b0 = alpha / a0;
                b1 = 0.0f;
                b2 = -alpha / a0;
                break;
        }
        a1 = -2.0f * c / a0;
        a2 = (1.0f - alpha) / a0;
    }
    float process(float x) {
        const float y = b0 * x + z1;
        // Must use the old z2, so this line has to come before z2 is updated.
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// Adds samples into a buffer at `offset`; in a loop what passes the end continues at the start.
class Target {
  public:
    Target(std::span<float> buffer, bool wrap) : buffer_(buffer), wrap_(wrap) {}
    std::size_t size() const { return buffer_.size(); }

    void add(std::span<const float> src, std::size_t offset, float gain) {
        if (buffer_.empty())
            return;
        // In a loop a note may start past the end: offset 110 in a buffer of 100 begins at 10.
        std::size_t p = wrap_ ? offset % buffer_.size() : offset;
        for (float s : src) {
            if (p >= buffer_.size()) {
                if (!wrap_)
                    return;
                p = 0;
            }
            buffer_[p++] += s * gain;
        }
    }

  private:
    std::span<float> buffer_;
    bool wrap_;
};

// One note of one layer: the oscillator, its modulation, filter and envelope.
struct NoteSpec {
    float base = 1;  // multiplies pitches, ring and cutoff (an instrument's note frequency)
    float gate = 0;  // seconds held before the release
    float gain = 1;
    float pitchFactor = 1;
    std::uint32_t seed = 1;
};

std::size_t noteSamples(const Layer& layer, float gate) {
    return static_cast<std::size_t>(std::ceil((gate + layer.amp.release) * kSr)) + 1;
}

// Renders a single note, since its phases, noise and filter state run on from sample to sample. It
// refers to the layer, which must outlive it.
class Voice {
  public:
    // The noise state is forced odd because xorshift never leaves zero.
    Voice(const Layer& layer, const NoteSpec& spec)
        : l_(layer),
          s_(spec),
          noise_(hash32(spec.seed * 2654435761U + 17U) | 1U),
          fm_(layer.fm.ratio > 0),
          ring_(layer.ring > 0),
          filtered_(layer.filter.type != FilterType::None),
          fmRatio_(layer.fm.ratio),
          duty_(std::clamp(layer.duty, 0.05f, 0.95f)) {}

    void render(std::span<float> out) {
        switch (l_.wave) {
            case Wave::Sine:
                return run<Wave::Sine>(out);
            case Wave::Triangle:
                return run<Wave::Triangle>(out);
            case Wave::Square:
                return run<Wave::Square>(out);
            case Wave::Saw:
                return run<Wave::Saw>(out);
            case Wave::Noise:
                return run<Wave::Noise>(out);
        }
    }

  private:
    // The note, block by block: control values once per block, the oscillator per sample.
    template <Wave W>
    void run(std::span<float> out) {
        const std::size_t n = out.size();
        const float inv = 1.0f / kSr;
        float env0 = amplitude(0.0f);
        for (std::size_t b = 0; b < n; b += kBlock) {
            const std::size_t end = std::min(n, b + kBlock);
            // The envelope ramps to its value at the block's end and the next block starts from
            // there, so the level has no step at block edges. The last block may be shorter, hence
            // the division by end - b.
            const float env1 = amplitude(static_cast<float>(end) * inv);
            control(static_cast<float>(b) * inv);
            const float step = (env1 - env0) / static_cast<float>(end - b);
            // A local block: the compiler then knows the output does not alias the oscillator's state.
            float block[kBlock];
            float env = env0;
            for (std::size_t i = 0; i < end - b; ++i) {
                env += step;
                block[i] = shape(next<W>()) * env;
            }
            std::copy(block, block + (end - b), out.begin() + static_cast<std::ptrdiff_t>(b));
            env0 = env1;
        }
    }

    float amplitude(float t) const {
        float a = envelopeAt(l_.amp, t, s_.gate) * s_.gain * l_.volume;
        // Tremolo only lowers the level: with depth 0.4 and a sine it swings between 0.6 and 1
        // times the envelope.
        if (l_.tremolo.active())
            a *= 1.0f - l_.tremolo.depth * (0.5f - 0.5f * modulatorAt(l_.tremolo, t));
        return a;
    }

    void control(float t) {
        float f = sweepAt(l_.pitch, t, s_.gate) * s_.base * s_.pitchFactor;
        if (l_.vibrato.active())
            f *= std::exp2(l_.vibrato.depth * modulatorAt(l_.vibrato, t) / 12.0f);
        // Stays under half a cycle per sample, the highest frequency the sample rate can carry;
        // next() and blep() also rely on this limit.
        inc_ = std::clamp(f / kSr, 0.0f, 0.49f);
        // The index is given in radians but phases are in cycles, hence the division.
        if (l_.fm.ratio > 0)
            index_ = sweepAt(l_.fm.index, t, s_.gate) / static_cast<float>(kTwoPi);
        if (l_.ring > 0)
            ringInc_ = l_.ring * s_.base / kSr;
        if (l_.filter.type != FilterType::None) {
            float fc = sweepAt(l_.filter.cutoff, t, s_.gate) * s_.base;
            if (l_.filter.wobble.active())
                fc *= std::exp2(l_.filter.wobble.depth * modulatorAt(l_.filter.wobble, t));
            // Coefficients cost a sine and a cosine, so they are rebuilt only after the cutoff
            // moves by more than 0.1 %. cutoff_ starts at -1, which makes the first block always
            // pass.
            if (std::fabs(fc - cutoff_) > 0.001f * cutoff_)
                biquad_.set(l_.filter.type, fc, l_.filter.q), cutoff_ = fc;
        }
    }

    // The oscillator's next raw sample.
    template <Wave W>
    float next() {
        float y;
        if constexpr (W == Wave::Noise) {
            noise_ ^= noise_ << 13;
            noise_ ^= noise_ >> 17;
            noise_ ^= noise_ << 5;
            y = static_cast<float>(noise_) / 2147483648.0f - 1.0f;
        } else {
            float p = phase_;
            if (fm_) {
                // FM shifts only the phase that is read; phase_ itself advances evenly, so the
                // note stays in tune.
                p = wrapPhase(p + index_ * fastSin(modPhase_));
                modPhase_ = wrapPhase(modPhase_ + inc_ * fmRatio_);
            }
            y = wave<W>(p);
            phase_ += inc_;
            // One subtraction is enough because inc_ is at most 0.49.
            if (phase_ >= 1.0f)
                phase_ -= 1.0f;
        }
        if (ring_) {
            y *= fastSin(ringPhase_);
            ringPhase_ = wrapPhase(ringPhase_ + ringInc_);
        }
        return y;
    }

    template <Wave W>
    float wave(float p) const {
        if constexpr (W == Wave::Sine) {
            return fastSin(p);
        } else if constexpr (W == Wave::Triangle) {
            return 4.0f * std::fabs(p - 0.5f) - 1.0f;
        } else if constexpr (W == Wave::Saw) {
            return 2.0f * p - 1.0f - blep(p, inc_);
        } else {
            const float d = duty_;
            float q = p < d ? 1.0f : -1.0f;
            q += blep(p, inc_);
            // Moves the falling edge at p = d to phase 0, so blep() can smooth it too; the jump is
            // downward, so its correction is subtracted.
            float shifted = p + 1.0f - d;
            if (shifted >= 1.0f)
                shifted -= 1.0f;
            // A duty of 0.25 averages -0.5; removing that gives levels 1.5 and -0.5, centred over
            // the cycle.
            return q - blep(shifted, inc_) - (2.0f * d - 1.0f);  // without the pulse's DC offset
        }
    }

    float shape(float y) { return filtered_ ? biquad_.process(y) : y; }

    const Layer& l_;
    NoteSpec s_;
    std::uint32_t noise_;
    float phase_ = 0, modPhase_ = 0, ringPhase_ = 0;
    float inc_ = 0, index_ = 0, ringInc_ = 0;
    float cutoff_ = -1;
    Biquad biquad_;
    // The layer's switches, copied so the per-sample loop does not reload them.
    const bool fm_, ring_, filtered_;
    const float fmRatio_, duty_;
};

std::size_t toSamples(double seconds) {
    return static_cast<std::size_t>(std::llround(std::max(seconds, 0.0) * kSampleRate));
}

// Every repeat of a layer, each a note of its own, added into `target` from `origin` (samples).
void renderLayer(const Layer& layer, float base, float defaultGate, Target& target, std::size_t origin,
                 float gain, std::vector<float>& scratch) {
    const int times = layer.repeat.every > 0 ? std::max(layer.repeat.times, 1) : 1;
    for (int r = 0; r < times; ++r) {
        const float start = layer.start + layer.repeat.every * static_cast<float>(r);
        // Repeats without a length of their own all let go at the same moment: with a default gate
        // of 1 s, one starting at 0.25 s is held for 0.75 s.
        const float gate = layer.length >= 0 ? layer.length : std::max(defaultGate - start, 0.0f);
        // Steps compound: volumeStep 0.5 gives gains 1, 0.5, 0.25 and pitchStep 12 gives factors
        // 1, 2, 4. The shifted seed gives each repeat different noise.
        NoteSpec spec{base, gate, gain * std::pow(layer.repeat.volumeStep, static_cast<float>(r)),
                      std::exp2(layer.repeat.pitchStep * static_cast<float>(r) / 12.0f),
                      layer.seed + static_cast<std::uint32_t>(r) * 7919U};
        scratch.assign(noteSamples(layer, gate), 0.0f);
        Voice(layer, spec).render(scratch);
        target.add(scratch, origin + toSamples(start), 1.0f);
    }
}

// ---------------------------------------------------------------- music

int floorDiv(int a, int b) {
    // Rounds down where C++ division rounds towards zero, so degrees below the root land in the
    // octave beneath: floorDiv(-1, 7) is -1, not 0. b must be positive.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// Counts degrees through the scale and carries whole turns into octaves. In C major with octave 3,
// degree 5 over chord 5 gives index 8: one octave up plus scale[1] = 2, so 12 * 5 + 2 = 62. The
// scale must not be empty.
int midiOf(const Music& music, const Part& part, const NoteEvent::Pitch& pitch, int chordDegree) {
    const int n = static_cast<int>(music.scale.size());
    const int index = (part.followChord ? chordDegree - 1 : 0) + pitch.degree - 1;
    const int octave = floorDiv(index, n);
    const int within = index - octave * n;
    return 12 * (part.octave + 1 + octave + pitch.octave) + music.key +
           music.scale[static_cast<std::size_t>(within)];
}

// A part's rendered notes, reused: patterns repeat, so most notes are copies of earlier ones.
class NoteCache {
  public:
    NoteCache(const Part& part, double stepTime) : part_(part), stepTime_(stepTime) {}

    // The returned reference stays valid as more notes are added, because a std::map does not move
    // its entries.
    const std::vector<float>& note(int midi, int steps) {
        auto [it, fresh] = notes_.try_emplace(std::pair{midi, steps});
        if (fresh)
            it->second = renderNote(static_cast<float>(noteFrequency(midi)), steps);
        return it->second;
    }

    // A letter missing from the kit is cached as an empty buffer and stays silent. A kit sound
    // goes through the full render(), with its own echo and level.
    const std::vector<float>& hit(const std::string& letter) {
        auto [it, fresh] = hits_.try_emplace(letter);
        if (fresh) {
            auto found = part_.instrument->kit.find(letter);
            if (found != part_.instrument->kit.end())
                it->second = render(*found->second);
        }
        return it->second;
    }

  private:
    std::vector<float> renderNote(float frequency, int steps) {
        const auto gate = static_cast<float>(stepTime_ * steps * part_.gate);
        std::size_t length = 0;
        for (const Layer& layer : part_.instrument->layers) {
            // One interval past the start of the last repeat: four repeats every 0.1 s start by
            // 0.3 s, and this gives 0.4 s.
            const float last = layer.start + layer.repeat.every * static_cast<float>(layer.repeat.times);
            length = std::max(length, toSamples(last) + noteSamples(layer, gate));
        }
        std::vector<float> out(length, 0.0f);
        Target target(out, false);
        for (const Layer& layer : part_.instrument->layers)
            renderLayer(layer, frequency, gate, target, 0, 1.0f, scratch_);
        return out;
    }

    const Part& part_;
    double stepTime_;
    std::map<std::pair<int, int>, std::vector<float>> notes_;
    std::map<std::string, std::vector<float>, std::less<>> hits_;
    std::vector<float> scratch_;
};

void renderPart(const Music& music, const Part& part, Target& target) {
    if (!part.instrument || part.patternSteps <= 0 || part.stepsPerBeat <= 0)
        return;
    // Tempo 120 with 2 steps per beat gives 0.25 s per step; 4 bars of 4 beats are then 32 steps.
    const double stepTime = 60.0 / music.tempo / part.stepsPerBeat;
    const int totalSteps = music.bars * music.beatsPerBar * part.stepsPerBeat;
    const int stepsPerBar = music.beatsPerBar * part.stepsPerBeat;
    NoteCache cache(part, stepTime);
    for (int first = 0; first < totalSteps; first += part.patternSteps) {
        for (const NoteEvent& note : part.notes) {
            const int step = first + note.step;
            // The last round of the pattern may be cut short. Leaving the loop at the first late
            // note requires part.notes to be ordered by step.
            if (step >= totalSteps)
                break;
            const std::size_t at = toSamples(step * stepTime);
            // With 8 steps per bar, step 19 is in bar 2 counted from 0. The chord list starts over
            // when the piece has more bars, and must hold at least one chord.
            const int chord =
                music.chords[static_cast<std::size_t>(step / stepsPerBar) % music.chords.size()];
            for (const auto& pitch : note.pitches)
                target.add(cache.note(midiOf(music, part, pitch, chord), note.steps), at, part.volume);
            for (const auto& letter : note.hits)
                target.add(cache.hit(letter), at, part.volume);
        }
    }
}

// ---------------------------------------------------------------- whole sounds

// A feedback delay; in a loop the echoes of the end sound again at the start.
void applyEcho(const Echo& echo, std::vector<float>& buf, bool loop) {
    const std::size_t d = toSamples(echo.delay);
    const std::size_t n = buf.size();
    if (d == 0 || n == 0 || echo.mix <= 0 || (!loop && d >= n))
        return;
    // Holds the dry sound plus its feedback, apart from buf, so each pass reads dry samples and
    // only the echoes are mixed in at the end.
    std::vector<float> line(n, 0.0f);
    const std::size_t lag = d % n;
    // The sample `lag` before i, wrapping to the end in a loop; none before the start otherwise.
    auto delayed = [&](std::size_t i) {
        if (i >= lag)
            return line[i - lag];
        return loop ? line[i + n - lag] : 0.0f;
    };
    const int passes = loop ? 3 : 1;  // enough for the wrapped feedback to settle
    // Without a loop one pass is complete, as each sample reads only earlier ones. In a loop the
    // first samples read the end, which only a previous pass has filled.
    for (int pass = 0; pass < passes; ++pass) {
        for (std::size_t i = 0; i < n; ++i)
            line[i] = buf[i] + echo.feedback * delayed(i);
    }
    for (std::size_t i = 0; i < n; ++i)
        buf[i] += echo.mix * delayed(i);
}

void finish(const Sound& sound, std::vector<float>& buf) {
    if (!sound.loop) {
        // A loop gets no fade, since a dip would be heard at the seam. Fading comes before the
        // peak is measured, so the level is set by what remains.
        const std::size_t fade = std::min(buf.size(), toSamples(kFadeOut));
        for (std::size_t i = 0; i < fade; ++i)
            buf[buf.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    }
    float peak = 0;
    for (float s : buf)
        peak = std::max(peak, std::fabs(s));
    if (peak > 0) {
        const float scale = sound.level / peak;
        for (float& s : buf)
            s *= scale;
    }
}

}  // namespace

double noteFrequency(double midi) {
    return 440.0 * std::exp2((midi - 69.0) / 12.0);
}

double renderedSeconds(const Sound& sound) {
    if (!sound.music)
        return sound.length;
    // A looped piece takes the length of its bars and ignores sound.length, so the seam falls on a
    // bar line.
    if (sound.loop)
        return sound.music->seconds();
    return std::max(static_cast<double>(sound.length), sound.music->seconds());
}

std::vector<float> render(const Sound& sound) {
    std::vector<float> buf(toSamples(renderedSeconds(sound)), 0.0f);
    Target target(buf, sound.loop);
    std::vector<float> scratch;
    const auto seconds = static_cast<float>(renderedSeconds(sound));
    for (const Layer& layer : sound.layers) {
        // Without a length a layer is held until its release ends with the sound (in a loop its
        // release wraps onto the start instead).
        const float gate = sound.loop ? seconds : seconds - layer.amp.release;
        // Base 1 leaves the layer's pitches in Hz. A gate below 0, from a release longer than the
        // sound, is raised to 0 in renderLayer().
        renderLayer(layer, 1.0f, gate, target, 0, 1.0f, scratch);
    }
    if (sound.music) {
        for (const Part& part : sound.music->parts)
            renderPart(*sound.music, part, target);
    }
    applyEcho(sound.echo, buf, sound.loop);
    finish(sound, buf);
    return buf;
}

}  // namespace eyrie::synth
