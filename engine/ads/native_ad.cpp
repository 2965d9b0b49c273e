/*
 * Keeps the link between a native ad and the game entities that show its parts, and supplies the
 * built-in test creatives. A click counts only when its entity is registered, and is stored as the
 * part that entity stands for. The images are computed rather than loaded: a recipe gives colours
 * and a glyph, glyphShape turns the glyph into an inside-or-outside test, and stampRows samples
 * that test to blend smooth-edged pixels. nativeTestCreative draws them all on first use and
 * afterwards hands out shared pointers to the same images.
 */
#include "engine/ads/native_ad.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace eyrie {

std::string_view nativeAdPartName(NativeAdPart part) {
    switch (part) {
        case NativeAdPart::Icon:
            return "icon";
        case NativeAdPart::AdChoicesLogo:
            return "ad choices";
        case NativeAdPart::Headline:
            return "headline";
        case NativeAdPart::Body:
            return "body";
    }
    return "icon";
}

// An entity stands for at most one part: registering it as the icon and then as the headline
// leaves only the headline. Several entities may share a part. The same sweep drops entries whose
// entity is gone, so the list does not gather dead ones.
void NativeAd::registerAs(NativeAdPart part, Entity& entity) {
    std::erase_if(registrations_,
                  [&](const Registration& r) { return !r.entity || r.entity.get() == &entity; });
    registrations_.push_back({part, Ref<Entity>(&entity)});
}

// The result points into the registration list, so it must not be kept across a call to
// registerAs, which may move or erase entries.
const NativeAd::Registration* NativeAd::registrationOf(const Entity& entity) const {
    for (const Registration& r : registrations_) {
        if (r.entity && r.entity.get() == &entity)
            return &r;
    }
    return nullptr;
}

// Each accepted click adds an entry, so repeated clicks on one entity are all kept. An
// unregistered entity leaves the list unchanged.
bool NativeAd::recordClick(const Entity& entity) {
    const Registration* registration = registrationOf(entity);
    if (!registration)
        return false;
    clicks_.push_back(registration->part);
    return true;
}

// ---------------------------------------------------------------- the test creatives' images

namespace {

// Channels run from 0 to 1; the blend in stampRows scales them by 255.
struct Rgb {
    float r, g, b;
};

enum class Glyph { Wave, Mountain, Sun, Feather, Star, Wing };

struct CreativeRecipe {
    const char* headline;
    const char* body;
    const char* advertiser;
    const char* store;
    Rgb top, bottom;
    Glyph glyph;
};

// The order here is the order of creative indices, and the length sets both the creative count and
// the size of the icon cache, so a new recipe needs no other change unless it brings a new glyph.
constexpr std::array kRecipes{
    CreativeRecipe{"Tidewater Kayak Tours",
                   "Paddle hidden sea caves at sunrise with a local guide. Book a test trip today.",
                   "Tidewater Outfitters",
                   "Test Store",
                   {0.15f, 0.75f, 0.78f},
                   {0.05f, 0.32f, 0.62f},
                   Glyph::Wave},
    CreativeRecipe{"Summit Trail Maps",
                   "Offline maps for every ridge and pass, with weather alerts on the way up.",
                   "Ridgeway Labs",
                   "Sample Store",
                   {0.45f, 0.80f, 0.35f},
                   {0.10f, 0.40f, 0.22f},
                   Glyph::Mountain},
    CreativeRecipe{"Sunny Harbour Puzzle",
                   "Slide the boats home in 300 relaxing harbour puzzles. Free to play.",
                   "Quayside Games",
                   "Test Store",
                   {1.00f, 0.72f, 0.25f},
                   {0.88f, 0.30f, 0.20f},
                   Glyph::Sun},
    CreativeRecipe{"Feather & Quill Journal",
                   "A calm place to note the birds you spot, with sketches and a yearly log.",
                   "Quill Studio",
                   "Demo Market",
                   {0.72f, 0.50f, 0.95f},
                   {0.30f, 0.20f, 0.62f},
                   Glyph::Feather},
    CreativeRecipe{"Nimbus Weather",
                   "Hour-by-hour wind and cloud forecasts for pilots, sailors and hikers.",
                   "Nimbus Apps",
                   "Sample Store",
                   {0.55f, 0.82f, 1.00f},
                   {0.20f, 0.42f, 0.85f},
                   Glyph::Star},
    CreativeRecipe{"Falconry Academy",
                   "Learn how raptors fly, hunt and rest, in short video lessons.",
                   "Open Wing Learning",
                   "Test Store",
                   {0.90f, 0.62f, 0.30f},
                   {0.48f, 0.26f, 0.12f},
                   Glyph::Wing},
};

using Shape = std::function<bool(float x, float y)>;  // in 0..1 across the image, y down

// Draws `shape` over the pixels of rows [firstRow, endRow) in `colour`, with 4x4 samples per pixel
// for smooth edges.
void stampRows(TexturePixels& image, const Shape& shape, Rgb colour, float opacity, int firstRow,
               int endRow) {
    constexpr int kSamples = 4;
    for (int py = firstRow; py < endRow; ++py) {
        for (int px = 0; px < image.width; ++px) {
            int hits = 0;
            // Samples sit at 0.125, 0.375, 0.625 and 0.875 of the pixel in both directions.
            // Dividing by the image size puts them in the 0 to 1 space of the shapes, so one shape
            // fits an image of any size.
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    hits += shape((px + (sx + 0.5f) / kSamples) / image.width,
                                  (py + (sy + 0.5f) / kSamples) / image.height);
            if (hits == 0)
                continue;
            // Coverage becomes opacity: 8 of 16 samples inside at opacity 0.95 gives 0.475.
            const float a = opacity * static_cast<float>(hits) / (kSamples * kSamples);
            std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(py) * image.width + px) * 4];
            // Mixes by weight and rounds to nearest: 200 under a full channel at a = 0.5 gives 100
            // + 127.5, stored as 228.
            const auto blend = [a](std::uint8_t under, float over) {
                return static_cast<std::uint8_t>(std::lround(under * (1 - a) + over * 255 * a));
            };
            p[0] = blend(p[0], colour.r);
            p[1] = blend(p[1], colour.g);
            p[2] = blend(p[2], colour.b);
            // Alpha only moves towards 255, so stamping over an opaque pixel keeps it opaque.
            p[3] = static_cast<std::uint8_t>(std::lround(p[3] + (255 - p[3]) * a));
        }
    }
}

