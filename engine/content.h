// Content: the game's data as files. Scenes and templates are JSON documents of objects,
// components and field values (reflected by each component's `reflect`), read with precise
// messages; ContentLibrary serves them to the engine; instantiate() copies templates during play.
#pragma once

#include "engine/content/content_library.h"
#include "engine/content/content_problem.h"
#include "engine/content/json.h"
#include "engine/content/templates.h"
