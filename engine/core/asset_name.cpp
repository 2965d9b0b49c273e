/*
 * Gives each asset kind its word for messages and keeps the names a run has, by kind.
 */
#include "engine/core/asset_name.h"

namespace eyrie {

const char* assetKindName(AssetKind kind) {
    switch (kind) {
        case AssetKind::Mesh:
            return "mesh";
        case AssetKind::Sound:
            return "sound";
        case AssetKind::Curve:
            return "curve";
        case AssetKind::Font:
            return "font";
        case AssetKind::Texture:
            return "texture";
        case AssetKind::Clip:
            return "animation clip";
        case AssetKind::Template:
            return "template";
    }
    // Reached only by a value outside the enum.
    return "asset";
}

void AssetCatalog::add(AssetKind kind, std::string name) {
    // Creates the kind's set on first use; a repeated name is kept once.
    names_[kind].insert(std::move(name));
}

bool AssetCatalog::has(AssetKind kind, std::string_view name) const {
    // Uses find, not [], so asking about an unknown kind adds nothing.
    auto it = names_.find(kind);
    return it != names_.end() && it->second.find(name) != it->second.end();
}

std::vector<std::string> AssetCatalog::names(AssetKind kind) const {
    auto it = names_.find(kind);
    if (it == names_.end())
        return {};
    return {it->second.begin(), it->second.end()};
}

}  // namespace eyrie
