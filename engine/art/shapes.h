// The catalogue of shapes named meshes are made from. Each shape is built at the recipe's size in
// metres, facing +Z where it has a front, standing on y = 0 where it stands:
//
//   ring        checkpoint ring in the X/Y plane (fly through along Z); size = outer diameter
//   arrow       a guide arrow pointing +Z, centred; size = length
//   rock        a faceted boulder on the ground; size = width
//   pine        a conifer; size = height
//   round-tree  a leafy tree with a round crown; size = height
//   fish        nose +Z, centred; size = length; accent = the darker back
//   nest        a woven bowl of sticks on the ground; size = diameter
//   marker      a downward cone with its tip at the origin, for over the nest; size = height
//   feather     a feather along +Z, centred; size = length
//   turbo       a pickup orb with two forward chevrons on top, centred; size = diameter
//   fence       four banded walls round a square, facing in; size = side and height;
//               divisions = bands per wall
//   grid        a flat X/Z grid of `divisions` x `divisions` quads, centred, normals up; size = side
#pragma once

#include <string_view>
#include <vector>

#include "engine/art/recipes.h"
#include "engine/render/mesh.h"

namespace eyrie::art {

const std::vector<std::string_view>& meshShapes();
bool isMeshShape(std::string_view shape);
// Builds the recipe's shape; an unknown shape gives an empty mesh.
Mesh buildShape(const MeshRecipe& recipe);
// The shape as it is drawn far away, where it spans a few pixels: pines, round trees and rocks in
// fewer faces, in the same colours and outline; other shapes as buildShape makes them.
Mesh buildFarShape(const MeshRecipe& recipe);
// Farther still, a few pixels tall under thick fog: pines, round trees and rocks as three-sided cones.
Mesh buildTinyShape(const MeshRecipe& recipe);

}  // namespace eyrie::art
