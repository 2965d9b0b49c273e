/*
 * Turns a parsed animation document into clips, hands the good ones to the engine's
 * AnimationSystem and later checks them against the registered types. Both loaders end in the same
 * two steps: a LibraryReader walks the clips with their curves, keys and events, and addClips
 * stores what it returns. Reading goes on after a problem, so one run can report several; a clip
 * that raised the problem count is dropped and its neighbours stay. Component, field and method
 * names wait for checkAnimationLibrary, so clips carry the document positions of those names.
 * Transform curves are the exception and are checked while reading.
 */
#include "engine/animation/clip_library.h"

#include <algorithm>
#include <map>

#include "engine/animation/animation_system.h"
#include "engine/animation/clip_player.h"
#include "engine/content/content_library.h"

namespace eyrie {

namespace {

using content::inQuotes;

// Starts with a comma because it is appended straight to an "expected ..." message, which then
// ends with a description of the value that stood there.
std::string found(const json::Value& v) {
    return ", found " + json::describe(v);
}

// Joins names for a message: {"time", "method"} gives "time, method". The separator goes in front
// of a name once something is already in the text.
std::string keyList(std::initializer_list<std::string_view> keys) {
    std::string out;
    for (std::string_view k : keys)
        out += (out.empty() ? "" : ", ") + std::string(k);
    return out;
}

// Reads one file's clips, collecting every problem with its place.
class LibraryReader {
  public:
    LibraryReader(const std::string& file, std::vector<ContentProblem>& problems)
        : file_(file), problems_(problems) {}

    std::vector<AnimationClip> read(const json::Value& document);

  private:
    // The reader's problems all pass through here, so count_ rises with each one. readClip and
    // readLength compare it with an earlier value to learn whether something went wrong in
    // between.
    void report(json::Position at, const std::string& where, std::string message) {
        problems_.push_back(ContentProblem{file_, at, where, std::move(message)});
        ++count_;
    }
    void report(const json::Value& v, const std::string& where, std::string message) {
        report(v.position(), where, std::move(message));
    }
    void checkKeys(const json::Value& v, std::initializer_list<std::string_view> keys, const char* what,
                   const std::string& where);
    const std::string* text(const json::Value& object, const char* key, const std::string& where,
                            bool required, const char* what);

    bool readClip(const json::Value& v, const std::string& where, AnimationClip& clip);
    void readCurve(const json::Value& v, const std::string& where, AnimationCurve& curve);
    bool readKey(const json::Value& v, const std::string& where, int& width, Keyframe& key);
    void readEvent(const json::Value& v, const std::string& where, ClipEvent& event);
    void readLength(const json::Value& clipValue, const std::string& where, AnimationClip& clip,
                    std::size_t before);

