#pragma once
// The transcendental functions the game plays with, the same to the bit in every build.
//
// The C library's sinf, atan2f, expf... differ between platforms in their last bits (the desktop's
// and the browser's disagree), and a game that must replay from a seed and a recording cannot
// let them: one bit apart grows into another fight within seconds. These are written with IEEE
// +, -, *, / and sqrt alone (exact in every build, with floating-point contraction off), working
// in doubles and rounding once to float at the end, so a result is the correctly rounded one in
// all but very rare cases and always the same one. Box2D calls them too (box2d_math_route.h).
//
// Only float arguments: the game's numbers are 32-bit floats.

namespace engine {

[[nodiscard]] float Sin(float radians);
[[nodiscard]] float Cos(float radians);
/// Both at once, with one argument reduction.
void SinCos(float radians, float& sin, float& cos);
/// The angle of (x, y) in [-pi, pi], with the C library's signed zeros and infinities.
[[nodiscard]] float Atan2(float y, float x);
/// In [0, pi]; NaN outside [-1, 1].
[[nodiscard]] float Acos(float x);
[[nodiscard]] float Exp(float x);
[[nodiscard]] float Exp2(float x);
[[nodiscard]] float Log2(float x);
/// sqrt(x * x + y * y) without overflow in between.
[[nodiscard]] float Hypot(float x, float y);

// Doubles would silently round to float; say which precision is meant.
float Sin(double) = delete;
float Cos(double) = delete;
float Atan2(double, double) = delete;
float Acos(double) = delete;
float Exp(double) = delete;
float Exp2(double) = delete;
float Log2(double) = delete;
float Hypot(double, double) = delete;

}  // namespace engine
