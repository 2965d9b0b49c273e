/*
 * Turns a script into a list of commands and runs them in order against a live engine, stopping at
 * the first one that fails. Each command holds one of many action types; std::visit picks the
 * perform overload for it, which returns empty on success or a Problem saying what was expected
 * and found. The run adds the line number and text to make the ScenarioFailure. Lines share the
 * kept values, the keys waiting for release and the current engine, which a restart swaps for a
 * fresh one. Game time moves through step(), so lines without frames between them act on the same
 * moment of the game.
 */
#include "app/scenario/runner.h"
#include "app/autopilot.h"
#include "app/text.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "app/scenario/expressions.h"
#include "app/scenario/parser.h"
#include "engine/ads.h"
#include "engine/audio.h"
#include "engine/gui.h"
#include "engine/ui.h"

namespace eyrie::app {

using namespace scenario;

// What a failure shows of what it expected and found: already shortened values and lists of names.
constexpr std::size_t kShownMessage = 4 * kShownLength;

std::string ScenarioFailure::describe() const {
    return "line " + std::to_string(line) + ": \"" + printable(text) + "\": expected " +
           printable(expected, kShownMessage) + ", found " + printable(found, kShownMessage);
}

namespace {

using Outcome = std::optional<Problem>;  // empty: the line held

// Holds the state of one script run. The settings are kept by reference and the engine by pointer,
// so both must outlive this object. The engine is a pointer because a restart makes it point to
// another one.
class ScenarioRun {
  public:
    // Recording begins before any scene is loaded, so sounds played while the start scene loads
    // are seen by later checks.
    ScenarioRun(Engine& engine, const ScenarioSettings& settings) : engine_(&engine), settings_(settings) {
        startRecording();
    }

    // Also runs the body of a repeat, called back from runRepeat. Progress such as the started
    // scene and the kept values lives in members, so a nested call carries on from where the outer
    // one stood.
    std::optional<ScenarioFailure> run(const std::vector<Command>& commands) {
        for (const Command& command : commands) {
            // This comes before the repeat branch, so a script that opens with a repeat has its
            // start scene before the first pass.
            if (auto problem = startSceneIfNeeded(command)) {
                return ScenarioFailure{command.line, command.text, problem->expected, problem->found};
            }
            // A repeat is not sent through std::visit: a failure in its body already carries the
            // line and text of the inner command, which a plain Problem could not hold.
            if (const auto* repeat = std::get_if<Repeat>(&command.action)) {
                if (auto failure = runRepeat(command, *repeat))
                    return failure;
                continue;
            }
            if (auto problem = std::visit([this](const auto& action) { return this->perform(action); },
                                          command.action)) {
                return ScenarioFailure{command.line, command.text, problem->expected, problem->found};
            }
        }
        return std::nullopt;
    }

  private:
    // The body runs `count` times with $i the pass; a $i kept before the repeat is back after it. A
    // failure says which pass it was.
    std::optional<ScenarioFailure> runRepeat(const Command& command, const Repeat& repeat) {
        // The outer value is copied out, because the loop below overwrites the same entry. Nested
        // repeats depend on this: the inner one uses $i for its own passes and hands the outer
        // pass number back.
        const auto before = memory_.kept.find("i");
        const std::optional<Value> outer =
            before == memory_.kept.end() ? std::nullopt : std::optional<Value>(before->second);
        std::optional<ScenarioFailure> failure;
        // The loop ends after the first failing pass. A count of zero runs nothing and the line
        // still succeeds.
        for (long long i = 0; i < repeat.count && !failure; ++i) {
            // $i is written anew from the loop's own counter at the start of each pass, so a body
            // that changes $i does not change how many passes run.
            memory_.kept["i"] = Value(static_cast<std::int32_t>(i));
            failure = run(repeat.body);
            if (failure)
                failure->found += " ($i = " + std::to_string(i) + " in the repeat on line " +
                                  std::to_string(command.line) + ")";
        }
        // Done after a failure too. Without an earlier $i the entry is erased, so the name is
        // unknown again after the repeat instead of holding the last pass.
        if (outer)
            memory_.kept["i"] = *outer;
        else
            memory_.kept.erase("i");
        return failure;
    }

    // Run by runRepeat, which needs the command's line.
    static Outcome perform(const Repeat&) { return std::nullopt; }

    // Opens the inner variant so that a check inside `until` goes through the same perform
    // overloads as a check on a line of its own.
    Outcome check(const AnyCheck& c) {
        return std::visit([this](const auto& action) { return this->perform(action); }, c);
    }

