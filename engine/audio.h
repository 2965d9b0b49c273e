// Audio: SoundSource components play clips and one-shots through the AudioSystem's mixer (music
// and effects groups, a listener volume, a silent or SDL output); every clip is synthesized at
// start-up from the recipes in content/sounds.json. Include this one header.
#pragma once

#include "engine/audio/audio_system.h"
#include "engine/audio/clip_cache.h"
#include "engine/audio/sound_clip.h"
#include "engine/audio/sound_library.h"
#include "engine/audio/sound_source.h"
#include "engine/audio/synth.h"
