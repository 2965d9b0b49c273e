/*
 * Plays a scenario script against an engine, one command after another, and stops at the first
 * line that does not hold. The script is parsed as a whole, then each command goes through a
 * visitor to the `perform` overload for its type. An overload returns an empty outcome when the
 * line held, or a Problem whose expected and found texts are joined to the line's number and text.
 * Expressions are read and written through the scenario helpers `resolve`, `compare` and `assign`,
 * while input, ads, UI and log lines talk to the engine's systems directly. Frames advance through
 * `step()`, which also lets go of the keys pressed since the frame before.
 */
#include "app/scenario.h"
#include "app/autopilot.h"
#include "app/text.h"

#include <cmath>
#include <ostream>

#include "app/scenario_expression.h"
#include "app/scenario_script.h"
#include "engine/ads.h"
#include "engine/gui.h"
#include "engine/ui.h"

namespace eyrie::app {

using namespace scenario;

// The expected and found texts go in as they stand after those two words, so a Problem's texts
// have to be phrases that read on from them, such as "a divisor other than 0".
std::string ScenarioFailure::describe() const {
    return "line " + std::to_string(line) + ": \"" + text + "\": expected " + expected + ", found " + found;
}

namespace {

using Outcome = std::optional<Problem>;  // empty: the line held

// Made for one script: `sceneStarted_` is not reset, so a second `run` on the same object would
// not load the start scene again. The engine and the settings are held by reference and must
// outlive it.
class ScenarioRun {
  public:
    ScenarioRun(Engine& engine, const ScenarioSettings& settings) : engine_(engine), settings_(settings) {}

    // Commands after a failed one are not performed, and what the earlier ones did stays in the
    // engine. An empty list holds at once, without loading the start scene.
    std::optional<ScenarioFailure> run(const std::vector<Command>& commands) {
        for (const Command& command : commands) {
            // A start scene that fails to load is reported on the line that first needed it, as
            // the setting has no line of its own.
            if (auto problem = startSceneIfNeeded(command)) {
                return ScenarioFailure{command.line, command.text, problem->expected, problem->found};
            }
            // The overload is chosen at compile time for each type the action can hold, so a new
            // command type does not compile until it has a `perform`.
            if (auto problem =
                    std::visit([this](const auto& action) { return perform(action); }, command.action)) {
                return ScenarioFailure{command.line, command.text, problem->expected, problem->found};
            }
        }
        return std::nullopt;
    }

  private:
    // The start scene waits for the first line that needs a running game, so that `store` lines at the
    // top are in place when its components start. A `scene` line loads its own scene instead.
    Outcome startSceneIfNeeded(const Command& command) {
        // Store lines return here without setting the flag, so a script may open with several of
        // them and the start scene still waits.
        if (sceneStarted_ || std::holds_alternative<StoreValue>(command.action))
            return std::nullopt;
        // Ads lines that set things up leave the start scene waiting too; other ads lines count as
        // needing the game.
        if (const auto* ads = std::get_if<Ads>(&command.action); ads && ads->setsUp())
            return std::nullopt;
        // Set before the load is tried, and also when there is nothing to load, so the decision is
        // made once for the run.
        sceneStarted_ = true;
        // Without a start scene in the settings the script plays in whatever the engine holds
        // already.
        if (std::holds_alternative<LoadScene>(command.action) || settings_.startScene.empty()) {
            return std::nullopt;
        }
        return loadScene(settings_.startScene, "the start scene \"" + settings_.startScene + "\" to load");
    }

    Outcome loadScene(const std::string& name, std::string expected) {
        std::vector<std::string> errors;
        // The errors are gathered for the failure message alone; the return value decides whether
        // the line held.
        if (engine_.loadSceneNow(name, &errors))
            return std::nullopt;
        return Problem{std::move(expected),
                       errors.empty() ? std::string("a failed load") : join(errors, "; ")};
    }

    // One frame; a `key` press is let go once the frame that saw it has begun.
    void step() {
        // The frame has to run before the releases are fed, or it could miss the press. Clearing
        // the list afterwards makes each press end once; a key stays down until some later line
        // steps a frame.
        engine_.frame();
        for (const auto& key : keysToRelease_)
            engine_.input().feedKey(key, false, InputSource::Script);
        keysToRelease_.clear();
    }