    // The start scene waits for the first line that needs a running game, so that `store` lines at the
    // top are in place when its components start. A `scene` line loads its own scene instead.
    Outcome startSceneIfNeeded(const Command& command) {
        // Once the scene step is behind, this returns at once for each later line, until a restart
        // clears the flag.
        if (sceneStarted_ || std::holds_alternative<StoreValue>(command.action))
            return std::nullopt;
        // An ads line that reports itself as setup may also come before the scene, and leaves the
        // flag unset so the next line is tested again.
        if (const auto* ads = std::get_if<Ads>(&command.action); ads && ads->setsUp())
            return std::nullopt;
        // Set even when nothing is loaded below: a `scene` line or an empty start name also uses
        // up this one chance.
        sceneStarted_ = true;
        // After a restart, the scene chosen there takes the place of the one from the settings.
        const std::string& start = restartScene_ ? *restartScene_ : settings_.startScene;
        if (std::holds_alternative<LoadScene>(command.action) || start.empty()) {
            return std::nullopt;
        }
        return loadScene(start, "the start scene \"" + start + "\" to load");
    }

    // Sound checks read what the mixer started since the scenario (or its run) began.
    void startRecording() {
        // A run without audio passes here quietly; a sound check reports the missing mixer itself.
        // The mark at 0 puts all recorded plays in view. A restart calls this again for the engine
        // it switches to.
        if (AudioSystem* audio = AudioSystem::of(*engine_)) {
            audio->recordPlays(true);
            audio->setPlaysMark(0);
        }
    }

    // `expected` is taken by value so that it can be moved into the Problem, the one place that
    // needs it.
    Outcome loadScene(const std::string& name, std::string expected) {
        std::vector<std::string> errors;
        if (engine_->loadSceneNow(name, &errors)) {
            // Zero means loaded but no frame run yet, which afterLoad() turns into a hint. A
            // failed load leaves the old count.
            framesSinceLoad_ = 0;
            return std::nullopt;
        }
        // The engine may refuse a scene without adding an error, so an empty list gets a general
        // text.
        return Problem{std::move(expected),
                       errors.empty() ? std::string("a failed load") : join(errors, "; ")};
    }

    // One frame; a `key` press is let go once the frame that saw it has begun.
    void step() {
        // The queued keys are released after frame() returns, so this frame runs with them held
        // down and the next one sees them up.
        engine_->frame();
        ++framesSinceLoad_;
        for (const auto& key : keysToRelease_)
            engine_->input().feedKey(key, false, InputSource::Script);
        keysToRelease_.clear();
    }

    // A count of zero or less runs no frame.
    void steps(long long count) {
        for (long long i = 0; i < count; ++i)
            step();
    }

    // Rounds to the nearest whole frame, so a division that lands just under a whole number does
    // not lose one: 0.3 / 0.1 gives 2.9999999999999996, which becomes 3 frames. A time shorter
    // than half a frame becomes 0 frames.
    long long framesFor(double seconds) const {
        return std::llround(seconds / engine_->settings().fixedFrameTime);
    }

    // Reads both sides and checks them; the Problem says what was found when it does not hold. The
    // right side is named with its value when it is not a literal.
    Outcome evaluate(const Check& check) {
        // Cleared first, so the early returns for a side that cannot be read leave it false.
        // `until` uses it to tell a wrong value from an unreadable one.
        lastCheckMismatched_ = false;
        // The right side is read first because its kind is passed on when the left side is read.
        // The scenario:: prefix is needed, as this member function hides the free one of the same
        // name.
        auto wanted = scenario::evaluate(*engine_, memory_, check.right);
        if (auto* problem = std::get_if<Problem>(&wanted))
            return *problem;
        const Value& right = std::get<Value>(wanted);
        auto found = scenario::evaluate(*engine_, memory_, check.left, kindOf(right));
        if (auto* problem = std::get_if<Problem>(&found))
            return *problem;
        const Value& left = std::get<Value>(found);
        const std::string described =
            check.describe() + (check.right.literal() ? std::string() : " (" + describeValue(right) + ")");
        // compare can itself answer with a Problem instead of true or false. Its reason is then
        // put in brackets after the check, and the mismatch flag stays false.
        auto holds = compare(left, check.op, right);
        if (auto* problem = std::get_if<Problem>(&holds))
            return Problem{described + " (" + problem->expected + ")", problem->found};
        if (std::get<bool>(holds))
            return std::nullopt;
        // Reached only when both sides were read and compared, so `found` is simply the left
        // side's value.
        lastCheckMismatched_ = true;
        return Problem{described, describeValue(left)};
    }

