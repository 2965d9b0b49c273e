// The overlay's fonts: DejaVu Sans and DejaVu Sans Bold rasterised into one Dear ImGui font atlas at
// each whole pixel size the overlay draws with, so text is never a scaled bitmap. Sizes are asked for
// with want() while a frame's content is gathered; prepare() (between ImGui frames) adds the new ones
// and rebuilds the atlas. The atlas holds at most kMaxFaces sizes: when it is full, sizes not wanted
// since the last prepare are dropped first, and a size that still does not fit is drawn with the
// nearest one loaded. A rebuild takes tens of milliseconds, so at most kBurstRebuilds of them add
// unpinned sizes in any kQuietRounds prepares: a label scaling in asks for a new size every frame, and
// until it settles it is drawn from the nearest size loaded, while a panel that opens gets its sizes
// at once.
// Without the font files it uses ImGui's built-in font and says so in problem().
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct ImFont;
struct ImFontAtlas;

namespace eyrie {

struct FontFace {
    int pixels = 0;
    bool bold = false;
    bool operator==(const FontFace&) const = default;
};

class FontCache {
  public:
    static constexpr int kMinPixels = 6;
    static constexpr int kMaxPixels = 128;
    static constexpr int kMaxFaces = 24;
    static constexpr int kToolPixels = 15;  // the inspector's text, readable at 1280 x 720
    static constexpr std::uint64_t kQuietRounds = 60;
    static constexpr std::size_t kBurstRebuilds = 2;

    static const char* defaultRegularPath();
    static const char* defaultBoldPath();

    FontCache(const std::string& regularPath = defaultRegularPath(),
              const std::string& boldPath = defaultBoldPath());
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // A size in pixels as the atlas keys it: rounded to whole pixels, within kMinPixels..kMaxPixels.
    static int atlasPixels(float pixels);

    ImFontAtlas& atlas() { return *atlas_; }
    // Notes that text will be drawn at `pixels` in this face; pinned faces are never dropped.
    void want(float pixels, bool bold, bool pinned = false);
    // Brings the atlas in line with what was wanted since the last call; true when it was rebuilt (its
    // texture must be uploaded again). The first call always builds it.
    bool prepare();

    // The loaded font to draw `pixels` in `bold` with: the exact size when loaded, else the nearest
    // loaded size (of the same face when there is one).
    ImFont* font(float pixels, bool bold) const;
    std::vector<FontFace> loaded() const;
    bool usingBuiltinFont() const { return builtin_; }
    // Why the built-in font is used; empty when the DejaVu files were read.
    const std::string& problem() const { return problem_; }

  private:
    struct Loaded {
        FontFace face;
        ImFont* font = nullptr;
        bool pinned = false;
        std::uint64_t lastWanted = 0;
    };
    void rebuild(const std::vector<Loaded>& faces);

    std::unique_ptr<ImFontAtlas> atlas_;
    std::vector<std::uint8_t> regular_, bold_;
    std::vector<Loaded> loaded_;
    std::vector<Loaded> wanted_;  // this round's wishes (face, pinned), in the order they came
    std::vector<Loaded> wishes_, target_, fresh_,
        before_;  // prepare()'s working lists, kept for their capacity
    std::uint64_t round_ = 1;
    std::uint64_t rebuiltAt_[kBurstRebuilds] = {};  // the rounds of the last rebuilds, oldest first; 0: none
    bool built_ = false;
    bool builtin_ = false;
    std::string problem_;
};

}  // namespace eyrie
