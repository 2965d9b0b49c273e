/*
 * Draws the inspector window afresh each frame: an entity tree on top and, beneath it, the
 * components of the picked entity. The walk over the tree only notes which node was clicked; the
 * pick changes once the tree is closed, so all rows are drawn against one selection and the
 * details below follow in the same frame. Between frames the overlay keeps the open flag, the
 * pick, the splitter's share and the height the rows last took. That height sizes the tree in the
 * next frame, so the layout trails a change by one frame.
 */
#include "engine/render/inspector_overlay.h"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "engine/render/font_cache.h"

namespace eyrie {

namespace {

// Climbs from the parent of `of`, so an entity is not its own ancestor, and a null `of` gives
// false.
bool isAncestor(const Entity& entity, const Entity* of) {
    for (const Entity* e = of ? of->parent() : nullptr; e; e = e->parent()) {
        if (e == &entity)
            return true;
    }
    return false;
}

// `reveal`: open the nodes above the picked entity (once, when it was picked) so it shows.
void entityNode(const Entity& entity, const Entity* picked, bool reveal, Entity*& clicked, int depth) {
    // Every node passes the same "node" label, so the entity's address is what tells the rows
    // apart and keeps a node's open state when the entity is renamed.
    ImGui::PushID(&entity);
    bool hasChildren = false;
    // Children awaiting destruction are skipped here just as in the loop below; otherwise a node
    // could show an arrow that opens onto nothing.
    for (const auto& child : entity.children())
        hasChildren = hasChildren || !child->destroyRequested();
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_OpenOnDoubleClick |
                               ImGuiTreeNodeFlags_SpanAvailWidth;
    // A leaf counts as open but pushes nothing with this flag, which is why TreePop below runs
    // only for nodes with children.
    if (!hasChildren)
        flags |= ImGuiTreeNodeFlags_Leaf | ImGuiTreeNodeFlags_NoTreePushOnOpen;
    if (depth == 0)
        flags |= ImGuiTreeNodeFlags_DefaultOpen;
    if (&entity == picked)
        flags |= ImGuiTreeNodeFlags_Selected;
    // This has to come before TreeNodeEx, as it acts on the next item. It is not repeated in later
    // frames, so the user can close the nodes again. The picked entity itself is not opened, only
    // the nodes above it.
    if (reveal && hasChildren && isAncestor(entity, picked))
        ImGui::SetNextItemOpen(true);
    const bool inactive = !entity.activeInHierarchy();
    if (inactive)
        ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    const bool open = ImGui::TreeNodeEx("node", flags, "%s", entity.name().c_str());
    if (inactive)
        ImGui::PopStyleColor();
    // Both queries refer to the last item, so nothing may be drawn between the node and this test.
    // A click on the arrow only opens or closes the node and leaves the pick alone.
    if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen())
        clicked = const_cast<Entity*>(&entity);
    if (open && hasChildren) {
        for (const auto& child : entity.children()) {
            if (!child->destroyRequested())
                entityNode(*child, picked, reveal, clicked, depth + 1);
        }
        ImGui::TreePop();
    }
    ImGui::PopID();
}

void fieldRow(const InspectedField& field) {
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(0);
    const bool nested = !field.children.empty();
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_SpanFullWidth;
    if (!nested)
        flags |= ImGuiTreeNodeFlags_Leaf | ImGuiTreeNodeFlags_NoTreePushOnOpen;
    // The name is the id as well as the text, so a row stays open while its value changes. An
    // opened parent's id is on the stack, which keeps equal names under different parents apart.
    const bool open = ImGui::TreeNodeEx(field.name.c_str(), flags, "%s", field.name.c_str());
    ImGui::TableSetColumnIndex(1);
    ImGui::TextDisabled("%s", field.type.c_str());
    ImGui::TableSetColumnIndex(2);
    ImGui::TextUnformatted(field.value.c_str());
    // Nested fields become further rows of the same table, indented by the tree level that TreePop
    // takes off again.
    if (open && nested) {
        for (const InspectedField& child : field.children)
            fieldRow(child);
        ImGui::TreePop();
    }
}

void componentSection(const InspectedComponent& component, int index) {
    // Two components of one type have the same header text; the index keeps their ids, and so
    // their open states, apart.
    ImGui::PushID(index);
    const std::string header = component.enabled ? component.type : component.type + "  (disabled)";
    if (!component.enabled)
        ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    const bool open = ImGui::CollapsingHeader(header.c_str(), ImGuiTreeNodeFlags_DefaultOpen);
    if (!component.enabled)
        ImGui::PopStyleColor();
    if (open) {
        if (component.fields.empty()) {
            // EndTable may be called only when BeginTable returned true, so it sits inside this
            // branch.
            ImGui::TextDisabled("no reflected fields");
        } else if (ImGui::BeginTable(
                       "fields", 3,
                       ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerV | ImGuiTableFlags_Resizable)) {
            // The stretch weights add up to 1: in a table 500 pixels wide the columns start at
            // about 180, 120 and 200.
            ImGui::TableSetupColumn("field", ImGuiTableColumnFlags_WidthStretch, 0.36f);
            ImGui::TableSetupColumn("type", ImGuiTableColumnFlags_WidthStretch, 0.24f);
            ImGui::TableSetupColumn("value", ImGuiTableColumnFlags_WidthStretch, 0.40f);
            for (const InspectedField& field : component.fields)
                fieldRow(field);
            ImGui::EndTable();
        }
    }
    ImGui::PopID();
}

void entityDetails(Entity& entity, ImFont* bold) {
    if (bold)
        ImGui::PushFont(bold);
    ImGui::TextUnformatted(entity.name().c_str());
    if (bold)
        ImGui::PopFont();
    ImGui::SameLine();
    ImGui::TextDisabled("%s", entity.path().c_str());
    ImGui::Text("Tag: %s", entity.tag().c_str());
    bool active = entity.activeSelf();
    // The checkbox edits a local copy and returns true only in the frame it is changed. The entity
    // is then touched only if it is still live and not about to be destroyed.
    if (ImGui::Checkbox("Active", &active) && entity.live() && !entity.destroyRequested())
        entity.setActive(active);
    // The entity's own flag is on, yet something above it switches it off; without this note the
    // ticked box would look wrong beside the greyed tree row.
    if (entity.activeSelf() && !entity.activeInHierarchy()) {
        ImGui::SameLine();
        ImGui::TextDisabled("(a parent is inactive)");
    }
    const Vec3 p = entity.transform().position();
    ImGui::Text("World position: (%.2f, %.2f, %.2f)", p.x, p.y, p.z);
    ImGui::Spacing();
    const std::vector<InspectedComponent> components = inspect(entity);
    for (std::size_t i = 0; i < components.size(); ++i)
        componentSection(components[i], static_cast<int>(i));
}

ImFont* boldToolFont() {
    // The overlay loads the tool size in both faces; the bold one is the atlas' font of that size
    // whose name says so.
    for (ImFont* font : ImGui::GetIO().Fonts->Fonts) {
        // ConfigData is tested before its name is read. With no match the result is null, and the
        // caller then keeps the current font.
        if (font->FontSize == FontCache::kToolPixels && font->ConfigData &&
            std::string_view(font->ConfigData->Name).find("Bold") != std::string_view::npos)
            return font;
    }
    return nullptr;
}

}  // namespace