    Outcome perform(const Frames& c) {
        steps(c.count);
        return std::nullopt;
    }
    Outcome perform(const Seconds& c) {
        steps(framesFor(c.seconds));
        return std::nullopt;
    }
    // Any check: a value, the log or the sounds; the failure names what was found last.
    Outcome perform(const Until& c) {
        // The time limit becomes a number of frames once, before the loop, so the wait is counted
        // in game frames and not in real time.
        const long long limit = framesFor(c.within);
        // Checked once before any frame, so a condition that already holds passes without moving
        // the game on. With a limit of 0 this is the only check.
        Outcome last = check(c.check);
        // Runs at most `limit` frames with a check after each: a limit of 25 means up to 26
        // checks, the first one included.
        for (long long i = 0; last && i < limit; ++i) {
            step();
            last = check(c.check);
        }
        if (!last)
            return std::nullopt;
        const std::string within = " within " + formatNumber(c.within) + " s";
        // For a value check the expected text is the check itself. If the last try could not read
        // or compare a side, `found` also gets that Problem's expected part in brackets, so the
        // reason is not lost.
        if (const auto* expect = std::get_if<Expect>(&c.check))
            return Problem{expect->check.describe() + within,
                           lastCheckMismatched_ ? last->found : last->found + " (" + last->expected + ")"};
        return Problem{last->expected + within, last->found};
    }
    Outcome perform(const LoadScene& c) { return loadScene(c.name, "the scene \"" + c.name + "\" to load"); }
    Outcome perform(const StoreValue& c) {
        // The value is either a text or a 32-bit integer; std::get would throw for any other
        // alternative.
        if (const auto* text = std::get_if<std::string>(&c.value)) {
            engine_->store().setText(c.key, *text);
        } else {
            engine_->store().setInt(c.key, std::get<std::int32_t>(c.value));
        }
        return std::nullopt;
    }
    Outcome perform(const Button& c) {
        InputLayer& input = engine_->input();
        // The two tests leave out one half each: a press feeds only down, a release only up, and
        // any other action feeds both with no frame between them.
        if (c.action != Button::Action::Release)
            input.feedButton(c.name, true, InputSource::Script);
        if (c.action != Button::Action::Press)
            input.feedButton(c.name, false, InputSource::Script);
        return std::nullopt;
    }
    Outcome perform(const Axis& c) {
        engine_->input().feedAxis(c.name, c.value, InputSource::Script);
        return std::nullopt;
    }
    // Only the down half is fed here; step() feeds the up half. Several `key` lines in a row are
    // all held during the same next frame, and with no frame after them they stay down.
    Outcome perform(const Key& c) {
        engine_->input().feedKey(c.name, true, InputSource::Script);
        keysToRelease_.push_back(c.name);
        return std::nullopt;
    }
    Outcome perform(const Pointer& c) {
        engine_->input().feedPointerButton(0, c.down, InputSource::Script);
        return std::nullopt;
    }
    Outcome perform(const Ads& c) {
        AdPlatform* ads = AdPlatform::of(*engine_);
        // Each of these lines needs the simulated networks, so a run without them fails the line
        // instead of skipping it.
        if (!ads)
            return Problem{"the simulated ad networks", "a run without them"};
        std::string whyNot;
        switch (c.action) {
            case Ads::Action::Deliver:
                ads->deliverPending();
                return std::nullopt;
            case Ads::Action::Fill:
                ads->setFill();
                return std::nullopt;
            case Ads::Action::Fail:
                ads->setFail(c.text);
                return std::nullopt;
            case Ads::Action::Close:
                // Close and reward depend on what is on screen, so the platform may refuse; its
                // reason becomes the `found` part.
                if (!ads->closeShown(&whyNot))
                    return Problem{"an ad on screen to close", whyNot};
                return std::nullopt;
            case Ads::Action::Reward:
                if (!ads->rewardShown(c.amount, c.text, &whyNot))
                    return Problem{"a rewarded ad on screen to pay its reward", whyNot};
                return std::nullopt;
            case Ads::Action::Adapters: {
                AdapterStatusMap adapters;
                for (const auto& [name, ready] : c.adapters)
                    adapters.emplace_back(name,
                                          AdapterStatus{ready ? AdapterState::Ready : AdapterState::NotReady,
                                                        ready ? "Ready" : "Not ready", 0});
                ads->setAdapters(std::move(adapters));
                return std::nullopt;
            }
            case Ads::Action::Secondary:
                // The platform is passed along as well, since a click on a secondary ad goes
                // through it and not through the network.
                return perform(*ads, c.secondary);
        }
        return std::nullopt;
    }
    Outcome perform(AdPlatform& ads, const SecondaryAds& c) {
        SecondaryAdNetwork& network = ads.secondary();
        const std::string_view location = SecondaryAdNetwork::kDefaultLocation;
        std::string whyNot;
        switch (c.what) {
            case SecondaryAds::What::Fill:
                network.setLoadsFill();
                return std::nullopt;
            case SecondaryAds::What::Fail:
                network.setLoadsFail(c.error);
                return std::nullopt;
            case SecondaryAds::What::Start:
                network.setStartResult(c.ok);
                return std::nullopt;
            case SecondaryAds::What::Cache:
                // Caching before the network has initialised fails at this line, so the script
                // learns of it here and not later when nothing can be shown.
                if (!network.isInitialized())
                    return Problem{"a started secondary network to cache an ad", "it has not initialised"};
                c.video ? network.cacheRewardedVideo(location) : network.cacheInterstitial(location);
                return std::nullopt;
            case SecondaryAds::What::Show:
                c.video ? network.showRewardedVideo(location) : network.showInterstitial(location);
                return std::nullopt;
            case SecondaryAds::What::Click:
                if (!ads.clickSecondaryShown(c.click, c.error, &whyNot))
                    return Problem{"a secondary network's ad on screen to click", whyNot};
                return std::nullopt;
        }
        return std::nullopt;
    }
    // The viewer's click lands where a pointer would press: on the banner, on the full-screen ad's
    // body, or on the middle of a native ad's registered part; the platform decides what it hits.
    Outcome perform(const AdsClick& c) {
        AdPlatform* ads = AdPlatform::of(*engine_);
        if (!ads)
            return Problem{"the simulated ad networks", "a run without them"};
        const Vec2 screen = engine_->screenSize();
        Vec2 point;
        std::string wanted;
        switch (c.target) {
            case AdsClick::Target::Banner: {
                // Each case sets `wanted` before it can fail, because the check after the press
                // uses the same text.
                wanted = "a banner on screen to click";
                const auto banners = ads->banners();
                if (banners.empty())
                    return Problem{wanted, "none is shown"};
                // With several banners the first in the list is used. The centre is the corner
                // plus half the size: a corner at (100, 0) and a size of (320, 50) give (260, 25).
                point = banners.front().rect.min + banners.front().rect.size * 0.5f;
                break;
            }
            case AdsClick::Target::FullScreen: {
                wanted = "a full-screen ad on screen to click";
                if (!ads->fullScreenAd())
                    return Problem{wanted, "none is shown"};
                // The body is worked out from the same screen size that is handed to
                // pointerPressed below, so the two must stay the same value.
                const PixelRect body = fullScreenAdLayout(screen).body;
                point = body.min + body.size * 0.5f;
                break;
            }
            case AdsClick::Target::NativePart: {
                // The path is bound to the kept values first, so the messages below show the path
                // that was really looked up.
                auto bound = bindPath(c.path, &memory_);
                if (auto* problem = std::get_if<Problem>(&bound))
                    return *problem;
                const std::string& path = std::get<std::string>(bound);
                wanted = "an object on the screen at " + path + " to click";
                auto found = objectAt(*engine_, path);
                if (auto* why = std::get_if<std::string>(&found))
                    return Problem{wanted, *why};
                // An object can exist and still have nothing to click: it needs a UiRect, a
                // finished layout and an active chain of parents. The pointer would not reach it
                // otherwise.
                const auto* rect = std::get<Entity*>(found)->get<UiRect>();
                if (!rect || !rect->laidOut() || !std::get<Entity*>(found)->activeInHierarchy())
                    return Problem{wanted, "the object is not on the screen"};
                const Vec2 centre = rect->screenRect().centre();
                // The press is measured from the top, so y is turned over: on a screen 600 high, a
                // centre at y = 150 becomes 450.
                point = {centre.x, screen.y - centre.y};  // the UI measures from the bottom-left
                break;
            }
        }
        // What the click landed on is what lay on top there: the full-screen ad covers everything,
        // then the banners, then the canvas.
        const bool fullScreen = ads->fullScreenAd() != nullptr;
        bool onBanner = c.target == AdsClick::Target::Banner;
        for (const ScreenBanner& banner : ads->banners())
            onBanner = onBanner || banner.rect.contains(point);
        const bool landed = ads->pointerPressed(point, screen);
        // The order of the tests follows what covers what. "native ad" is what remains when the
        // click landed but neither a full-screen ad nor a banner was there.
        const std::string result = !landed      ? "landed on no ad"
                                   : fullScreen ? "full-screen ad"
                                   : onBanner   ? "banner"
                                                : "native ad";
        // Kept before the failure test below, so a click on a native part that lands nowhere still
        // leaves a result for the next lines to check.
        memory_.kept[std::string(kAdClickName)] = Value(result);
        // A native ad's part that no ad registered is a result to check ($adClick), not a failure.
        if (!landed && c.target != AdsClick::Target::NativePart)
            return Problem{wanted, "the click did not land on an ad (" + formatValue(Value(point)) + " px)"};
        return std::nullopt;
    }

