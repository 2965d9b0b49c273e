/*
 * Turns the art file's JSON into recipes and builds art from them. A Reader gathers the problems
 * of one file, and a Fields per object reads its keys, checks ranges and reports the keys nobody
 * asked for; missing optional keys leave the recipe's own default. installArt and installArtText
 * parse, read and then install: meshes are built at once, while terrain worlds and eagle parts are
 * built on first request and kept by the ArtLibrary of the engine's run. Problems do not stop the
 * rest from being installed, unless the text cannot be parsed.
 */
#include "engine/art/art_library.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <set>

#include "engine/art/eagle_model.h"
#include "engine/art/mesh_builder.h"
#include "engine/art/shapes.h"
#include "engine/art/terrain.h"
#include "engine/art/terrain_world.h"
#include "engine/content/content_library.h"
#include "engine/content/field_reader.h"

namespace eyrie {

namespace {

using content::inQuotes;

// Only the address matters: it is the key of the library's run slot.
const char kArtLibraryKey = 0;

std::string found(const json::Value& v) {
    return ", found " + json::describe(v);
}

// Collects one file's problems with their places.
class Reader {
  public:
    Reader(const std::string& file, std::vector<ContentProblem>& problems)
        : file_(file), problems_(problems) {}
    // Counted here as well, so a reader can compare count() before and after to tell whether its
    // own object had problems.
    void report(json::Position at, const std::string& where, std::string message) {
        problems_.push_back(ContentProblem{file_, at, where, std::move(message)});
        ++count_;
    }
    std::size_t count() const { return count_; }

  private:
    const std::string& file_;
    std::vector<ContentProblem>& problems_;
    std::size_t count_ = 0;
};

// Content's colour forms, each part within 0..1 (the art has no use for brighter than white).
std::optional<Color> readArtColour(const json::Value& v) {
    const auto c = content::readColour(v);
    const auto inRange = [](float x) { return x >= 0 && x <= 1; };
    if (!c || !inRange(c->r) || !inRange(c->g) || !inRange(c->b) || !inRange(c->a))
        return std::nullopt;
    return c;
}

// Exactly two numbers; the z of a place ends up in the Vec2's y.
std::optional<Vec2> readPoint(const json::Value& v) {
    const auto& items = v.items();
    if (!v.isArray() || items.size() != 2 || !items[0].isNumber() || !items[1].isNumber())
        return std::nullopt;
    return Vec2(static_cast<float>(items[0].asNumber()), static_cast<float>(items[1].asNumber()));
}

// The keys of one JSON object, read one by one; whatever was never asked for is an unknown key.
class Fields {
  public:
    Fields(Reader& reader, const json::Value& object, std::string where, std::string what)
        : reader_(reader), object_(object), where_(std::move(where)), what_(std::move(what)) {}

    // Notes the key even when the object lacks it, so finish can tell known from unknown and list
    // them. The pointer itself is stored, so keys must outlive the Fields; string literals do.
    const json::Value* get(const char* key) {
        known_.push_back(key);
        return object_.find(key);
    }
    std::string at(const char* key) const { return where_ + "." + key; }
    void wrong(const json::Value& v, const char* key, const std::string& expected) {
        reader_.report(v.position(), at(key), "expected " + expected + found(v));
    }
    // There is no value to point at, so the place is that of the whole object.
    void missing(const char* key, const std::string& what) {
        reader_.report(object_.position(), where_, std::string("expected a \"") + key + "\" (" + what + ")");
    }

