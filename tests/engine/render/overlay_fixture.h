// Headless overlay painting: an engine with the UI and GUI installed at a small screen size, an ImGui
// context over a CPU-built DejaVu atlas (no GL), and helpers that read back what a paint emitted.
#pragma once

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <string>

#include "engine/gui.h"
#include "engine/render/font_cache.h"
#include "engine/render/ui_painter.h"
#include "engine/ui.h"

namespace eyrie::testing {

// The bounding box of the vertices a paint emitted, and how many there were.
struct Emitted {
    int vertices = 0;
    ImVec2 min{FLT_MAX, FLT_MAX}, max{-FLT_MAX, -FLT_MAX};
    bool allColour(ImU32 colour, const ImDrawList& list, int from) const {
        for (int i = from; i < list.VtxBuffer.Size; ++i) {
            // Anti-aliased fringes fade the alpha out; the colour itself must match.
            if ((list.VtxBuffer[i].col & 0x00FFFFFF) != (colour & 0x00FFFFFF))
                return false;
        }
        return true;
    }
};

inline Emitted emittedSince(const ImDrawList& list, int from) {
    Emitted e;
    for (int i = from; i < list.VtxBuffer.Size; ++i) {
        const ImDrawVert& v = list.VtxBuffer[i];
        if ((v.col >> IM_COL32_A_SHIFT) == 0)
            continue;  // the transparent outer edge of an anti-aliased fringe
        ++e.vertices;
        e.min = {std::min(e.min.x, v.pos.x), std::min(e.min.y, v.pos.y)};
        e.max = {std::max(e.max.x, v.pos.x), std::max(e.max.y, v.pos.y)};
    }
    return e;
}

class OverlayPaintTest : public ::testing::Test {
  protected:
    static constexpr float kWidth = 640, kHeight = 360;

    OverlayPaintTest() {
        engine.setScreenSize({kWidth, kHeight});
        context_ = ImGui::CreateContext(&fonts.atlas());
        ImGui::GetIO().IniFilename = nullptr;
    }
    ~OverlayPaintTest() override {
        if (frameOpen_)
            ImGui::EndFrame();
        ImGui::DestroyContext(context_);
    }

    // A canvas whose reference resolution is the screen, so reference units are pixels.
    Entity& canvas() {
        Entity& e = engine.createEntity("Canvas");
        e.add<Canvas>().referenceResolution = {kWidth, kHeight};
        return e;
    }
    // An element by its lower-left corner and size in screen pixels (from the bottom-left).
    Entity& element(const std::string& name, Entity& parent, const Vec2& min, const Vec2& size) {
        Entity& e = engine.createEntity(name, &parent);
        UiRect& r = e.add<UiRect>();
        r.anchorMin = r.anchorMax = {0, 0};
        r.pivot = {0, 0};
        r.size = size;
        r.anchoredPosition = min;
        return e;
    }

    // Gathers the engine's overlay, asks for its fonts, and opens an ImGui frame.
    OverlayContent begin(const Camera* camera = nullptr) {
        OverlayContent content = gatherOverlay(engine, camera, {kWidth, kHeight});
        painter.wantFonts(content);
        fonts.want(FontCache::kToolPixels, false, true);
        fonts.prepare();
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = {kWidth, kHeight};
        io.DeltaTime = 1.f / 60;
        io.FontDefault = fonts.font(FontCache::kToolPixels, false);
        ImGui::NewFrame();
        frameOpen_ = true;
        return content;
    }
    ImDrawList& list() { return *ImGui::GetBackgroundDrawList(); }
    // Paints and returns what was emitted.
    Emitted paint(const OverlayContent& content, const TextureLookup& textures = {}) {
        const int from = list().VtxBuffer.Size;
        painter.paint(list(), content, textures);
        return emittedSince(list(), from);
    }

    Engine engine{{.echoLog = false}};
    UiSystem& ui = installUi(engine);
    GuiSystem& gui = installGui(engine);
    FontCache fonts;
    UiPainter painter{fonts};

  private:
    ImGuiContext* context_ = nullptr;
    bool frameOpen_ = false;
};

}  // namespace eyrie::testing