    Outcome perform(const ExpectSound& c) {
        AudioSystem* audio = AudioSystem::of(*engine_);
        if (!audio)
            return Problem{"the mixer", "a run without audio"};
        // An unknown clip name fails before anything is counted. Otherwise a misspelt name in a
        // check for zero sounds would hold without testing anything.
        if (!audio->clip(c.filter.clip)) {
            std::vector<std::string> names = audio->clipNames();
            return Problem{"a sound clip named " + describeValue(Value(c.filter.clip)),
                           names.empty() ? std::string("no clips") : "the clips: " + join(names)};
        }
        std::vector<std::string> sources;  // of the clip's sounds, for a source that never played it
        long long count = 0;
        for (const AudioSystem::PlayedSound& p : audio->playsSinceMark()) {
            if (p.clip != c.filter.clip)
                continue;
            // Collected before the other filters apply, without duplicates and in the order first
            // heard. A failure can then name where the clip did play.
            if (std::find(sources.begin(), sources.end(), p.source) == sources.end())
                sources.push_back(p.source);
            // A filter that was not given lets any play through. The volume scale is compared
            // within a tolerance, since equal-looking floats may differ in their last digits.
            const bool matches =
                (!c.filter.source || p.source == *c.filter.source) &&
                (!c.filter.oneShot || p.oneShot == *c.filter.oneShot) &&
                (!c.filter.scale || std::fabs(p.volumeScale - *c.filter.scale) <= kTolerance);
            count += matches ? 1 : 0;
        }
        // A mark of 0 covers the whole recording, so the message mentions a mark only when it cuts
        // something off.
        const std::string since = audio->playsMark() > 0 ? " since the mark" : "";
        if (c.mode == ExpectSound::Mode::Count) {
            // Both sides are made into float values, so compare has two numbers and answers with a
            // bool, which std::get relies on.
            if (std::get<bool>(
                    compare(Value(static_cast<float>(count)), c.op, Value(static_cast<float>(c.count)))))
                return std::nullopt;
            return Problem{"the number of sounds " + c.filter.describe() + since + " " +
                               std::string(opText(c.op)) + " " + std::to_string(c.count),
                           std::to_string(count)};
        }
        if (count > 0)
            return std::nullopt;
        return Problem{"a sound " + c.filter.describe() + " played" + since,
                       playedSummary(c.filter.clip, sources)};
    }

