#include "engine/render/font_cache.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace eyrie {

namespace {

// Latin with its supplement, the common typographic punctuation, the euro sign and arrows: what the
// game's texts and the inspector's values use.
const ImWchar kGlyphRanges[] = {0x0020, 0x00FF, 0x2010, 0x2027, 0x2030, 0x203A, 0x20AC,
                                0x20AC, 0x2122, 0x2122, 0x2190, 0x2193, 0};

std::vector<std::uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

const char* FontCache::defaultRegularPath() {
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}
const char* FontCache::defaultBoldPath() {
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}

FontCache::FontCache(const std::string& regularPath, const std::string& boldPath)
    : atlas_(std::make_unique<ImFontAtlas>()), regular_(readFile(regularPath)), bold_(readFile(boldPath)) {
    if (regular_.empty() || bold_.empty()) {
        builtin_ = true;
        problem_ = "overlay: the DejaVu font files (" + regularPath + ", " + boldPath +
                   ") could not be read; text uses the built-in font";
    }
}

FontCache::~FontCache() = default;

int FontCache::atlasPixels(float pixels) {
    const float rounded = std::round(std::isfinite(pixels) ? pixels : 0.f);
    return static_cast<int>(std::clamp(rounded, float(kMinPixels), float(kMaxPixels)));
}

void FontCache::want(float pixels, bool bold, bool pinned) {
    const FontFace face{atlasPixels(pixels), bold};
    for (Loaded& w : wanted_) {
        if (w.face == face) {
            w.pinned = w.pinned || pinned;
            return;
        }
    }
    wanted_.push_back({face, nullptr, pinned, round_});
}

bool FontCache::prepare() {
    // The round's lists trade places rather than move, so every one keeps its capacity and a steady
    // frame's prepare allocates nothing.
    std::vector<Loaded>& wishes = wishes_;
    wishes.swap(wanted_);
    wanted_.clear();
    const std::uint64_t round = round_++;
    if (builtin_) {
        if (built_)
            return false;
        atlas_->Clear();
        atlas_->AddFontDefault();
        atlas_->Build();
        built_ = true;
        return true;
    }

    std::vector<Loaded>& target = target_;
    target = loaded_;
    std::vector<Loaded>& fresh = fresh_;
    fresh.clear();
    for (const Loaded& wish : wishes) {
        auto it =
            std::find_if(target.begin(), target.end(), [&](const Loaded& l) { return l.face == wish.face; });
        if (it != target.end()) {
            it->lastWanted = round;
            it->pinned = it->pinned || wish.pinned;
        } else if (!built_ || wish.pinned || rebuiltAt_[0] == 0 || round >= rebuiltAt_[0] + kQuietRounds) {
            fresh.push_back({wish.face, nullptr, wish.pinned, round});
        }
    }
    if (built_ && fresh.empty()) {
        loaded_.swap(target);
        return false;
    }

    // Make room: drop the faces left unwanted longest, never a pinned one or one wanted this round.
    const auto overflow = [&] { return target.size() + fresh.size() > std::size_t(kMaxFaces); };
    std::vector<Loaded>& before = before_;
    before = target;
    while (overflow()) {
        auto victim = target.end();
        for (auto it = target.begin(); it != target.end(); ++it) {
            if (!it->pinned && it->lastWanted < round &&
                (victim == target.end() || it->lastWanted < victim->lastWanted))
                victim = it;
        }
        if (victim == target.end())
            break;
        target.erase(victim);
    }
    // Pinned wishes first, then in the order they came; the rest are drawn with the nearest size.
    std::stable_partition(fresh.begin(), fresh.end(), [](const Loaded& l) { return l.pinned; });
    for (const Loaded& f : fresh) {
        if (target.size() >= std::size_t(kMaxFaces))
            break;
        target.push_back(f);
    }
    if (built_ && target.size() == before.size() &&
        std::equal(target.begin(), target.end(), before.begin(),
                   [](const Loaded& a, const Loaded& b) { return a.face == b.face; })) {
        loaded_.swap(target);
        return false;
    }
    rebuild(target);
    std::shift_left(std::begin(rebuiltAt_), std::end(rebuiltAt_), 1);
    rebuiltAt_[kBurstRebuilds - 1] = round;
    return true;
}

void FontCache::rebuild(const std::vector<Loaded>& faces) {
    atlas_->Clear();
    loaded_ = faces;
    std::sort(loaded_.begin(), loaded_.end(), [](const Loaded& a, const Loaded& b) {
        return a.face.bold != b.face.bold ? !a.face.bold : a.face.pixels < b.face.pixels;
    });
    for (Loaded& l : loaded_) {
        std::vector<std::uint8_t>& data = l.face.bold ? bold_ : regular_;
        ImFontConfig config;
        config.FontDataOwnedByAtlas = false;  // the cache keeps the file bytes across rebuilds
        // Horizontal oversampling keeps small text smooth at fractional positions; big glyphs need none.
        config.OversampleH = l.face.pixels < 32 ? 2 : 1;
        config.OversampleV = 1;
        std::snprintf(config.Name, sizeof(config.Name), "DejaVu Sans%s %dpx", l.face.bold ? " Bold" : "",
                      l.face.pixels);
        l.font = atlas_->AddFontFromMemoryTTF(data.data(), static_cast<int>(data.size()),
                                              static_cast<float>(l.face.pixels), &config, kGlyphRanges);
    }
    if (loaded_.empty())
        atlas_->AddFontDefault();  // an atlas needs a font; the overlay always pins one, tests may not
    atlas_->Build();
    built_ = true;
}

ImFont* FontCache::font(float pixels, bool bold) const {
    if (builtin_ || loaded_.empty())
        return atlas_->Fonts.empty() ? nullptr : atlas_->Fonts[0];
    const int want = atlasPixels(pixels);
    const Loaded* best = nullptr;
    int bestScore = 0;
    for (const Loaded& l : loaded_) {
        // Another face only when this one has no size at all: a wrong weight shows more than a wrong size.
        const int score = std::abs(l.face.pixels - want) + (l.face.bold == bold ? 0 : 1000);
        if (!best || score < bestScore)
            best = &l, bestScore = score;
    }
    return best->font;
}

std::vector<FontFace> FontCache::loaded() const {
    std::vector<FontFace> out;
    for (const Loaded& l : loaded_)
        out.push_back(l.face);
    return out;
}

}  // namespace eyrie
