// The immediate-mode GUI for components' onGui passes.
#pragma once

#include "engine/gui/gui_system.h"
