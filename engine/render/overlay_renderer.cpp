/*
 * Paints the flat overlay through its own ImGui context and hands the result to GL. beginFrame
 * gathers the content, collects the font sizes wanted, readies the atlas, and only then opens the
 * ImGui frame and paints the UI followed by the layers. endFrame renders what was painted and
 * frees run-time textures that went unused. The frameOpen flag keeps the two in step, and the
 * context is selected before ImGui is used because ImGui's current context is global state.
 */
#include "engine/render/overlay_renderer.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <unordered_map>

#include "engine/render/font_cache.h"
#include "engine/render/imgui_gl.h"
#include "engine/render/overlay_layer.h"
#include "engine/render/ui_painter.h"

namespace eyrie {

namespace {

// GL textures for the pixels texture images hold, one per shared pixel buffer. Pixels are immutable,
// so a buffer is uploaded once; a texture image given new pixels gets a new buffer (and texture), and
// a texture not drawn in a frame is freed at its end.
class RuntimeTextures {
  public:
    ImTextureID lookup(const TextureImage& image) {
        const std::shared_ptr<const TexturePixels>& pixels = image.runtimeTexture();
        // A buffer shorter than its stated size is refused, as the upload would read past its end:
        // 4 x 2 pixels need 32 bytes. The empty id is returned instead.
        if (!pixels || pixels->width <= 0 || pixels->height <= 0 ||
            pixels->rgba.size() < std::size_t(pixels->width) * std::size_t(pixels->height) * 4)
            return ImTextureID{};
        auto it = entries_.find(pixels.get());
        // Entries are keyed by raw address, which the allocator may hand out again. The expired
        // weak pointer tells such a leftover from a live entry, so the new pixels do not get the
        // old picture.
        if (it != entries_.end() && it->second.source.expired()) {  // a new buffer where a freed one was
            entries_.erase(it);
            it = entries_.end();
        }
        if (it == entries_.end()) {
            Entry entry{pixels, GlTexture::make(pixels->width, pixels->height, pixels->rgba.data()), frame_};
            it = entries_.emplace(pixels.get(), std::move(entry)).first;
        }
        it->second.usedFrame = frame_;
        return it->second.texture.id();
    }

    void endFrame() {
        // Entries that lookup stamped this frame carry the present number and stay. The number
        // goes up only after the sweep; raising it first would make every entry look unused.
        std::erase_if(entries_, [&](const auto& e) {
            return e.second.usedFrame != frame_ || e.second.source.expired();
        });
        ++frame_;
    }

  private:
    struct Entry {
        // Weak, so that the cache does not keep the pixels alive after their image lets go of
        // them.
        std::weak_ptr<const TexturePixels> source;
        GlTexture texture;
        std::uint64_t usedFrame = 0;
    };
    std::unordered_map<const TexturePixels*, Entry> entries_;
    std::uint64_t frame_ = 0;
};

void applyStyle() {
    ImGui::StyleColorsDark();
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = 6;
    style.FrameRounding = 3;
    style.ScrollbarRounding = 6;
    style.WindowPadding = {10, 8};
    style.ItemSpacing = {8, 5};
    style.Colors[ImGuiCol_WindowBg].w = 0.94f;
}

}  // namespace

struct OverlayRenderer::Impl {
    // Declared before the painter, which is built from it, and made before the constructor body
    // lends its atlas to the context. The destructor body destroys the context first, while the
    // atlas still exists.
    FontCache fonts;
    ImGuiContext* context = nullptr;
    ImGuiGl gl;
    RuntimeTextures textures;
    UiPainter painter{fonts};
    OverlayContent content;  // this frame's, kept so its lists keep their capacity
    bool frameOpen = false;
    bool fontProblemLogged = false;
    int width = 0, height = 0;

    Impl() {
        IMGUI_CHECKVERSION();
        context = ImGui::CreateContext(&fonts.atlas());
        ImGui::SetCurrentContext(context);
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;  // the inspector's layout is not kept in a file next to the game
        io.LogFilename = nullptr;
        io.BackendRendererName = "eyrie-gl33";
        // Tells ImGui that draw commands may carry a vertex offset, so one list can go past the
        // 65,536 vertices that 16-bit indices reach. The GL side has to apply that offset.
        io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
        applyStyle();
    }
    ~Impl() { ImGui::DestroyContext(context); }