    void steps(long long count) {
        for (long long i = 0; i < count; ++i)
            step();
    }

    // Rounds to the nearest whole frame: with a frame time of 0.02, 0.5 s gives 25 frames and
    // 0.005 s gives 0. The frame time must not be 0.
    long long framesFor(double seconds) const {
        return std::llround(seconds / engine_.settings().fixedFrameTime);
    }

    // Reads the expression and checks it; the Problem says what was found when it does not hold.
    Outcome evaluate(const Check& check) {
        // Resolved anew on each call, so a check repeated by `until` can find an object that was
        // not there a frame earlier.
        auto place = resolve(engine_, check.expression);
        if (auto* problem = std::get_if<Problem>(&place))
            return *problem;
        // The kind of the value compared with is passed on because an absent store key has no kind
        // of its own: it reads as an empty text or as 0 to suit.
        const Value found = std::get<Place>(place).get(kindOf(check.value));
        auto holds = compare(found, check.op, check.value);
        if (auto* problem = std::get_if<Problem>(&holds)) {
            // The reason goes in brackets after the check's own text. The `until` line relies on
            // this to tell a comparison that could not be made from a value that did not match.
            return Problem{check.describe() + " (" + problem->expected + ")", problem->found};
        }
        if (std::get<bool>(holds))
            return std::nullopt;
        return Problem{check.describe(), describeValue(found)};
    }