    // Both limits are allowed. A missing key is no problem, and a wrong value is reported and
    // leaves `out` as it was.
    void number(const char* key, float& out, float low, float high) {
        const json::Value* v = get(key);
        if (!v)
            return;
        if (!v->isNumber() || v->asNumber() < low || v->asNumber() > high)
            wrong(*v, key, "a number from " + formatNumber(low) + " to " + formatNumber(high));
        else
            out = static_cast<float>(v->asNumber());
    }
    void integer(const char* key, std::int32_t& out, std::int32_t low, std::int32_t high) {
        const json::Value* v = get(key);
        if (!v)
            return;
        // The range is tested before the cast, so a huge number is reported instead of wrapping
        // into range.
        if (!v->isInteger() || v->asInteger() < low || v->asInteger() > high)
            wrong(*v, key, "a whole number from " + std::to_string(low) + " to " + std::to_string(high));
        else
            out = static_cast<std::int32_t>(v->asInteger());
    }
    // Seeds are read as signed numbers from 0 to 2147483647. The default passes through the same
    // mask, so it loses its top bit even when the key is missing.
    void seed(const char* key, std::uint32_t& out) {
        std::int32_t value = static_cast<std::int32_t>(out & 0x7fffffffu);
        integer(key, value, 0, 0x7fffffff);
        out = static_cast<std::uint32_t>(value);
    }
    // True only when a colour was read: readMesh uses that to derive an accent, readLook to tell
    // whether there is a chest band.
    bool colour(const char* key, Color& out, bool required) {
        const json::Value* v = get(key);
        if (!v) {
            if (required)
                missing(key, "a colour");
            return false;
        }
        if (auto c = readArtColour(*v)) {
            out = *c;
            return true;
        }
        wrong(*v, key, "a colour [r, g, b], [r, g, b, a] (0 to 1) or \"#RRGGBB\"");
        return false;
    }
    void point(const char* key, Vec2& out) {
        const json::Value* v = get(key);
        if (!v)
            return;
        if (auto p = readPoint(*v))
            out = *p;
        else
            wrong(*v, key, "a place [x, z] in metres");
    }
    void points(const char* key, std::vector<Vec2>& out) {
        const json::Value* v = get(key);
        if (!v)
            return;
        if (!v->isArray()) {
            wrong(*v, key, "a list of places [[x, z], ...]");
            return;
        }
        // The file's list replaces the default rather than adding to it. A bad item is reported
        // under its index, such as river[2], and the others are still read.
        out.clear();
        for (std::size_t i = 0; i < v->items().size(); ++i) {
            const json::Value& item = v->items()[i];
            if (auto p = readPoint(item))
                out.push_back(*p);
            else
                reader_.report(item.position(), at(key) + "[" + std::to_string(i) + "]",
                               "expected a place [x, z] in metres" + found(item));
        }
    }
    // Points into the JSON document, so it is valid only as long as that lives; null when the text
    // is missing, empty or of another kind.
    const std::string* text(const char* key, bool required, const std::string& what) {
        const json::Value* v = get(key);
        if (!v) {
            if (required)
                missing(key, what);
            return nullptr;
        }
        if (!v->isString() || v->asString().empty()) {
            wrong(*v, key, what);
            return nullptr;
        }
        return &v->asString();
    }

    // Reports every key that was never asked for.
    void finish() {
        // Has to come after all reads: a key asked for later would be reported as unknown.
        std::string list;
        for (const char* k : known_)
            list += (list.empty() ? "" : ", ") + std::string(k);
        for (const json::Member& m : object_.members()) {
            if (std::find_if(known_.begin(), known_.end(), [&](const char* k) { return m.key == k; }) ==
                known_.end())
                reader_.report(m.keyPosition, at(m.key.c_str()),
                               "unknown key " + inQuotes(m.key) + " (" + what_ + " has " + list + ")");
        }
    }