// The same over the whole image.
void stamp(TexturePixels& image, const Shape& shape, Rgb colour, float opacity = 1) {
    stampRows(image, shape, colour, opacity, 0, image.height);
}

// Measures how far the point lies outside an inner square of half-width 0.5 - radius. With radius
// 0.22 the corner (0, 0) is 0.22 out on both axes, and 0.0968 exceeds 0.0484, so it is cut off.
bool roundedSquare(float x, float y, float radius) {
    const float dx = std::max(std::abs(x - 0.5f) - (0.5f - radius), 0.f);
    const float dy = std::max(std::abs(y - 0.5f) - (0.5f - radius), 0.f);
    return dx * dx + dy * dy <= radius * radius;
}

// Each value's sign tells which side of an edge the point is on. Mixed signs mean outside; a zero
// counts as inside, and the corners may be given in either winding order.
bool inTriangle(float x, float y, const Vec2& a, const Vec2& b, const Vec2& c) {
    const auto side = [&](const Vec2& p, const Vec2& q) {
        return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x);
    };
    const float d1 = side(a, b), d2 = side(b, c), d3 = side(c, a);
    return !((d1 < 0 || d2 < 0 || d3 < 0) && (d1 > 0 || d2 > 0 || d3 > 0));
}

bool inCircle(float x, float y, float cx, float cy, float r) {
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

Shape glyphShape(Glyph glyph) {
    switch (glyph) {
        case Glyph::Wave:
            return [](float x, float y) {
                // 12.566 is about 4π, so a full image width would hold two waves. The centre line
                // swings between 0.41 and 0.59, and the band reaches 0.07 to each side of it.
                const float crest = 0.5f + 0.09f * std::sin((x - 0.2f) * 12.566f);
                return x > 0.18f && x < 0.82f && y > crest - 0.07f && y < crest + 0.07f;
            };
        case Glyph::Mountain:
            return [](float x, float y) {
                return inTriangle(x, y, {0.16f, 0.76f}, {0.45f, 0.26f}, {0.74f, 0.76f}) ||
                       inTriangle(x, y, {0.48f, 0.76f}, {0.66f, 0.44f}, {0.86f, 0.76f});
            };
        case Glyph::Sun:
            return [](float x, float y) {
                const float d = std::hypot(x - 0.5f, y - 0.5f);
                // The absolute sine of four times the angle peaks eight times in a turn, giving
                // eight rays, kept apart from the disc by the gap between 0.17 and 0.23.
                const float ray = std::abs(std::sin(std::atan2(y - 0.5f, x - 0.5f) * 4));
                return d < 0.17f || (d > 0.23f && d < 0.33f && ray > 0.8f);
            };
        case Glyph::Feather:
            return [](float x, float y) {
                // A leaf-shaped vane along the diagonal, with its quill cut out.
                const float u = (x + y) * 0.7071f - 0.7071f, v = (x - y) * 0.7071f;
                // u runs along the falling diagonal, 0 at the image centre, and v across it. The
                // ellipse has half-axes of about 0.33 and 0.11.
                const bool vane = u * u / 0.11f + v * v / 0.012f <= 1;
                return vane && std::abs(v) > 0.012f;
            };
        case Glyph::Star:
            return [](float x, float y) {
                const float angle = std::atan2(y - 0.5f, x - 0.5f);
                // The absolute cosine of 2.5 times the angle repeats every 72 degrees, which makes
                // five points. Cubing it narrows them; the outline runs from 0.17 to 0.33 from the
                // centre.
                const float reach = 0.17f + 0.16f * std::pow(std::abs(std::cos(angle * 2.5f)), 3.f);
                return std::hypot(x - 0.5f, y - 0.5f) < reach;
            };
        case Glyph::Wing:
            return [](float x, float y) {
                // Three long feathers fanning up and out from the wing's root at the lower left.
                for (int k = 0; k < 3; ++k) {
                    // With y down, negative angles point upwards, and each later feather is
                    // steeper and shorter.
                    const float angle = -0.35f - 0.42f * static_cast<float>(k);
                    const float c = std::cos(angle), s = std::sin(angle);
                    const float reach = 0.3f - 0.045f * static_cast<float>(k);
                    // The ellipse's centre lies one half-length from the root at (0.24, 0.74), so
                    // every feather starts exactly at the root whatever its angle.
                    const float dx = x - (0.24f + c * reach), dy = y - (0.74f + s * reach);
                    const float along = dx * c + dy * s, across = -dx * s + dy * c;
                    if (along * along / (reach * reach) + across * across / 0.0036f <= 1)
                        return true;
                }
                return false;
            };
    }
    // A value outside the enum draws nothing; an empty std::function would throw when sampled.
    return [](float, float) { return false; };
}

// All bytes start at zero, so whatever no shape covers stays fully transparent.
TexturePixels blank(int size) {
    return {size, size, std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size * 4, 0)};
}

