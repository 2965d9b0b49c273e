/*
 * Draws a snapshot of the ad platform's state with ImGui draw-list calls. gatherAds copies
 * banners, full-screen ad and toast into an AdContent; wantFonts then requests the font sizes that
 * content needs, and paint draws it once the fonts are prepared. Sizes are written in points and
 * multiplied by the screen's adPointScale. wantFonts and the paint methods choose text styles by
 * the same conditions, so a change to one has to be made in the other.
 */
#define IMGUI_DEFINE_MATH_OPERATORS
#include "engine/ads_view/ad_painter.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/render/sprite_painter.h"

namespace eyrie {

namespace {

// A text's size in points (turned into pixels by the ad point scale) and face.
struct TextStyle {
    float points;
    bool bold;
};
constexpr TextStyle kBannerTitle{16, true};
constexpr TextStyle kBannerSize{12, false};
constexpr TextStyle kRectangleTitle{26, true};
constexpr TextStyle kRectangleSize{16, false};
constexpr TextStyle kFullTitle{64, true};
constexpr TextStyle kFullKind{28, false};
constexpr TextStyle kFullUnit{16, false};
constexpr TextStyle kReward{20, true};
constexpr TextStyle kToast{18, false};

constexpr float kTallBannerPoints = 120;     // from this height a banner lays out in a column
constexpr float kBannerContentPoints = 320;  // a wider banner keeps its content in a centred strip

// The ad colour: a warm amber no scene or menu of the game uses, so a placeholder is never mistaken
// for the game's own picture.
constexpr ImU32 kAdFill = IM_COL32(255, 199, 41, 255);
constexpr ImU32 kAdBorder = IM_COL32(140, 97, 5, 255);
constexpr ImU32 kAdText = IM_COL32(41, 31, 10, 255);
const ImVec4 kAdIcon{0.18f, 0.42f, 0.85f, 1};
const ImVec4 kAdChoices{0.16f, 0.12f, 0.04f, 0.8f};
constexpr ImU32 kPanel = IM_COL32(23, 26, 36, 255);
constexpr ImU32 kPanelStrip = IM_COL32(34, 38, 51, 255);
constexpr ImU32 kPanelText = IM_COL32(178, 186, 204, 255);

// Font requests and text drawing both go through this, so the size asked for is the size drawn.
int pixelsOf(TextStyle style, float scale) {
    return FontCache::atlasPixels(style.points * scale);
}

// Turns corner and size into two corners: min (10, 20) with size (300, 50) becomes (10, 20) to
// (310, 70).
OverlayRect boxOf(const PixelRect& rect) {
    return {{rect.min.x, rect.min.y}, {rect.min.x + rect.size.x, rect.min.y + rect.size.y}};
}

// "smart banner" -> "Smart banner"
std::string capitalised(std::string_view text) {
    std::string out(text);
    // The guard keeps out[0] from being written in an empty string. toupper needs the unsigned
    // char cast because its behaviour is undefined for a negative char.
    if (!out.empty())
        out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
    return out;
}

bool isRewarded(ScreenFullAd::Kind kind) {
    return kind == ScreenFullAd::Kind::Rewarded || kind == ScreenFullAd::Kind::SecondaryRewarded;
}

bool isSecondary(ScreenFullAd::Kind kind) {
    return kind == ScreenFullAd::Kind::SecondaryInterstitial || kind == ScreenFullAd::Kind::SecondaryRewarded;
}

// Scales the alpha the colour already has and keeps its other bits: 230 at 0.5 gives 115. Factors
// outside 0 to 1 are clamped, so the result stays within 8 bits.
ImU32 withAlpha(ImU32 colour, float alpha) {
    const auto a = static_cast<float>((colour >> IM_COL32_A_SHIFT) & 0xFF) * std::clamp(alpha, 0.f, 1.f);
    return (colour & ~IM_COL32_A_MASK) | (static_cast<ImU32>(std::lround(a)) << IM_COL32_A_SHIFT);
}

// An X in a circle, the close button of a full-screen ad.
void paintCloseButton(ImDrawList& list, const OverlayRect& box) {
    const ImVec2 centre = (box.min + box.max) * 0.5f;
    // Taken from the width alone, so the box is expected to be square. With a radius of 50 the
    // line is 6 thick and an arm reaches 19 along both axes, about 27 from the centre and well
    // inside the ring.
    const float radius = (box.max.x - box.min.x) * 0.5f;
    const float line = std::max(2.f, radius * 0.12f);
    list.AddCircleFilled(centre, radius, IM_COL32(58, 63, 80, 255), 40);
    list.AddCircle(centre, radius - line * 0.5f, IM_COL32(235, 238, 245, 255), 40, line);
    const float arm = radius * 0.38f;
    list.AddLine(centre - ImVec2(arm, arm), centre + ImVec2(arm, arm), IM_COL32(255, 255, 255, 255), line);
    list.AddLine(centre + ImVec2(-arm, arm), centre + ImVec2(arm, -arm), IM_COL32(255, 255, 255, 255), line);
}

}  // namespace

AdContent gatherAds(Engine& engine, const Vec2& screen) {
    AdContent content;
    content.screen = screen;
    AdPlatform* platform = AdPlatform::of(engine);
    if (!platform)
        return content;
    // The platform lays banners out for the engine's screen size; the overlay may be drawn at another.
    for (ScreenBanner banner : platform->banners()) {
        // The loop variable is a copy, so the new rect does not reach the platform's own banner.
        banner.rect = adRect(banner.size, banner.position, screen);
        content.banners.push_back(std::move(banner));
    }
    if (const ScreenFullAd* ad = platform->fullScreenAd())
        content.fullScreen = *ad;
    if (const ToastPlugin* toast = platform->toast(); toast && toast->current())
        content.toast = *toast->current();
    return content;
}

std::string_view fullScreenAdKindName(ScreenFullAd::Kind kind) {
    switch (kind) {
        case ScreenFullAd::Kind::Interstitial:
            return "Interstitial";
        case ScreenFullAd::Kind::Rewarded:
            return "Rewarded ad";
        case ScreenFullAd::Kind::SecondaryInterstitial:
            return "Secondary interstitial";
        case ScreenFullAd::Kind::SecondaryRewarded:
            return "Secondary rewarded video";
    }
    return "Interstitial";
}

std::string rewardLine(const ScreenFullAd& ad) {
    if (!isRewarded(ad.kind))
        return {};
    if (ad.rewardEarned)
        return "Reward earned";
    // Rounds up, so 4.2 shows 5. The small subtraction absorbs floating-point error: 4.0000005
    // shows 4, not 5. At 0 with the reward not yet earned, the lower bound keeps it at 1.
    const int seconds = std::max(1, static_cast<int>(std::ceil(ad.countdown - 1e-6)));
    return "Reward in " + std::to_string(seconds);
}

void AdPainter::wantFonts(const AdContent& content) const {
    const float scale = adPointScale(content.screen);
    auto want = [&](TextStyle style) { fonts_.want(static_cast<float>(pixelsOf(style, scale)), style.bold); };
    for (const ScreenBanner& banner : content.banners) {
        // paintBanner applies the same threshold, 240 pixels at a scale of 2. If the two
        // disagreed, a banner would draw with sizes that were not requested here.
        const bool tall = banner.rect.size.y >= kTallBannerPoints * scale;
        want(tall ? kRectangleTitle : kBannerTitle);
        want(tall ? kRectangleSize : kBannerSize);
    }
    if (content.fullScreen) {
        want(kFullTitle);
        want(kFullKind);
        want(kFullUnit);
        if (isRewarded(content.fullScreen->kind))
            want(kReward);
    }
    if (content.toast)
        want(kToast);
}

void AdPainter::paint(ImDrawList& list, const AdContent& content) const {
    const float scale = adPointScale(content.screen);
    for (const ScreenBanner& banner : content.banners)
        paintBanner(list, banner, scale);
    if (content.fullScreen)
        paintFullScreen(list, *content.fullScreen, content.screen);
    if (content.toast)
        paintToast(list, *content.toast, content.screen);
}

void AdPainter::paintBanner(ImDrawList& list, const ScreenBanner& banner, float scale) const {
    const OverlayRect box = boxOf(banner.rect);
    // A rect with no width or height is skipped whole.
    if (box.max.x <= box.min.x || box.max.y <= box.min.y)
        return;
    const float pad = 6 * scale;
    list.AddRectFilled(box.min, box.max, kAdFill, 6 * scale);
    list.AddRect(box.min, box.max, kAdBorder, 6 * scale, 0, std::max(1.f, scale));
    const float choices = 12 * scale;  // the small "about this ad" mark every ad carries
    paintSprite(list, "ad-choices", {box.max.x - pad - choices, box.min.y + pad * 0.5f},
                {box.max.x - pad, box.min.y + pad * 0.5f + choices}, kAdChoices);

    const std::string sizeName = capitalised(adSizeName(banner.size));
    const float height = box.max.y - box.min.y;
    if (height >= kTallBannerPoints * scale) {
        // A column: the icon, "Test Ad" under it, the size name under that.
        const float icon = std::min(96 * scale, height * 0.4f);
        const float middle = (box.min.x + box.max.x) * 0.5f;
        // At scale 1 a 250-high banner gets a 96 icon and a column of 96 + 10 + 26 + 6 + 16 = 154,
        // starting 48 below the top. At 120 high the icon shrinks to 48, the column is 106 and the
        // margin 7.
        const float column = icon + (10 + kRectangleTitle.points + 6 + kRectangleSize.points) * scale;
        const float top = box.min.y + (height - column) * 0.5f;
        paintSprite(list, "ad-icon", {middle - icon / 2, top}, {middle + icon / 2, top + icon}, kAdIcon);
        const float titleTop = top + icon + 10 * scale;
        const float titleBottom = titleTop + static_cast<float>(pixelsOf(kRectangleTitle, scale));
        text_.paintText(list, "Test Ad", pixelsOf(kRectangleTitle, scale), true,
                        {{box.min.x, titleTop}, {box.max.x, titleBottom}}, TextAnchor::MiddleCenter, kAdText);
        text_.paintText(list, sizeName, pixelsOf(kRectangleSize, scale), false,
                        {{box.min.x, titleBottom + 6 * scale}, {box.max.x, box.max.y - pad}},
                        TextAnchor::UpperCenter, kAdText);
        return;
    }
    // A row: the icon at the left of the content strip, "Test Ad" above the size name beside it.
    const float strip = std::min(box.max.x - box.min.x, kBannerContentPoints * scale);
    const float left = (box.min.x + box.max.x - strip) * 0.5f + pad;
    const float icon = height - 2 * pad;
    paintSprite(list, "ad-icon", {left, box.min.y + pad}, {left + icon, box.max.y - pad}, kAdIcon);
    const float textLeft = left + icon + 10 * scale;
    // The title stands on this line and the size name hangs from it, so the two meet whatever
    // their heights.
    const float middle = box.min.y + height * 0.55f;
    text_.paintText(list, "Test Ad", pixelsOf(kBannerTitle, scale), true,
                    {{textLeft, box.min.y + pad * 0.5f}, {box.max.x - pad, middle}}, TextAnchor::LowerLeft,
                    kAdText);
    text_.paintText(list, sizeName, pixelsOf(kBannerSize, scale), false,
                    {{textLeft, middle}, {box.max.x - pad, box.max.y - pad * 0.5f}}, TextAnchor::UpperLeft,
                    kAdText);
}

void AdPainter::paintFullScreen(ImDrawList& list, const ScreenFullAd& ad, const Vec2& screen) const {
    const float scale = adPointScale(screen);
    const FullScreenAdLayout layout = fullScreenAdLayout(screen);
    const OverlayRect whole = boxOf(layout.screen);
    const OverlayRect body = boxOf(layout.body);
    // The panel is opaque and goes down first, hiding banners drawn before it; the strip then
    // covers the part above the body.
    list.AddRectFilled(whole.min, whole.max, kPanel);
    list.AddRectFilled(whole.min, {whole.max.x, body.min.y}, kPanelStrip);

    // The advertisement: an ad-coloured card in the middle of the body.
    const ImVec2 bodySize = body.max - body.min;
    // The share of the body applies on small screens and the cap on large ones. At scale 1 a 1280
    // by 640 body gives 640 by 400, since 1024 and 460.8 are above the caps.
    const ImVec2 cardSize{std::min(bodySize.x * 0.8f, 640 * scale),
                          std::min(bodySize.y * 0.72f, 400 * scale)};
    const ImVec2 cardMin = body.min + (bodySize - cardSize) * 0.5f;
    const OverlayRect card{cardMin, cardMin + cardSize};
    list.AddRectFilled(card.min, card.max, kAdFill, 14 * scale);
    list.AddRect(card.min, card.max, kAdBorder, 14 * scale, 0, 2 * scale);
    const float icon = std::min(80 * scale, cardSize.y * 0.25f);
    const float middle = (card.min.x + card.max.x) * 0.5f;
    // Icon, title and kind line with their gaps, centred as one block. For a 400-high card at
    // scale 1: 80 + 12 + 64 + 14 + 28 = 198, so the icon starts 101 below the card's top.
    const float column = icon + (12 + kFullTitle.points + 14 + kFullKind.points) * scale;
    const float iconTop = card.min.y + (cardSize.y - column) * 0.5f;
    paintSprite(list, "ad-icon", {middle - icon / 2, iconTop}, {middle + icon / 2, iconTop + icon}, kAdIcon);
    const float titleTop = iconTop + icon + 12 * scale;
    const float titleBottom = titleTop + static_cast<float>(pixelsOf(kFullTitle, scale));
    text_.paintText(list, "Test Ad", pixelsOf(kFullTitle, scale), true,
                    {{card.min.x, titleTop}, {card.max.x, titleBottom}}, TextAnchor::MiddleCenter, kAdText);
    text_.paintText(list, fullScreenAdKindName(ad.kind), pixelsOf(kFullKind, scale), false,
                    {{card.min.x, titleBottom + 14 * scale}, {card.max.x, card.max.y}},
                    TextAnchor::UpperCenter, kAdText);
    const std::string unit = (isSecondary(ad.kind) ? "Location " : "Ad unit ") + ad.unitOrLocation;
    text_.paintText(list, unit, pixelsOf(kFullUnit, scale), false,
                    {{body.min.x, card.max.y + 12 * scale}, {body.max.x, body.max.y}},
                    TextAnchor::UpperCenter, kPanelText);

    // The top strip: the reward's progress at the left, the close button at the right once it may close.
    if (const std::string reward = rewardLine(ad); !reward.empty()) {
        const float inset = 16 * scale;
        const OverlayRect pill{{inset, inset}, {inset + 200 * scale, inset + 48 * scale}};
        // Green once the reward is earned. The corner radius of 24 is half the pill's height of
        // 48, which makes its ends round.
        list.AddRectFilled(pill.min, pill.max,
                           ad.rewardEarned ? IM_COL32(38, 120, 64, 255) : IM_COL32(58, 63, 80, 255),
                           24 * scale);
        text_.paintText(list, reward, pixelsOf(kReward, scale), true, pill, TextAnchor::MiddleCenter,
                        IM_COL32(255, 255, 255, 255));
    }
    if (ad.closable)
        paintCloseButton(list, boxOf(layout.closeButton));
}

void AdPainter::paintToast(ImDrawList& list, const ToastPlugin::Shown& toast, const Vec2& screen) const {
    // Below half a step of 8-bit alpha the toast would round to invisible. Writing the test as a
    // negated >= also skips a NaN alpha, for which a plain < would be false.
    if (toast.text.empty() || !(toast.alpha * 255.f >= 0.5f))
        return;
    const float scale = adPointScale(screen);
    const int pixels = pixelsOf(kToast, scale);
    // The box is sized from the measured text, so the font is needed before anything is drawn; a
    // frame without it shows no toast.
    const ImFont* font = fonts_.font(static_cast<float>(pixels), false);
    if (!font)
        return;
    const ImVec2 textSize = measureText(*font, static_cast<float>(pixels), toast.text).size;
    const OverlayRect box = boxOf(toastRect(screen, {textSize.x, textSize.y}));
    // Capped at half the height, so a low box becomes a pill.
    const float rounding = std::min((box.max.y - box.min.y) * 0.5f, 24 * scale);
    list.AddRectFilled(box.min, box.max, withAlpha(IM_COL32(34, 34, 34, 230), toast.alpha), rounding);
    text_.paintText(list, toast.text, pixels, false, box, TextAnchor::MiddleCenter,
                    withAlpha(IM_COL32(255, 255, 255, 255), toast.alpha));
}

}  // namespace eyrie