    // What was played instead: the clip's own plays by source, or the last sounds of any clip.
    std::string playedSummary(const std::string& clip, const std::vector<std::string>& sources) const {
        // A source in the list means the clip did play, but no play passed all the filters; the
        // hint points at those.
        if (!sources.empty()) {
            std::vector<std::string> quoted;
            quoted.reserve(sources.size());
            for (const auto& s : sources)
                quoted.push_back(describeValue(Value(s)));
            return describeValue(Value(clip)) + " played on " + join(quoted) +
                   " (check its source and how it played)";
        }
        // The caller has already returned when there is no audio system, so the pointer is used
        // without a test.
        const auto plays = AudioSystem::of(*engine_)->playsSinceMark();
        if (plays.empty())
            return "no sound played";
        std::vector<std::string> last;
        // Shows the last eight plays at most: of 11, the loop starts at index 3. The size is
        // tested first because subtracting 8 from a smaller unsigned number would wrap to a huge
        // one.
        for (std::size_t i = plays.size() > 8 ? plays.size() - 8 : 0; i < plays.size(); ++i)
            last.push_back(describeValue(Value(plays[i].clip)) + " on " +
                           describeValue(Value(plays[i].source)));
        // With no sources collected, none of these plays was of the wanted clip, so all of them
        // count as other sounds.
        const std::size_t others = plays.size();
        return std::to_string(others) + (others == 1 ? " other sound: " : " other sounds, the last: ") +
               join(last);
    }

