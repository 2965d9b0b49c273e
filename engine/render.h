// Rendering: mesh data and the run's named meshes, materials with named colour properties, the
// components the world is drawn from (mesh renderers, the sun, the sky and fog), the frame gathered
// from them, and the OpenGL scene and overlay renderers that draw it in a window.
#pragma once

#include "engine/render/camera.h"
#include "engine/render/free_camera.h"
#include "engine/render/horizon_marks.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_components.h"
#include "engine/render/render_frame.h"
#include "engine/render/render_world.h"
