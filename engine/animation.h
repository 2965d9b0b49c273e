// Animation: clips from content/animations.json (curves on reflected fields and the transform, and
// events), the "Animator" state machine, "ClipAnimation" clip player, "TrailRenderer" trail timing,
// "ParticleBurst" one-shot effects and the "PopInTween" scale pop, all driven by the AnimationSystem
// after the frame's routines and delayed calls. Include this one header.
#pragma once

#include "engine/animation/active_effects.h"
#include "engine/animation/animation_system.h"
#include "engine/animation/animator.h"
#include "engine/animation/clip.h"
#include "engine/animation/clip_animation.h"
#include "engine/animation/clip_library.h"
#include "engine/animation/particle_burst.h"
#include "engine/animation/pop_in_tween.h"
#include "engine/animation/trail_renderer.h"