    Outcome perform(const Frames& c) {
        steps(c.count);
        return std::nullopt;
    }
    Outcome perform(const Seconds& c) {
        steps(framesFor(c.seconds));
        return std::nullopt;
    }
    // The check is tried before the first frame, so one that holds already costs no time. A limit
    // of 25 frames means up to 25 steps and 26 checks. Problems such as a missing object count as
    // "not yet" while waiting; only the last one is reported.
    Outcome perform(const Until& c) {
        const long long limit = framesFor(c.within);
        Outcome last = evaluate(c.check);
        for (long long i = 0; last && i < limit; ++i) {
            step();
            last = evaluate(c.check);
        }
        if (!last)
            return std::nullopt;
        // If the last Problem expected just the check itself, its found value says enough.
        // Otherwise the reason, for instance a missing object, is added in brackets so that it is
        // not lost behind the time limit.
        return Problem{
            c.check.describe() + " within " + formatNumber(c.within) + " s",
            last->expected == c.check.describe() ? last->found : last->found + " (" + last->expected + ")"};
    }
    Outcome perform(const LoadScene& c) { return loadScene(c.name, "the scene \"" + c.name + "\" to load"); }
    // A value that is not a text must be a 32-bit whole number, or `std::get` throws.
    Outcome perform(const StoreValue& c) {
        if (const auto* text = std::get_if<std::string>(&c.value)) {
            engine_.store().setText(c.key, *text);
        } else {
            engine_.store().setInt(c.key, std::get<std::int32_t>(c.value));
        }
        return std::nullopt;
    }
    Outcome perform(const Button& c) {
        InputLayer& input = engine_.input();
        // Press feeds only the down state and Release only the up state. Any other action feeds
        // both, down first, with no frame between them.
        if (c.action != Button::Action::Release)
            input.feedButton(c.name, true, InputSource::Script);
        if (c.action != Button::Action::Press)
            input.feedButton(c.name, false, InputSource::Script);
        return std::nullopt;
    }
    Outcome perform(const Axis& c) {
        engine_.input().feedAxis(c.name, c.value, InputSource::Script);
        return std::nullopt;
    }
    Outcome perform(const Key& c) {
        engine_.input().feedKey(c.name, true, InputSource::Script);
        // Remembered for `step()`, which feeds the release after the next frame.
        keysToRelease_.push_back(c.name);
        return std::nullopt;
    }
    Outcome perform(const Pointer& c) {
        engine_.input().feedPointerButton(0, c.down, InputSource::Script);
        return std::nullopt;
    }
    Outcome perform(const Ads& c) {
        // The platform is looked up before the action is examined, so even lines that only set up
        // later answers fail in a run without it.
        AdPlatform* ads = AdPlatform::of(engine_);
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
                if (!ads->closeShown(&whyNot))
                    return Problem{"an ad on screen to close", whyNot};
                return std::nullopt;
            case Ads::Action::Reward:
                if (!ads->rewardShown(c.amount, c.text, &whyNot))
                    return Problem{"a rewarded ad on screen to pay its reward", whyNot};
                return std::nullopt;
            case Ads::Action::Adapters: {
                // The script gives just a name and ready or not; the rest of each status is filled
                // in here.
                AdapterStatusMap adapters;
                for (const auto& [name, ready] : c.adapters)
                    adapters.emplace_back(name,
                                          AdapterStatus{ready ? AdapterState::Ready : AdapterState::NotReady,
                                                        ready ? "Ready" : "Not ready", 0});
                ads->setAdapters(std::move(adapters));
                return std::nullopt;
            }
            case Ads::Action::Secondary:
                return perform(*ads, c.secondary);
        }
        return std::nullopt;
    }
    // Cache and show use the network's one default location. Caching demands an initialised
    // network, while a show is passed on as it is and the line holds whatever comes of it. A click
    // is asked of the platform, which can refuse and say why.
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
    // The pilot feeds the input layer from the end of each frame on; a run without one gets one.
    Outcome perform(const scenario::Autopilot& c) {
        // Both namespaces have an `Autopilot`, and with the using directive above the bare name
        // would be ambiguous: `scenario::Autopilot` is the script line, `app::Autopilot` the pilot
        // itself.
        app::Autopilot::install(engine_).setEngaged(c.on);
        return std::nullopt;
    }
    // Finds the component, then the method by name in its registered type, then checks the
    // argument against the one the method declares. The method is called only when all three fit.
    Outcome perform(const Call& c) {
        auto target = findTarget(engine_, c.target);
        if (auto* problem = std::get_if<Problem>(&target))
            return *problem;
        Component& component = *std::get<Component*>(target);
        // The method name travels as the expression's first member, so the target must have at
        // least one.
        const std::string& name = c.target.members.front().name;
        const ComponentType* type = component.type();
        const MethodInfo* method = type ? type->method(name) : nullptr;
        if (!method) {
            std::vector<std::string> names;
            if (type) {
                for (const auto& m : type->methods)
                    names.push_back(m.name);
            }
            return Problem{
                "a method " + name + " on " + c.target.name,
                names.empty() ? std::string("no callable methods") : "its methods: " + join(names)};
        }
        const std::string callee = c.target.name + "." + name;
        if (method->argument == ValueKind::None) {
            if (c.argument)
                return Problem{callee + " without an argument", c.argumentText};
            method->call(component, Value{});
            return std::nullopt;
        }
        // A scene name travels as a text; the method itself reports a scene that is not in the build.
        const std::string wanted =
            method->sceneArgument ? std::string("a scene name (a text)") : kindName(method->argument);
        if (!c.argument)
            return Problem{callee + " with " + wanted, "no argument"};
        // Converted before the call so that the method receives the kind it declares; a value that
        // cannot be converted fails the line and nothing is called.
        const auto converted = convertValue(*c.argument, method->argument);
        if (!converted) {
            return Problem{callee + " with " + wanted,
                           describeValue(*c.argument) + " (" + kindName(kindOf(*c.argument)) + ")"};
        }
        method->call(component, *converted);
        return std::nullopt;
    }
    Outcome perform(const Set& c) {
        auto place = resolve(engine_, c.expression);
        if (auto* problem = std::get_if<Problem>(&place))
            return *problem;
        // Read-only places and values of the wrong kind are turned down by `assign`, which words
        // the Problem.
        return assign(std::get<Place>(place), c.expression, c.value);
    }
    Outcome perform(const Expect& c) { return evaluate(c.check); }
    Outcome perform(const ExpectLog& c) {
        const Log& log = engine_.log();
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
            case ExpectLog::Mode::Count:
                break;
        }
        // A whole number and a float compare as numbers, so the result holds a bool as long as the
        // operator is not `contains` or `lacks`; with those `std::get<bool>` would throw.
        auto holds = compare(Value(count), c.op, Value(static_cast<float>(c.count)));
        if (std::get<bool>(holds))
            return std::nullopt;
        return Problem{"the number of log lines containing " + text + " " + std::string(opText(c.op)) + " " +
                           std::to_string(c.count),
                       std::to_string(count)};
    }
    Outcome perform(const Print& c) {
        auto place = resolve(engine_, c.expression);
        if (auto* problem = std::get_if<Problem>(&place))
            return *problem;
        const std::string line =
            c.expression.text + " = " + describeValue(std::get<Place>(place).get(ValueKind::None));
        // Goes to the same log that the log checks search, and to the output stream as well if the
        // settings name one.
        engine_.log().write(line);
        if (settings_.out)
            *settings_.out << line << '\n';
        return std::nullopt;
    }
    Outcome perform(const Screenshot& c) {
        const std::string wanted = "a screenshot written to " + c.file;
        if (!settings_.screenshot)
            return Problem{wanted, "no renderer in this run"};
        // The callback returns an error text on failure and nothing on success, so a value here
        // means the file was not written.
        if (auto error = settings_.screenshot(engine_, c.file))
            return Problem{wanted, *error};
        engine_.log().write("Screenshot saved to " + c.file);
        return std::nullopt;
    }