// The tree takes the whole height below the header while nothing is picked. With a pick it takes
// what its rows need, up to its share of the height (the splitter under it sets the share), and the
// picked entity's details get the rest.
float InspectorOverlay::hierarchyHeight(float available) const {
    constexpr float kMinimum = 120;
    const float line = ImGui::GetTextLineHeightWithSpacing();
    if (!picked())
        return std::max(kMinimum, available - line);  // one line left for the hint beneath
    const float share = std::max(kMinimum, available * treeShare_);
    // The share is never below 120, so the clamp's bounds stay in order. With 600 available and a
    // share of 0.5 the limit is 300: rows needing 180 get 180, rows needing 900 get 300 and
    // scroll. With 200 available the limit is 120, not 100.
    return std::clamp(treeContentHeight_, std::min(kMinimum, share), share);
}

void InspectorOverlay::splitter(float total) {
    // A width of -1 reaches to the right edge; the strip is 6 pixels high.
    ImGui::InvisibleButton("split", {-1, 6});
    if (ImGui::IsItemHovered() || ImGui::IsItemActive())
        ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeNS);
    // The item stays active while the button is held, even when the mouse leaves the strip.
    // Dragging 30 pixels in a total of 600 moves the share by 0.05; the clamp keeps either pane
    // from vanishing, and the test on `total` prevents a division by zero.
    if (ImGui::IsItemActive() && total > 0)
        treeShare_ = std::clamp(treeShare_ + ImGui::GetIO().MouseDelta.y / total, 0.15f, 0.85f);
}

void InspectorOverlay::draw(Engine& engine) {
    if (!open_ || !ImGui::GetCurrentContext())
        return;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos({10, 10}, ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize({std::min(460.f, display.x - 20), std::max(200.f, display.y - 20)},
                             ImGuiCond_FirstUseEver);
    // Never taller than the display (the window may have shrunk since it was opened).
    ImGui::SetNextWindowSizeConstraints({200, 200}, {display.x, std::max(200.f, display.y - 20)});
    // Begin returns false when the window is collapsed, but End must still be called, so it stands
    // outside this block. The close button clears open_ through the pointer.
    if (ImGui::Begin("Inspector", &open_)) {
        ImGui::Text("Scene: %s", engine.activeSceneName().c_str());
        ImGui::SameLine();
        ImGui::TextDisabled("frame %llu", static_cast<unsigned long long>(engine.clock().frameCount()));
        ImGui::Separator();

        Entity* clicked = nullptr;
        // True in the first frame after the pick was changed from outside the tree. A cleared pick
        // also sets it, harmlessly, as nothing is an ancestor of null.
        const bool reveal = picked() != revealed_;
        const float treeHeight = hierarchyHeight(ImGui::GetContentRegionAvail().y);
        if (ImGui::BeginChild("hierarchy", {0, treeHeight}, true)) {
            for (Entity* root : engine.roots())
                entityNode(*root, picked(), reveal, clicked, 0);
            // The cursor's position counts from the top of the scrolled content, so this is the
            // height of all rows, including those out of sight.
            treeContentHeight_ = ImGui::GetCursorPosY() + ImGui::GetStyle().WindowPadding.y;
        }
        ImGui::EndChild();
        // The tree's height is added back to what remains beneath it, giving the height the two
        // panes share.
        if (picked())
            splitter(ImGui::GetContentRegionAvail().y + treeHeight);
        revealed_ = picked();
        if (clicked) {
            pick(clicked);
            revealed_ = clicked;  // picked in the tree: it is already showing
        }

        if (ImGui::BeginChild("details", {0, 0}, false)) {
            if (Entity* entity = picked())
                entityDetails(*entity, boldToolFont());
            else
                ImGui::TextDisabled("Pick an entity in the tree to see its components.");
        }
        ImGui::EndChild();
    }
    ImGui::End();
}

}  // namespace eyrie