  private:
    Reader& reader_;
    const json::Value& object_;
    std::string where_;
    std::string what_;
    std::vector<const char*> known_;
};

bool readMesh(Reader& reader, const json::Member& m, const std::string& where, MeshRecipe& out) {
    const std::size_t before = reader.count();
    out.name = m.key;
    if (!m.value.isObject()) {
        reader.report(m.value.position(), where,
                      "expected a mesh recipe {\"shape\", \"size\", \"colour\", ...}" + found(m.value));
        return false;
    }
    Fields f(reader, m.value, where, "a mesh recipe");
    // The names come from meshShapes, so the message follows the shapes there are.
    std::string shapes;
    for (std::string_view s : art::meshShapes())
        shapes += (shapes.empty() ? "" : ", ") + std::string(s);
    if (const std::string* shape = f.text("shape", true, "a shape (" + shapes + ")")) {
        if (art::isMeshShape(*shape))
            out.shape = *shape;
        else
            f.wrong(*f.get("shape"), "shape", "a shape (" + shapes + ")");
    }
    f.number("size", out.size, 0.01f, 10000);
    // The derived accent is set before the file's own is read, so that a given one wins.
    if (f.colour("colour", out.colour, true))
        out.accent = art::shade(out.colour, -0.3f);
    f.colour("accent", out.accent, false);
    f.seed("seed", out.seed);
    f.integer("divisions", out.divisions, 1, 256);
    f.finish();
    return reader.count() == before;
}

// The grid is centred on the origin and its edge counts as outside: with size 1000, x = 499 is
// inside and x = 500 is not.
bool inside(const TerrainRecipe& r, const Vec2& p) {
    return std::fabs(p.x) < 0.5f * r.size && std::fabs(p.y) < 0.5f * r.size;
}

bool readTerrain(Reader& reader, const json::Member& m, const std::string& where, TerrainRecipe& r) {
    const std::size_t before = reader.count();
    r.name = m.key;
    if (!m.value.isObject()) {
        reader.report(m.value.position(), where,
                      "expected a terrain recipe {\"seed\", \"size\", ...}" + found(m.value));
        return false;
    }
    Fields f(reader, m.value, where, "a terrain recipe");
    f.seed("seed", r.seed);
    f.number("size", r.size, 64, 20000);
    // Two triangles a cell: 173 x 173 cells stay within the ground's triangle budget.
    f.integer("cells", r.cells, 8, 173);
    f.number("waterLevel", r.waterLevel, -1000, 1000);
    f.number("islandRadius", r.islandRadius, 10, 10000);
    f.number("coastNoise", r.coastNoise, 0, 0.5f);
    f.number("seaDepth", r.seaDepth, 1, 1000);
    f.number("beachHeight", r.beachHeight, 0, 50);
    f.number("hillHeight", r.hillHeight, 0, 1000);
    f.point("mountainFrom", r.mountainFrom);
    f.point("mountainTo", r.mountainTo);
    f.number("mountainHeight", r.mountainHeight, 0, 3000);
    f.number("mountainWidth", r.mountainWidth, 10, 5000);
    f.point("lakeCentre", r.lakeCentre);
    f.number("lakeRadius", r.lakeRadius, 0, 2000);
    f.number("lakeDepth", r.lakeDepth, 0.5f, 200);
    f.points("river", r.river);
    f.number("riverWidth", r.riverWidth, 2, 500);
    f.number("riverDepth", r.riverDepth, 0.5f, 100);
    f.point("cliffCentre", r.cliffCentre);
    f.number("cliffRadius", r.cliffRadius, 0, 5000);
    f.number("cliffHeight", r.cliffHeight, 0, 1000);
    f.point("nestLedge", r.nestLedge);
    f.number("ledgeRadius", r.ledgeRadius, 2, 200);
    f.number("ledgeDrop", r.ledgeDrop, 0, 500);
    f.number("snowLine", r.snowLine, -1000, 10000);
    f.number("treeLine", r.treeLine, -1000, 10000);
    f.number("rockSlope", r.rockSlope, 0, 1);
    f.colour("seabed", r.seabed, false);
    f.colour("sand", r.sand, false);
    f.colour("grass", r.grass, false);
    f.colour("forest", r.forest, false);
    f.colour("rock", r.rock, false);
    f.colour("snow", r.snow, false);
    f.integer("trees", r.trees, 0, 5000);
    f.integer("rocks", r.rocks, 0, 5000);
    f.finish();
    // The checks below compare fields with each other. With a bad field still at its default they
    // would report problems that are not in the file.
    if (reader.count() != before)
        return false;
    // Places must lie on the grid, and the island within it with some sea around.
    if (r.islandRadius > 0.48f * r.size)
        reader.report(
            m.value.find("islandRadius") ? m.value.find("islandRadius")->position() : m.value.position(),
            where + ".islandRadius",
            "the island (radius " + formatNumber(r.islandRadius) + ") must leave sea inside the grid of " +
                formatNumber(r.size) + " m: at most " + formatNumber(0.48f * r.size));
    // Defaults are checked too, and a small grid can leave them outside, so a key the file lacks
    // is reported at the terrain object instead. With size 64 a place must stay within 32 m of the
    // centre on both axes.
    auto place = [&](const char* key, const Vec2& p) {
        if (!inside(r, p))
            reader.report(m.value.find(key) ? m.value.find(key)->position() : m.value.position(),
                          where + "." + key,
                          "the place [" + formatNumber(p.x) + ", " + formatNumber(p.y) +
                              "] is outside the grid (within ±" + formatNumber(0.5f * r.size) + " m)");
    };
    place("mountainFrom", r.mountainFrom);
    place("mountainTo", r.mountainTo);
    place("lakeCentre", r.lakeCentre);
    place("nestLedge", r.nestLedge);
    // The message tells the bad place by its coordinates, as all of them are reported at the
    // position of the list.
    for (const Vec2& p : r.river)
        place("river", p);
    // An empty list passes this check; a single place has a source but no mouth.
    if (r.river.size() == 1)
        reader.report(m.value.find("river")->position(), where + ".river",
                      "a river needs at least 2 places (source to mouth), found 1");
    return reader.count() == before;
}

bool readLook(Reader& reader, const json::Value& v, const std::string& where, EagleLook& look) {
    const std::size_t before = reader.count();
    if (!v.isObject()) {
        reader.report(v.position(), where, "expected a look {\"name\", \"body\", \"head\", ...}" + found(v));
        return false;
    }
    Fields f(reader, v, where, "a look");
    if (const std::string* name = f.text("name", true, "a look's name (a non-empty text)"))
        look.name = *name;
    f.colour("body", look.body, true);
    // Belly, nape, gape and wing tip each follow another colour unless the file gives their own.
    // The order matters: the source is read first, then copied or shaded, then the optional key
    // may replace it.
    look.belly = look.body;
    f.colour("belly", look.belly, false);
    f.colour("head", look.head, true);
    look.nape = look.head;
    f.colour("nape", look.nape, false);
    f.colour("beak", look.beak, true);
    look.gape = look.beak;
    f.colour("gape", look.gape, false);
    f.colour("tail", look.tail, true);
    f.colour("wing", look.wing, true);
    look.wingTip = art::shade(look.wing, -0.35f);
    f.colour("wingTip", look.wingTip, false);
    // No key, no band; a band colour that is wrong also leaves the flag false.
    look.hasChestBand = f.colour("chestBand", look.chestBand, false);
    f.finish();
    return reader.count() == before;
}

// Shared by meshes and terrains: walks one section of named objects and keeps the recipes that
// `readOne` accepts. A missing section is fine; a recipe with a problem is dropped, while its
// neighbours are still read.
template <class Recipe, class ReadOne>
void readNamed(Reader& reader, const json::Value& document, const char* key, const char* what,
               std::vector<Recipe>& out, ReadOne readOne) {
    const json::Value* section = document.find(key);
    if (!section)
        return;
    if (!section->isObject()) {
        reader.report(section->position(), key,
                      std::string("expected an object of ") + what + " by name" + found(*section));
        return;
    }
    std::set<std::string, std::less<>> names;
    for (const json::Member& m : section->members()) {
        const std::string where = std::string(key) + "." + m.key;
        // The first use of a name wins; a repeat is reported and its recipe is not read.
        if (!names.insert(m.key).second) {
            reader.report(m.keyPosition, where, "the name " + inQuotes(m.key) + " is given twice");
            continue;
        }
        // A fresh recipe each time, so one object's values cannot show up as the next one's
        // defaults.
        Recipe recipe;
        if (readOne(reader, m, where, recipe))
            out.push_back(std::move(recipe));
    }
}

}  // namespace

// Returns whatever could be read, so the caller has to look at `problems` to learn whether that is
// everything.
ArtRecipes readArtRecipes(const json::Value& document, const std::string& file,
                          std::vector<ContentProblem>& problems) {
    Reader reader(file, problems);
    ArtRecipes out;
    if (!document.isObject()) {
        reader.report(
            document.position(), "",
            "expected {\"meshes\": {...}, \"terrains\": {...}, \"eagles\": [...]}" + found(document));
        return out;
    }
    for (const json::Member& m : document.members()) {
        if (m.key != "meshes" && m.key != "terrains" && m.key != "eagles")
            reader.report(m.keyPosition, m.key,
                          "unknown key " + inQuotes(m.key) + " (the art file has meshes, terrains, eagles)");
    }
    readNamed(reader, document, "meshes", "mesh recipes", out.meshes, readMesh);
    readNamed(reader, document, "terrains", "terrain recipes", out.terrains, readTerrain);
    if (const json::Value* eagles = document.find("eagles")) {
        if (!eagles->isArray()) {
            reader.report(eagles->position(), "eagles", "expected a list of looks" + found(*eagles));
        } else {
            for (std::size_t i = 0; i < eagles->items().size(); ++i) {
                EagleLook look;
                // A broken look still takes its number, so later looks keep theirs.
                readLook(reader, eagles->items()[i], "eagles[" + std::to_string(i) + "]", look);
                out.looks.push_back(std::move(look));
            }
        }
    }
    return out;
}

// Made on first use, so there is an empty library even before anything is installed.
ArtLibrary& ArtLibrary::of(Engine& engine) {
    auto& slot = engine.runSlot<std::shared_ptr<ArtLibrary>>(&kArtLibraryKey, nullptr);
    if (!slot)
        slot = std::make_shared<ArtLibrary>();
    return *slot;
}

// The pointer leads into recipes_ and must not be used after the next install.
const TerrainRecipe* ArtLibrary::terrainRecipe(std::string_view name) const {
    for (const TerrainRecipe& r : recipes_.terrains) {
        if (r.name == name)
            return &r;
    }
    return nullptr;
}

std::string ArtLibrary::terrainNames() const {
    std::string out;
    for (const TerrainRecipe& r : recipes_.terrains)
        out += (out.empty() ? "" : ", ") + r.name;
    return out.empty() ? "none" : out;
}

// Callers asking for one name share the same world until the next install. An unknown name gives
// null and is not remembered.
std::shared_ptr<const art::TerrainWorld> ArtLibrary::terrainWorld(std::string_view name) {
    if (auto it = worlds_.find(name); it != worlds_.end())
        return it->second;
    const TerrainRecipe* recipe = terrainRecipe(name);
    if (!recipe)
        return nullptr;
    auto world = std::make_shared<const art::TerrainWorld>(*recipe);
    worlds_.emplace(std::string(name), world);
    return world;
}

std::shared_ptr<const EagleParts> ArtLibrary::eagleParts(int look) {
    // Looks count from 1, by their order in the file: look 1 is looks[0].
    if (look < 1 || look > lookCount())
        return nullptr;
    // Adds an empty entry for a new look, which the lines below fill.
    auto& parts = eagles_[look];
    if (!parts)
        parts = std::make_shared<const EagleParts>(
            art::buildEagleParts(recipes_.looks[static_cast<std::size_t>(look - 1)]));
    return parts;
}

void ArtLibrary::install(ArtRecipes recipes) {
    recipes_ = std::move(recipes);
    // The built worlds and parts came from the old recipes, so they are forgotten; whoever still
    // holds one keeps it alive through its shared pointer.
    worlds_.clear();
    eagles_.clear();
    installed_ = true;
}

namespace {
bool installRecipes(Engine& engine, ArtRecipes recipes) {
    MeshLibrary& meshes = MeshLibrary::of(engine);
    // Must run before the recipes are moved away below.
    for (const MeshRecipe& m : recipes.meshes)
        meshes.add(engine, m.name, art::buildShape(m));
    ArtLibrary::of(engine).install(std::move(recipes));
    return true;
}
}  // namespace

bool installArt(Engine& engine, const std::filesystem::path& contentFolder,
                std::vector<ContentProblem>& problems) {
    // The list may already hold problems of other files, so only growth counts against this one.
    const std::size_t before = problems.size();
    auto document = parseContentFile(contentFolder / kArtFile, kArtFile, problems);
    if (!document)
        return false;
    // Recipes without problems are installed even when others failed; false therefore does not
    // mean that nothing was installed.
    installRecipes(engine, readArtRecipes(*document, kArtFile, problems));
    return problems.size() == before;
}

bool installArtText(Engine& engine, const std::string& file, std::string_view text,
                    std::vector<ContentProblem>& problems) {
    const std::size_t before = problems.size();
    auto parsed = json::parse(text);
    // A text that cannot be parsed leaves the installed art as it was.
    if (auto* error = std::get_if<json::ParseError>(&parsed)) {
        problems.push_back(ContentProblem{file, error->position, "", error->message});
        return false;
    }
    installRecipes(engine, readArtRecipes(std::get<json::Value>(parsed), file, problems));
    return problems.size() == before;
}

void registerArtTypes() {
    TypeRegistry& types = TypeRegistry::global();
    types.add<Terrain>("Terrain");
    types.add<EagleModel>("EagleModel");
}

}  // namespace eyrie
