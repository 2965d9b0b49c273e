// The game's view of the device it runs on: the application identifier, opening links, keeping the
// screen awake, quitting, and the motion sensors a phone would have. Include this one header.
#pragma once

#include "engine/platform/platform.h"
