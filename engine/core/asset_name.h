// Names of assets and scenes as component fields hold them. Content names an asset by its kind and
// name ("sound" "click"); the engine module that owns the kind (audio, render, animation) lists the
// names it has in the run's AssetCatalog, so a scene that names a missing asset is caught on load.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace eyrie {

// Templates are content too: a field may name one to copy during play (an effect, a dropped prey).
enum class AssetKind { Mesh, Sound, Curve, Font, Texture, Clip, Template };
inline constexpr AssetKind kAssetKinds[] = {AssetKind::Mesh,    AssetKind::Sound,   AssetKind::Curve,
                                            AssetKind::Font,    AssetKind::Texture, AssetKind::Clip,
                                            AssetKind::Template};

// "mesh", "sound", "curve", "font", "texture", "animation clip", "template".
const char* assetKindName(AssetKind kind);

template <AssetKind K>
struct AssetName {
    std::string name;  // empty: none
    bool empty() const { return name.empty(); }
    friend bool operator==(const AssetName&, const AssetName&) = default;
};
using MeshAsset = AssetName<AssetKind::Mesh>;
using SoundAsset = AssetName<AssetKind::Sound>;
using CurveAsset = AssetName<AssetKind::Curve>;
using FontAsset = AssetName<AssetKind::Font>;
using TextureAsset = AssetName<AssetKind::Texture>;
using ClipAsset = AssetName<AssetKind::Clip>;
using TemplateAsset = AssetName<AssetKind::Template>;  // a path under content/resources/

// The name of a scene of the build, as a field or a method argument; checked against the build list.
struct SceneName {
    std::string name;
    friend bool operator==(const SceneName&, const SceneName&) = default;
};

// The asset names a run has, by kind.
class AssetCatalog {
  public:
    void add(AssetKind kind, std::string name);
    bool has(AssetKind kind, std::string_view name) const;
    std::vector<std::string> names(AssetKind kind) const;  // sorted

  private:
    std::map<AssetKind, std::set<std::string, std::less<>>> names_;
};

}  // namespace eyrie
