// The window module: the SDL window with its OpenGL context, the devices feeding the input layer
// (keyboard, mouse, gamepads, touch), the frame loop that drives the engine and the renderer, and
// screenshots. Include this one header.
#pragma once

#include "engine/window/device_input.h"
#include "engine/window/game_loop.h"
#include "engine/window/screenshot.h"
#include "engine/window/window.h"