    Outcome perform(const ScreenSize& c) {
        engine_.setScreenSize({static_cast<float>(c.width), static_cast<float>(c.height)});
        return std::nullopt;
    }

    // A UI button pressed as the pointer would press it, at once, between frames.
    Outcome perform(const Click& c) {
        // The checks go from the object to its Button, to the UI system and to the click itself.
        // They share one expected text, and the found part tells which of them failed.
        const std::string wanted = "an interactable UI button at " + c.path;
        Entity* entity = engine_.findByPath(c.path);
        if (!entity)
            return Problem{wanted, "no object at that path"};
        // Qualified because the bare name would mean the script's own Button command.
        auto* button = entity->get<eyrie::Button>();
        if (!button)
            return Problem{wanted, "the object has no Button"};
        UiSystem* ui = UiSystem::of(engine_);
        if (!ui)
            return Problem{wanted, "no UI system in this run"};
        std::string whyNot;
        if (!ui->click(*button, &whyNot))
            return Problem{wanted, whyNot};
        return std::nullopt;
    }
    // An immediate-mode button pressed by its caption: the next frame's GUI pass sees the press.
    Outcome perform(const GuiPress& c) {
        GuiSystem* gui = GuiSystem::of(engine_);
        const std::string wanted =
            "an immediate-mode button " + describeValue(Value(c.caption)) + " in the next GUI pass";
        if (!gui)
            return Problem{wanted, "no immediate-mode GUI in this run"};
        // The press is registered before the frame whose GUI pass is to see it, and the result is
        // read after that frame. The line therefore uses up one frame and also lets go of pending
        // keys.
        gui->pressByCaption(c.caption);
        step();
        if (gui->lastScriptedPress() == GuiSystem::ScriptedPress::Pressed)
            return std::nullopt;
        // On failure the captions drawn in that pass are listed, so a misspelt caption shows at
        // once.
        std::vector<std::string> captions;
        for (const GuiButton& b : gui->lastPass())
            captions.push_back(describeValue(Value(b.caption)));
        return Problem{wanted, captions.empty() ? std::string("no buttons were drawn")
                                                : "the buttons " + join(captions)};
    }

    // A plain, case-sensitive search. It gives an empty string when no line matches, but its
    // caller asks only after the count was above 0.
    std::string firstLineWith(const std::string& text) const {
        for (const auto& line : engine_.log().lines()) {
            if (line.find(text) != std::string::npos)
                return line;
        }
        return {};
    }

    Engine& engine_;
    const ScenarioSettings& settings_;
    bool sceneStarted_ = false;
    std::vector<std::string> keysToRelease_;
};

}  // namespace

// Parsing comes first and covers the whole script, so a line that cannot be read fails before any
// command has touched the engine.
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
