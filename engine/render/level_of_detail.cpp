#include "engine/render/level_of_detail.h"

#include <algorithm>

#include "engine/render/render_components.h"
#include "engine/render/render_frame.h"

namespace eyrie {

namespace {
const char kSettingsKey = 0;
}  // namespace

DetailSettings& DetailSettings::of(Engine& engine) {
    return engine.runSlot<DetailSettings>(&kSettingsKey, {});
}

float DetailSettings::levelFrom(DetailKind kind, int level) const {
    if (level <= 0)
        return 0;
    if (kind == DetailKind::Props)
        return propsSimple;
    return level == 1 ? groundHalf : groundQuarter;
}

int DetailSettings::levelAt(DetailKind kind, int levels, float distance) const {
    if (!enabled)
        return 0;
    int level = 0;
    while (level + 1 < levels && distance > levelFrom(kind, level + 1))
        ++level;
    return level;
}

LevelMeshBuilder::LevelMeshBuilder(DetailKind kind, int levels) : kind_(kind), levels_(std::max(levels, 1)) {}

void LevelMeshBuilder::add(std::size_t tile, int level, const Mesh& part) {
    if (level < 0 || level >= levels_)
        return;
    if (parts_.size() <= tile)
        parts_.resize(tile + 1, std::vector<Part>(static_cast<std::size_t>(levels_)));
    Part& into = parts_[tile][static_cast<std::size_t>(level)];
    const auto base = static_cast<std::uint32_t>(into.vertices.size());
    into.vertices.insert(into.vertices.end(), part.vertices.begin(), part.vertices.end());
    into.indices.reserve(into.indices.size() + part.indices.size());
    for (std::uint32_t index : part.indices)
        into.indices.push_back(base + index);
    doubleSided_ = doubleSided_ || part.doubleSided;
}

std::shared_ptr<const LevelMesh> LevelMeshBuilder::build() && {
    auto out = std::make_shared<LevelMesh>();
    out->kind = kind_;
    out->levels = levels_;
    Mesh mesh;
    mesh.doubleSided = doubleSided_;
    for (const std::vector<Part>& tile : parts_) {
        LevelTile placed;
        bool any = false;
        Vec3 low(0), high(0);
        for (const Part& part : tile) {
            placed.firstIndex.push_back(static_cast<std::uint32_t>(mesh.indices.size()));
            placed.indexCount.push_back(static_cast<std::uint32_t>(part.indices.size()));
            const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
            for (const MeshVertex& v : part.vertices) {
                low = any ? glm::min(low, v.position) : v.position;
                high = any ? glm::max(high, v.position) : v.position;
                any = true;
            }
            mesh.vertices.insert(mesh.vertices.end(), part.vertices.begin(), part.vertices.end());
            for (std::uint32_t index : part.indices)
                mesh.indices.push_back(base + index);
        }
        if (!any)
            continue;
        placed.centre = (low + high) * 0.5f;
        placed.radius = glm::length(high - low) * 0.5f;
        out->tiles.push_back(std::move(placed));
    }
    out->mesh = std::make_shared<const Mesh>(std::move(mesh));
    return out;
}

bool hiddenByFog(bool fog, float fogEnd, float nearest) {
    return fog && nearest > fogEnd;
}

void chooseDetail(MeshDraw& draw, const MeshRenderer& renderer, const DetailSettings& settings) {
    if (!settings.enabled || !renderer.levels() || !renderer.levels()->mesh)
        return;
    draw.levels = renderer.levels();
    draw.mesh = draw.levels->mesh;
}

void leaveOutFogged(RenderFrame& frame) {
    if (!frame.detail.enabled || !frame.detail.cullBeyondFog || !frame.sky.fog)
        return;
    const auto fogged = [&](const MeshDraw& draw) {
        return hiddenByFog(draw.fog, frame.sky.fogEnd, draw.distance - draw.radius);
    };
    std::erase_if(frame.opaque, fogged);
    std::erase_if(frame.transparent, fogged);
}

}  // namespace eyrie