    // The pilot feeds the input layer from the end of each frame on; a run without one gets one.
    Outcome perform(const scenario::Autopilot& c) {
        // The app:: prefix is needed to tell the pilot itself from the scenario command of the
        // same name.
        app::Autopilot::install(*engine_).setEngaged(c.on);
        return std::nullopt;
    }
    Outcome perform(const Call& c) {
        // Kept values are put into the target first, and the component is looked up from the
        // result. The messages below use the name as the line wrote it.
        auto bound = bindKept(c.target, &memory_);
        if (auto* problem = std::get_if<Problem>(&bound))
            return *problem;
        auto target = findTarget(*engine_, std::get<Expression>(bound));
        if (auto* problem = std::get_if<Problem>(&target))
            return *problem;
        Component& component = *std::get<Component*>(target);
        // The first member is taken as the method's name, so the target must have at least one.
        const std::string& name = c.target.members.front().name;
        const ComponentType* type = component.type();
        const MethodInfo* method = type ? type->method(name) : nullptr;
        // Methods with several arguments are searched only when no simple one has the name, so the
        // simple one wins if both lists hold it.
        const MultiArgumentMethodInfo* several = type && !method ? type->multiArgumentMethod(name) : nullptr;
        if (!method && !several) {
            // Both lists are joined for the message, so the reader sees all the names that could
            // have been called.
            std::vector<std::string> names;
            if (type) {
                for (const auto& m : type->methods)
                    names.push_back(m.name);
                for (const auto& m : type->multiArgumentMethods)
                    names.push_back(m.name);
            }
            return Problem{
                "a method " + name + " on " + c.target.name,
                names.empty() ? std::string("no callable methods") : "its methods: " + join(names)};
        }
        const std::string callee = c.target.name + "." + name;
        // The arguments' values now, and how the line wrote them.
        std::vector<Value> arguments;
        // Runs in step with `arguments`: the same index is the same argument. A literal is shown
        // as written, while a formula also gets its value in brackets.
        std::vector<std::string> written;
        arguments.reserve(c.arguments.size());
        written.reserve(c.arguments.size());
        for (const Formula& formula : c.arguments) {
            auto value = scenario::evaluate(*engine_, memory_, formula);
            if (auto* problem = std::get_if<Problem>(&value))
                return *problem;
            arguments.push_back(std::get<Value>(std::move(value)));
            written.push_back(formula.literal()
                                  ? formula.text
                                  : formula.text + " (" + describeValue(arguments.back()) + ")");
        }
        const std::size_t given = arguments.size();
        if (several)
            return callWithSeveral(component, *several, callee, arguments, written);
        // A method without an argument still gets a Value, an empty one, because both forms are
        // called through the same function.
        if (method->argument == ValueKind::None) {
            if (given > 0)
                return Problem{callee + " without an argument", join(written, " ")};
            method->call(component, Value{});
            return std::nullopt;
        }
        // A scene name travels as a text; the method itself reports a scene that is not in the build.
        const std::string wanted =
            method->sceneArgument ? std::string("a scene name (a text)") : kindName(method->argument);
        if (given == 0)
            return Problem{callee + " with " + wanted, "no argument"};
        if (given > 1)
            return Problem{callee + " with " + wanted + " only",
                           std::to_string(given) + " arguments: " + join(written, " ")};
        const Value& argument = arguments.front();
        // Converted before the call, so an argument of the wrong kind fails the line without the
        // method having run.
        const auto converted = convertValue(argument, method->argument);
        if (!converted)
            return Problem{callee + " with " + wanted, describeWithKind(argument)};
        method->call(component, *converted);
        return std::nullopt;
    }