    void feed(const OverlayInput& input, double deltaSeconds) {
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = {static_cast<float>(width), static_cast<float>(height)};
        // The upper bound makes a long stall, say 3 seconds, count as 1.
        io.DeltaTime = static_cast<float>(std::clamp(deltaSeconds, 1e-4, 1.0));  // ImGui refuses 0
        const bool outside = input.mouse.x < 0 || input.mouse.y < 0;
        // ImGui takes -FLT_MAX as "no mouse", so the default position of (-1, -1) hovers over
        // nothing.
        io.MousePos = outside ? ImVec2(-FLT_MAX, -FLT_MAX) : ImVec2(input.mouse.x, input.mouse.y);
        for (int i = 0; i < 3; ++i)
            io.MouseDown[i] = input.mouseDown[i];
        io.MouseWheel = input.wheel;
        io.KeyCtrl = input.ctrl;
        io.KeyShift = input.shift;
        io.KeyAlt = input.alt;
        if (!input.text.empty())
            io.AddInputCharactersUTF8(input.text.c_str());
    }
};

OverlayRenderer::OverlayRenderer() : impl_(std::make_unique<Impl>()) {}

OverlayRenderer::~OverlayRenderer() {
    // A frame begun but never drawn is closed here, without rendering, before Impl destroys its
    // context.
    if (impl_->frameOpen) {
        ImGui::SetCurrentContext(impl_->context);
        ImGui::EndFrame();
    }
}

void OverlayRenderer::beginFrame(Engine& engine, const Camera* camera, int width, int height,
                                 double deltaSeconds, const OverlayInput& input) {
    Impl& s = *impl_;
    ImGui::SetCurrentContext(s.context);
    if (s.frameOpen)  // the last frame was never drawn
        ImGui::EndFrame();
    s.frameOpen = false;
    if (!s.fontProblemLogged && !s.fonts.problem().empty())
        engine.log().write(s.fonts.problem());
    s.fontProblemLogged = true;
    // At least one pixel each way, so a window reported as 0 x 0 still gives a usable display
    // size.
    s.width = std::max(width, 1);
    s.height = std::max(height, 1);

    OverlayContent& content = s.content;
    gatherOverlay(content, engine, camera, {float(s.width), float(s.height)}, {input.mouse.x, input.mouse.y},
                  input.mouseDown[0]);
    const OverlayLayers& layers = OverlayLayers::of(engine);
    // Sizes are asked for by the painter, the layers and the tool windows before prepare runs. The
    // atlas must be settled before NewFrame, as ImGui locks it while a frame is open.
    s.painter.wantFonts(content);
    for (const auto& layer : layers.all())
        layer->prepare(engine, {float(s.width), float(s.height)}, s.fonts);
    s.fonts.want(FontCache::kToolPixels, false, true);
    s.fonts.want(FontCache::kToolPixels, true, true);
    if (s.fonts.prepare())
        s.gl.uploadFonts(s.fonts.atlas());
    // Fetched again each frame, after prepare, so that it belongs to the atlas as it now stands.
    ImGui::GetIO().FontDefault = s.fonts.font(FontCache::kToolPixels, false);

    s.feed(input, deltaSeconds);
    ImGui::NewFrame();
    s.frameOpen = true;
    // The background list lies beneath all ImGui windows, so tool windows opened after this call
    // still cover it.
    s.painter.paint(*ImGui::GetBackgroundDrawList(), content,
                    [&s](const TextureImage& image) { return s.textures.lookup(image); });
    // The layers (the simulated ads) cover the game's own overlay; tool windows still go over them.
    for (const auto& layer : layers.all())
        layer->paint(*ImGui::GetBackgroundDrawList(), s.painter);
}

void OverlayRenderer::endFrame() {
    Impl& s = *impl_;
    // Without an open frame there is nothing to draw, so a second call in a row does nothing.
    if (!s.frameOpen)
        return;
    ImGui::SetCurrentContext(s.context);
    ImGui::Render();
    s.gl.render(*ImGui::GetDrawData(), s.width, s.height);
    // Must follow the GL drawing, because the draw commands refer to these textures by id.
    s.textures.endFrame();
    s.frameOpen = false;
}

bool OverlayRenderer::wantsMouse() const {
    ImGui::SetCurrentContext(impl_->context);
    // ImGui works this out in NewFrame, so the answer dates from the latest beginFrame.
    return ImGui::GetIO().WantCaptureMouse;
}

bool OverlayRenderer::wantsKeyboard() const {
    ImGui::SetCurrentContext(impl_->context);
    return ImGui::GetIO().WantCaptureKeyboard;
}

}  // namespace eyrie