std::shared_ptr<const TexturePixels> drawIcon(const CreativeRecipe& recipe) {
    constexpr int kSize = 128;
    TexturePixels image = blank(kSize);
    // The background: a rounded square shading from the recipe's top colour to its bottom colour.
    for (int row = 0; row < kSize; ++row) {
        // Dividing by 127 rather than 128 makes the first row exactly the top colour and the last
        // row exactly the bottom one.
        const float t = static_cast<float>(row) / (kSize - 1);
        const Rgb shade{recipe.top.r + (recipe.bottom.r - recipe.top.r) * t,
                        recipe.top.g + (recipe.bottom.g - recipe.top.g) * t,
                        recipe.top.b + (recipe.bottom.b - recipe.top.b) * t};
        const float from = static_cast<float>(row) / kSize, to = static_cast<float>(row + 1) / kSize;
        // Every sample of this band lies in pixel row `row`, so only that row is sampled.
        stampRows(
            image, [&](float x, float y) { return y >= from && y < to && roundedSquare(x, y, 0.22f); }, shade,
            1, row, row + 1);
    }
    // Has to follow the background, since each stamp blends over what is already there; at 0.95 a
    // little of the shading shows through the white.
    stamp(image, glyphShape(recipe.glyph), {1, 1, 1}, 0.95f);
    return std::make_shared<const TexturePixels>(std::move(image));
}

// The ad-choices mark: a blue play-shaped triangle holding a small white "i".
std::shared_ptr<const TexturePixels> drawAdChoicesLogo() {
    constexpr int kSize = 48;
    TexturePixels image = blank(kSize);
    stamp(image,
          [](float x, float y) {
              return inTriangle(x, y, {0.1f, 0.06f}, {0.94f, 0.5f}, {0.1f, 0.94f});
          },
          {0.0f, 0.67f, 0.87f});
    // A dot and a stem, both within the triangle, stamped second so that the white lands on the
    // blue.
    stamp(image,
          [](float x, float y) {
              return inCircle(x, y, 0.34f, 0.3f, 0.07f) || (x > 0.28f && x < 0.4f && y > 0.42f && y < 0.74f);
          },
          {1, 1, 1});
    return std::make_shared<const TexturePixels>(std::move(image));
}

}  // namespace

std::size_t nativeTestCreativeCount() {
    return kRecipes.size();
}

// The first call pays for drawing every icon and the logo; later calls only copy pointers, and the
// const pixels keep one ad from altering another's image.
NativeAdCreative nativeTestCreative(std::size_t index) {
    // Drawn once per run of the program: the images never change, and an ad shares them.
    static const auto icons = [] {
        std::array<std::shared_ptr<const TexturePixels>, kRecipes.size()> out;
        for (std::size_t i = 0; i < kRecipes.size(); ++i)
            out[i] = drawIcon(kRecipes[i]);
        return out;
    }();
    static const std::shared_ptr<const TexturePixels> logo = drawAdChoicesLogo();
    // Wraps round, so a caller can pass a running count: with six recipes, index 7 gives the
    // second one.
    const std::size_t at = index % kRecipes.size();
    const CreativeRecipe& recipe = kRecipes[at];
    return {recipe.headline, recipe.body, recipe.advertiser, recipe.store, icons[at], logo};
}

}  // namespace eyrie