    // Every argument is converted to its kind, as a single one is, before the method runs.
    Outcome callWithSeveral(Component& component, const MultiArgumentMethodInfo& method,
                            const std::string& callee, const std::vector<Value>& arguments,
                            const std::vector<std::string>& written) {
        std::vector<std::string> kinds;
        kinds.reserve(method.arguments.size());
        for (ValueKind kind : method.arguments)
            kinds.emplace_back(kindName(kind));
        // Names all the kinds at once, so a wrong count and a wrong kind share the same expected
        // text.
        const std::string wanted = callee + " with " + join(kinds, " and ");
        const std::size_t given = arguments.size();
        // This test must come first: the loop below uses one index for both the given values and
        // the method's kinds.
        if (given != method.arguments.size())
            return Problem{wanted, given == 0 ? std::string("no argument")
                                   : given == 1
                                       ? "1 argument: " + written.front()
                                       : std::to_string(given) + " arguments: " + join(written, " ")};
        std::vector<Value> values;
        values.reserve(given);
        // The message counts from 1, so index 1 is reported as argument 2.
        for (std::size_t i = 0; i < given; ++i) {
            auto converted = convertValue(arguments[i], method.arguments[i]);
            if (!converted)
                return Problem{wanted,
                               "argument " + std::to_string(i + 1) + " " + describeWithKind(arguments[i])};
            values.push_back(std::move(*converted));
        }
        method.call(component, values);
        return std::nullopt;
    }
    Outcome perform(const Set& c) {
        // The place is resolved first because its kind guides how the value is read. No frame runs
        // between this and the assignment, so the place found is the one written.
        auto place = resolve(*engine_, c.expression, &memory_);
        if (auto* problem = std::get_if<Problem>(&place))
            return *problem;
        auto value = scenario::evaluate(*engine_, memory_, c.value, std::get<Place>(place).kind);
        if (auto* problem = std::get_if<Problem>(&value))
            return *problem;
        return assign(std::get<Place>(place), c.expression, std::get<Value>(value));
    }
    Outcome perform(const Let& c) {
        // Evaluated before the entry is written, so the formula can still read the name's earlier
        // value, and a failure leaves that value as it was.
        auto value = scenario::evaluate(*engine_, memory_, c.formula);
        if (auto* problem = std::get_if<Problem>(&value))
            return *problem;
        memory_.kept[c.name] = std::get<Value>(std::move(value));
        return std::nullopt;
    }
    Outcome perform(const Mark&) {
        // The mark is the number of plays so far, so only later ones are checked: after 12 sounds
        // it is 12, and the next one played is the first in view.
        if (AudioSystem* audio = AudioSystem::of(*engine_))
            audio->setPlaysMark(audio->plays().size());
        return std::nullopt;
    }
    // The old run ends (its store closes) before the fresh one opens the same progress.
    Outcome perform(const Restart& c) {
        // The way to restart is supplied by the caller and may be absent, which fails the line and
        // leaves the current run going.
        if (!settings_.restart)
            return Problem{"a run that can restart", "a run that cannot (no way to start a fresh one)"};
        std::string whyNot;
        Engine* fresh = settings_.restart(*engine_, &whyNot);
        if (!fresh)
            return Problem{"a fresh run on the same progress", whyNot};
        // From here on all lines act on the fresh engine. The kept values are not cleared, so a
        // script can compare what it noted before the restart with what it finds after.
        engine_ = fresh;
        // These keys were pressed on the engine that has ended, so the fresh one must not get
        // their releases.
        keysToRelease_.clear();
        // Puts the run back to waiting for its scene, so `store` lines right after the restart are
        // again in place before the components start.
        sceneStarted_ = false;
        restartScene_ = c.scene.value_or(settings_.startScene);
        startRecording();
        return std::nullopt;
    }
    Outcome perform(const Expect& c) { return evaluate(c.check); }
    Outcome perform(const ExpectLog& c) {
        const Log& log = engine_->log();
        // Counted once here; the modes below differ only in what they make of the number, apart
        // from the order check, which scans the lines itself.
        const int count = log.count(c.text);
        const std::string text = describeValue(Value(c.text));
        switch (c.mode) {
            case ExpectLog::Mode::Contains:
                if (count > 0)
                    return std::nullopt;
                return Problem{"a log line containing " + text,
                               "none in " + std::to_string(log.lines().size()) + " lines"};
            case ExpectLog::Mode::Lacks:
                if (count == 0)
                    return std::nullopt;
                return Problem{
                    "no log line containing " + text,
                    std::to_string(count) + ", the first: " + describeValue(Value(firstLineWith(c.text)))};
            case ExpectLog::Mode::Order:
                return logOrder(c.order);
            // The only mode that leaves the switch, going on to the comparison below.
            case ExpectLog::Mode::Count:
                break;
        }
        auto holds = compare(Value(count), c.op, Value(static_cast<float>(c.count)));
        if (std::get<bool>(holds))
            return std::nullopt;
        return Problem{"the number of log lines containing " + text + " " + std::string(opText(c.op)) + " " +
                           std::to_string(c.count),
                       std::to_string(count)};
    }
    // The line goes into the log, and once to the output: the log's own echo is held back for it.
    Outcome perform(const Print& c) {
        // A formula that cannot be read fails the line before anything is written.
        auto value = scenario::evaluate(*engine_, memory_, c.formula);
        if (auto* problem = std::get_if<Problem>(&value))
            return *problem;
        // Printed for a person to read: long values are kept far longer than in a failure.
        const std::string line =
            c.formula.text + " = " + describeValue(std::get<Value>(value), 50 * kShownLength);
        Log& log = engine_->log();
        // The log's echo setting is put back right after the write, so other log lines are echoed
        // as before. Without an output stream the echo is left alone, and the log's own setting
        // decides what is shown.
        const bool echo = log.echo();
        if (settings_.out)
            log.setEcho(false);
        log.write(line);
        log.setEcho(echo);
        if (settings_.out)
            *settings_.out << line << '\n';
        return std::nullopt;
    }
    Outcome perform(const Screenshot& c) {
        const std::string wanted = "a screenshot written to " + c.file;
        if (!settings_.screenshot)
            return Problem{wanted, "no renderer in this run"};
        // The callback returns an error text, or nothing when it worked, so a value here means
        // failure.
        if (auto error = settings_.screenshot(*engine_, c.file))
            return Problem{wanted, *error};
        // Written only after success, so a later log check can confirm the file was saved.
        engine_->log().write("Screenshot saved to " + c.file);
        return std::nullopt;
    }

    Outcome perform(const ScreenSize& c) {
        engine_->setScreenSize({static_cast<float>(c.width), static_cast<float>(c.height)});
        return std::nullopt;
    }

    // A UI button pressed as the pointer would press it, at once, between frames.
    Outcome perform(const Click& c) {
        auto bound = bindPath(c.path, &memory_);
        if (auto* problem = std::get_if<Problem>(&bound))
            return *problem;
        const std::string& path = std::get<std::string>(bound);
        const std::string wanted = "an interactable UI button at " + path;
        auto found = objectAt(*engine_, path);
        // The hint about the first frame is added here and for a refused click, since both can
        // come from components that have not started yet.
        if (auto* why = std::get_if<std::string>(&found))
            return Problem{wanted, *why + afterLoad()};
        Entity* entity = std::get<Entity*>(found);
        // The eyrie:: prefix picks the engine's component; plain Button in this class is the
        // scenario command.
        auto* button = entity->get<eyrie::Button>();
        if (!button)
            return Problem{wanted, "the object has no Button"};
        UiSystem* ui = UiSystem::of(*engine_);
        if (!ui)
            return Problem{wanted, "no UI system in this run"};
        std::string whyNot;
        // The UI system decides whether the button can be pressed and gives the reason if not, so
        // the rules for a click are not repeated here.
        if (!ui->click(*button, &whyNot))
            return Problem{wanted, whyNot + afterLoad()};
        return std::nullopt;
    }

