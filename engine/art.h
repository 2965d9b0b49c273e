// The procedural art: flat-shaded, vertex-coloured low-poly meshes built at start-up from the
// recipes of content/art.json (rings, arrow, rocks, trees, fish, nest and its marker, feather,
// turbo pickup, the water grid), the "Terrain" island world that shares its heights with the
// physics, and the "EagleModel" bird of parts whose hinged wings follow its flight clip.
//
//   registerArtTypes();
//   installArt(engine, contentFolder, problems);
#pragma once

#include "engine/art/art_library.h"
#include "engine/art/eagle_model.h"
#include "engine/art/mesh_builder.h"
#include "engine/art/noise.h"
#include "engine/art/recipes.h"
#include "engine/art/shapes.h"
#include "engine/art/terrain.h"
#include "engine/art/terrain_world.h"
