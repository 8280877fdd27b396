#pragma once
// Included before everything else in Box2D's sources and in every file of ours that includes its
// headers: Box2D's rotations (sinf, cosf, atan2f) and the rope's damping (expf) call the game's
// portable functions instead of the C library's, so a step gives the same bits in every build.
// The C library's own headers come first, so that their declarations keep their names.

#include <math.h>

#include <cmath>

#include "engine/core/portable_math.h"

#define sinf(x) ::engine::Sin(x)
#define cosf(x) ::engine::Cos(x)
#define atan2f(y, x) ::engine::Atan2(y, x)
#define expf(x) ::engine::Exp(x)