    // A scene's components start in its first frame, and many show their panels and buttons there.
    std::string afterLoad() const {
        // Only exactly 0 gives the hint: -1 means this scenario loaded no scene, and a higher
        // number means a frame has already run.
        return framesSinceLoad_ == 0
                   ? " (no frame has run since the scene loaded, so its components have not "
                     "started: run frames 1 first)"
                   : std::string();
    }
    // An immediate-mode button pressed by its caption: the next frame's GUI pass sees the press.
    Outcome perform(const GuiPress& c) {
        GuiSystem* gui = GuiSystem::of(*engine_);
        const std::string wanted =
            "an immediate-mode button " + describeValue(Value(c.caption)) + " in the next GUI pass";
        if (!gui)
            return Problem{wanted, "no immediate-mode GUI in this run"};
        // The press is only a request until a GUI pass runs, so this line costs one frame, unlike
        // a UI click. The result must be read after step().
        gui->pressByCaption(c.caption);
        step();
        if (gui->lastScriptedPress() == GuiSystem::ScriptedPress::Pressed)
            return std::nullopt;
        std::vector<std::string> captions;
        // Lists the buttons of the pass that has just run, so the message shows which captions
        // could have been pressed.
        for (const GuiButton& b : gui->lastPass())
            captions.push_back(describeValue(Value(b.caption)));
        return Problem{wanted, captions.empty() ? std::string("no buttons were drawn")
                                                : "the buttons " + join(captions)};
    }

    // Each text on a line after the line of the text before it.
    Outcome logOrder(const std::vector<std::string>& texts) const {
        const auto& lines = engine_->log().lines();
        std::vector<std::string> quoted;
        quoted.reserve(texts.size());
        for (const auto& text : texts)
            quoted.push_back(describeValue(Value(text)));
        const std::string wanted = "log lines containing " + join(quoted) + " in that order";
        // Moves only forward and is shared by all the texts, so each search starts where the last
        // one ended. An empty list of texts holds at once.
        std::size_t at = 0;
        std::vector<std::string> seen;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            while (at < lines.size() && lines[at].find(texts[i]) == std::string::npos)
                ++at;
            if (at < lines.size()) {
                // Remembered for the message, with lines counted from 1.
                seen.push_back(quoted[i] + " on line " + std::to_string(at + 1));
                // Steps past the matched line, so one line cannot serve two texts. For the texts
                // "a" and "b", a single line "a b" matches "a" only, and "b" must come on a later
                // line.
                ++at;
                continue;
            }
            // Counts over the whole log to tell two failures apart: the text was never logged, or
            // it was logged only before the point reached.
            const int anywhere = engine_->log().count(texts[i]);
            std::string found = seen.empty() ? std::string() : join(seen) + ", then ";
            found += anywhere == 0
                         ? "no line containing " + quoted[i]
                         : "no " + quoted[i] + " after that (" + std::to_string(anywhere) +
                               " before, the first: " + describeValue(Value(firstLineWith(texts[i]))) + ")";
            return Problem{wanted, found};
        }
        return std::nullopt;
    }

    // Gives an empty text when no line matches; the callers ask only after the log's count was not
    // zero.
    std::string firstLineWith(const std::string& text) const {
        for (const auto& line : engine_->log().lines()) {
            if (line.find(text) != std::string::npos)
                return line;
        }
        return {};
    }

    // Not owned. A restart points it to the fresh engine, so code here should go through it each
    // time and not hold on to anything from the old one.
    Engine* engine_;
    const ScenarioSettings& settings_;
    // Shared by all lines and repeat passes, and carried over a restart.
    Memory memory_;
    // Empty until the first restart; from then on it decides which scene starts.
    std::optional<std::string> restartScene_;
    bool lastCheckMismatched_ = false;  // the last check was read but did not hold
    long long framesSinceLoad_ = -1;    // -1: no scene was loaded by this scenario
    bool sceneStarted_ = false;
    // Keys fed down since the last frame, in the order pressed; step() empties the list.
    std::vector<std::string> keysToRelease_;
};

}  // namespace

// The whole script is parsed before anything runs, so a mistake on the last line is reported
// without a single frame having passed. Parse errors are turned into the same ScenarioFailure as a
// failed line, so the caller handles one type. An empty result means that all the lines held.
std::optional<ScenarioFailure> runScenario(Engine& engine, std::string_view script,
                                           const ScenarioSettings& settings) {
    auto parsed = parseScript(script);
    if (auto* failure = std::get_if<ParseFailure>(&parsed)) {
        return ScenarioFailure{failure->line, failure->text, failure->problem.expected,
                               failure->problem.found};
    }
    ScenarioRun run(engine, settings);
    return run.run(std::get<std::vector<Command>>(parsed));
}

}  // namespace eyrie::app