    // Both are held by reference, so the file name and the problem list must outlive the reader.
    const std::string& file_;
    std::vector<ContentProblem>& problems_;
    std::size_t count_ = 0;  // problems this reader found
};

// The callers have made sure that v is an object. An unknown key is a problem like the others, so
// a misspelt optional key such as "warp" gets its clip dropped instead of being ignored. At the
// top of the document `where` is empty and the key is reported without a leading dot; the clips
// below are still read.
void LibraryReader::checkKeys(const json::Value& v, std::initializer_list<std::string_view> keys,
                              const char* what, const std::string& where) {
    for (const json::Member& m : v.members()) {
        if (std::find(keys.begin(), keys.end(), std::string_view(m.key)) == keys.end())
            report(m.keyPosition, where.empty() ? m.key : where + "." + m.key,
                   "unknown key " + inQuotes(m.key) + " (" + what + " has " + keyList(keys) + ")");
    }
}

// Null means there is no usable text, whether or not that is a problem: a missing optional key is
// silent, a missing required one is reported at the enclosing object. An empty text is refused
// only when required, so an empty "path" passes and stands for the root entity. The pointer leads
// into the document and must not be kept longer than it.
const std::string* LibraryReader::text(const json::Value& object, const char* key, const std::string& where,
                                       bool required, const char* what) {
    const json::Value* v = object.find(key);
    const std::string at = where + "." + key;
    if (!v) {
        if (required)
            report(object, where, std::string("expected a \"") + key + "\" (" + what + ")");
        return nullptr;
    }
    if (!v->isString() || (required && v->asString().empty())) {
        report(*v, at, std::string("expected ") + what + found(*v));
        return nullptr;
    }
    return &v->asString();
}

std::vector<AnimationClip> LibraryReader::read(const json::Value& document) {
    std::vector<AnimationClip> clips;
    const json::Value* list = document.find("clips");
    // Without a list there is nothing to walk, so this one problem ends the reading with no clips.
    // It is placed at the "clips" value if there is one, otherwise at the whole document.
    if (!document.isObject() || !list || !list->isArray()) {
        report(list ? *list : document, list ? "clips" : "",
               "expected {\"clips\": [...]}" + found(list ? *list : document));
        return clips;
    }
    checkKeys(document, {"clips"}, "the clip library", "");
    std::map<std::string, json::Position, std::less<>> names;
    for (std::size_t i = 0; i < list->items().size(); ++i) {
        const json::Value& v = list->items()[i];
        const std::string where = "clips[" + std::to_string(i) + "]";
        AnimationClip clip;
        clip.file = file_;
        // A dropped clip does not claim its name: `names` is filled only after a clip was read
        // without a problem, so a later good clip of the same name is accepted.
        if (!readClip(v, where, clip))
            continue;
        // find cannot give null here, since readClip succeeds only when a non-empty name was read.
        const json::Value& name = *v.find("name");
        // The first good clip of a name wins. emplace leaves the existing entry untouched, so `it`
        // gives the first position for the message, and a third clip of that name points there
        // too.
        if (auto [it, added] = names.emplace(clip.name, name.position()); !added) {
            report(
                name, where + ".name",
                "clip " + inQuotes(clip.name) + " is already defined at " + json::formatPosition(it->second));
            continue;
        }
        clips.push_back(std::move(clip));
    }
    return clips;
}

// Fills the clip as far as it can and returns true only if nothing was reported meanwhile. A
// half-filled clip can come out of here, but only together with false.
bool LibraryReader::readClip(const json::Value& v, const std::string& where, AnimationClip& clip) {
    if (!v.isObject()) {
        report(v, where, "expected a clip {\"name\": ..., \"curves\": [...]}" + found(v));
        return false;
    }
    const std::size_t before = count_;
    checkKeys(v, {"name", "length", "wrap", "curves", "events"}, "a clip", where);
    if (const std::string* name = text(v, "name", where, true, "a clip name (a non-empty text)"))
        clip.name = *name;
    // "once" sets nothing: like an absent key, it leaves the wrap mode the clip was created with.
    if (const std::string* wrap = text(v, "wrap", where, false, "\"once\", \"loop\" or \"clamp\"")) {
        if (*wrap == "loop")
            clip.wrap = ClipWrap::Loop;
        else if (*wrap == "clamp")
            clip.wrap = ClipWrap::Clamp;
        else if (*wrap != "once")
            report(*v.find("wrap"), where + ".wrap",
                   "expected \"once\", \"loop\" or \"clamp\"" + found(*v.find("wrap")));
    }
    // Reads an optional list into `out`, making one element per item even where reading that item
    // fails. Element i of `out` thus belongs to item i of the document, which readLength relies on
    // to find an event's place.
    auto list = [&](const char* key, auto readOne, auto& out) {
        const json::Value* items = v.find(key);
        if (!items)
            return;
        if (!items->isArray()) {
            report(*items, where + "." + key, std::string("expected a list of ") + key + found(*items));
            return;
        }
        out.resize(items->items().size());
        for (std::size_t i = 0; i < out.size(); ++i)
            readOne(items->items()[i], where + "." + key + "[" + std::to_string(i) + "]", out[i]);
    };
    list(
        "curves",
        [&](const json::Value& c, const std::string& at, AnimationCurve& curve) { readCurve(c, at, curve); },
        clip.curves);
    list(
        "events",
        [&](const json::Value& e, const std::string& at, ClipEvent& event) { readEvent(e, at, event); },
        clip.events);
    readLength(v, where, clip, before);
    // Must come after readLength, which matches events to the document by index; sorted earlier, a
    // late event could be reported at another event's place. The stable sort keeps events of equal
    // time in file order.
    std::stable_sort(clip.events.begin(), clip.events.end(),
                     [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
    return count_ == before;
}

void LibraryReader::readLength(const json::Value& v, const std::string& where, AnimationClip& clip,
                               std::size_t before) {
    double last = 0;
    for (const AnimationCurve& c : clip.curves) {
        // A curve that could not be read may have no keys. The last key is also the latest one,
        // because readCurve refuses keys that go back in time.
        if (!c.keys.empty())
            last = std::max(last, static_cast<double>(c.keys.back().time));
    }
    const json::Value* length = v.find("length");
    // With an unusable length there is no range to hold the events against, so their check is
    // skipped too.
    if (length && (!length->isNumber() || length->asNumber() <= 0)) {
        report(*length, where + ".length", "expected a length in seconds above 0" + found(*length));
        return;
    }
    clip.length = length ? length->asNumber() : last;
    if (!length && clip.length <= 0 && count_ == before) {  // not when a curve's keys could not be read
        report(v, where, "expected a \"length\" (no key of the clip is after time 0)");
        return;
    }
    // May be null, but then clip.events is empty and the loop does not run.
    const json::Value* events = v.find("events");
    for (std::size_t i = 0; i < clip.events.size(); ++i) {
        if (clip.events[i].time > clip.length) {
            const json::Value& e = events->items()[i];
            report(*e.find("time"), where + ".events[" + std::to_string(i) + "].time",
                   "expected a time within the clip's length of " + formatNumber(clip.length) +
                       found(*e.find("time")));
        }
    }
}

// The parts are read independently, so a wrong component name does not hide a wrong key list. Only
// the keys stop at their first problem.
void LibraryReader::readCurve(const json::Value& v, const std::string& where, AnimationCurve& curve) {
    if (!v.isObject()) {
        report(
            v, where,
            "expected a curve {\"path\", \"component\", \"field\", \"keys\", \"interpolation\"}" + found(v));
        return;
    }
    checkKeys(v, {"path", "component", "field", "keys", "interpolation"}, "a curve", where);
    if (const std::string* path = text(v, "path", where, false, "a path to a descendant (a text)"))
        curve.path = *path;
    if (const std::string* component = text(v, "component", where, true, "a component type name")) {
        curve.component = *component;
        // Kept because checkCurve receives the clip but not the document, and still has to say
        // where the name stood. fieldAt serves the same purpose.
        curve.componentAt = {v.find("component")->position(), where + ".component"};
    }
    if (const std::string* field = text(v, "field", where, true, "a field name")) {
        curve.field = *field;
        curve.fieldAt = {v.find("field")->position(), where + ".field"};
    }
    if (const std::string* interpolation =
            text(v, "interpolation", where, false, "\"linear\", \"smooth\" or \"step\"")) {
        if (*interpolation == "smooth")
            curve.interpolation = Interpolation::Smooth;
        else if (*interpolation == "step")
            curve.interpolation = Interpolation::Step;
        else if (*interpolation != "linear")
            report(*v.find("interpolation"), where + ".interpolation",
                   "expected \"linear\", \"smooth\" or \"step\"" + found(*v.find("interpolation")));
    }
    const json::Value* keys = v.find("keys");
    if (!keys || !keys->isArray() || keys->items().empty()) {
        report(keys ? *keys : v, keys ? where + ".keys" : where,
               "expected \"keys\": a non-empty list of [time, value...]" +
                   (keys ? found(*keys) : std::string()));
        return;
    }
    // 0 means not known yet; the first accepted key sets it.
    int width = 0;
    for (std::size_t i = 0; i < keys->items().size(); ++i) {
        const std::string at = where + ".keys[" + std::to_string(i) + "]";
        Keyframe key;
        // One bad key ends the curve. The Transform check below is then passed over as well, so a
        // half-read curve adds no follow-up problem about its width.
        if (!readKey(keys->items()[i], at, width, key))
            return;
        // Equal times pass, so a curve may hold two keys at 1 s; only a step back, such as 1 and
        // then 0.5, is refused.
        if (!curve.keys.empty() && key.time < curve.keys.back().time) {
            report(keys->items()[i], at,
                   "expected a time of at least " + formatNumber(curve.keys.back().time) +
                       " (keys are in time order), found " + formatNumber(key.time));
            return;
        }
        curve.keys.push_back(key);
    }
    curve.width = width;
    // The Transform channels are known without the type registry, so these curves are settled here
    // and checkCurve passes them over. A missing field was already reported, hence the test for an
    // empty one. A key such as [0.5, 1, 2, 3] fits: time 0.5 and a value of three numbers.
    if (curve.component == kTransformComponent && !curve.field.empty()) {
        if (animation::transformChannel(curve.field) == animation::TransformChannel::None)
            report(*v.find("field"), where + ".field",
                   "expected a Transform field (position, euler or scale), found " + inQuotes(curve.field));
        else if (width != 3)
            report(*keys, where + ".keys",
                   "expected keys of 3 numbers after the time (Transform." + curve.field + " is a Vec3)");
    }
}

// `width` goes in and out: 0 before the first key, then the number of values later keys must have.
// After [0, 5] has set it to 1, the key [1, 5, 6] is reported as having 2. A refused key leaves it
// unchanged.
bool LibraryReader::readKey(const json::Value& v, const std::string& where, int& width, Keyframe& key) {
    const auto& items = v.items();
    const bool numbers =
        std::all_of(items.begin(), items.end(), [](const json::Value& n) { return n.isNumber(); });
    // all_of is true for an empty list, so it is the size test that refuses []. The upper bound of
    // 5 is the time plus the four components of a curve value.
    if (!v.isArray() || items.size() < 2 || items.size() > 5 || !numbers) {
        report(v, where, "expected a key [time, value] with 1 to 4 numbers as the value" + found(v));
        return false;
    }
    const int size = static_cast<int>(items.size()) - 1;
    if (width != 0 && size != width) {
        report(v, where,
               "expected " + std::to_string(width) + (width == 1 ? " number" : " numbers") +
                   " after the time, as the curve's first key, found " + std::to_string(size));
        return false;
    }
    if (items[0].asNumber() < 0) {
        report(items[0], where + "[0]", "expected a time of at least 0" + found(items[0]));
        return false;
    }
    width = size;
    key.time = static_cast<float>(items[0].asNumber());
    for (int c = 0; c < size; ++c)
        key.value[c] = static_cast<float>(items[c + 1].asNumber());
    return true;
}

// Only the lower bound of the time is tested here; the upper one is left to readLength, because
// the clip's length is not settled yet.
void LibraryReader::readEvent(const json::Value& v, const std::string& where, ClipEvent& event) {
    if (!v.isObject()) {
        report(v, where, "expected an event {\"time\": ..., \"method\": ...}" + found(v));
        return;
    }
    checkKeys(v, {"time", "method"}, "an event", where);
    const json::Value* time = v.find("time");
    if (!time || !time->isNumber() || time->asNumber() < 0)
        report(time ? *time : v, time ? where + ".time" : where,
               "expected a \"time\" in seconds of at least 0" + (time ? found(*time) : std::string()));
    else
        event.time = static_cast<float>(time->asNumber());
    if (const std::string* method = text(v, "method", where, true, "a method name")) {
        event.method = *method;
        event.at = {v.find("method")->position(), where + ".method"};
    }
}

// Reports at most one problem per curve: an unknown component, else an unknown field, else keys of
// the wrong width. A Colour field with keys of 3 numbers ends in the last case, as it takes 4.
void checkCurve(const AnimationClip& clip, const AnimationCurve& curve,
                std::vector<ContentProblem>& problems) {
    if (curve.component == kTransformComponent)
        return;  // checked when read
    const ComponentType* type = TypeRegistry::global().find(curve.component);
    if (!type) {
        problems.push_back({clip.file, curve.componentAt.position, curve.componentAt.where,
                            "unknown component " + inQuotes(curve.component)});
        return;
    }
    const FieldInfo* field = type->field(curve.field);
    // Used only in the message about an unknown field, to offer the fields that isScalar accepts;
    // it has no part in the check itself.
    std::string fields;
    for (const FieldInfo& f : type->fields) {
        if (isScalar(f.type->kind))
            fields += (fields.empty() ? "" : ", ") + f.name;
    }
    if (!field) {
        problems.push_back({clip.file, curve.fieldAt.position, curve.fieldAt.where,
                            curve.component + " has no field " + inQuotes(curve.field) + " (it has " +
                                (fields.empty() ? "none" : fields) + ")"});
    } else if (!animation::fieldTakesWidth(*field->type, curve.width)) {
        problems.push_back({clip.file, curve.fieldAt.position, curve.fieldAt.where,
                            curve.component + "." + curve.field + " is a " + typeLabel(*field->type) +
                                ", which keys of " + std::to_string(curve.width) +
                                (curve.width == 1 ? " number" : " numbers") + " cannot animate"});
    }
}

// An event names a method but no component, and fireEvents offers it to whatever components the
// entity has at that moment. One registered type with the method is therefore enough here, and a
// pass does not mean that a given entity will react.
bool someTypeHasMethod(const std::string& name) {
    for (const ComponentType* type : TypeRegistry::global().all()) {
        const MethodInfo* m = type->method(name);
        if (m && m->argument == ValueKind::None)
            return true;
    }
    return false;
}

}  // namespace

std::vector<AnimationClip> readAnimationLibrary(const json::Value& document, const std::string& file,
                                                std::vector<ContentProblem>& problems) {
    return LibraryReader(file, problems).read(document);
}

namespace {
// Compares sizes instead of testing for an empty list, because the caller's list may already hold
// problems from elsewhere. The good clips are added even when the result is false.
bool addClips(Engine& engine, std::vector<AnimationClip> clips, std::size_t problemsBefore,
              const std::vector<ContentProblem>& problems) {
    AnimationSystem& system = installAnimation(engine);
    for (AnimationClip& clip : clips)
        system.addClip(std::move(clip));
    return problems.size() == problemsBefore;
}
}  // namespace

bool loadAnimationLibrary(Engine& engine, const std::filesystem::path& contentFolder,
                          std::vector<ContentProblem>& problems) {
    // Noted before parsing, so that problems added by the parse and by the reader both count.
    const std::size_t before = problems.size();
    auto document = parseContentFile(contentFolder / kAnimationLibraryFile, kAnimationLibraryFile, problems);
    // Without a document addClips is not reached, so no clip is added and the animation system is
    // not installed here.
    if (!document)
        return false;
    return addClips(engine, readAnimationLibrary(*document, kAnimationLibraryFile, problems), before,
                    problems);
}

bool loadAnimationLibraryText(Engine& engine, const std::string& file, std::string_view text,
                              std::vector<ContentProblem>& problems) {
    const std::size_t before = problems.size();
    auto parsed = json::parse(text);
    if (auto* error = std::get_if<json::ParseError>(&parsed)) {
        // A parse error has a position but no path inside the document, so the place stays empty.
        problems.push_back(ContentProblem{file, error->position, "", error->message});
        return false;
    }
    return addClips(engine, readAnimationLibrary(std::get<json::Value>(parsed), file, problems), before,
                    problems);
}

void checkAnimationLibrary(const Engine& engine, std::vector<ContentProblem>& problems) {
    const AnimationSystem* system = AnimationSystem::of(engine);
    // Without an animation system there are no clips to check, and that is not reported as a
    // problem.
    if (!system)
        return;
    for (const auto& clip : system->clips()) {
        for (const AnimationCurve& curve : clip->curves)
            checkCurve(*clip, curve, problems);
        for (const ClipEvent& event : clip->events) {
            if (!someTypeHasMethod(event.method))
                problems.push_back(
                    {clip->file, event.at.position, event.at.where,
                     "no component type has a method " + inQuotes(event.method) + " without argument"});
        }
    }
}

}  // namespace eyrie
