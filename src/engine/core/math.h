/*
 * Small value types whose arithmetic returns new values, with the compound operators built on the
 * binary ones. Vec2 widens to Vec3 implicitly with z at 0, while the way back must be written out
 * because it drops z. Mat3 multiplies column vectors, and Bounds works out its corners from centre
 * and half size on demand, so there are no stored corners to keep in step.
 */
#pragma once
// Vectors, colours and boxes in 32-bit floats, in world units (z is 0 in play).

#include <algorithm>
#include <cmath>

namespace engine {

struct Vec2 {
  float x = 0, y = 0;

  friend constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vec2 operator-(Vec2 a) { return {-a.x, -a.y}; }
  friend constexpr Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  friend constexpr Vec2 operator*(float s, Vec2 a) { return {a.x * s, a.y * s}; }
  friend constexpr Vec2 operator/(Vec2 a, float s) { return {a.x / s, a.y / s}; }
  constexpr Vec2& operator+=(Vec2 b) { return *this = *this + b; }
  constexpr Vec2& operator-=(Vec2 b) { return *this = *this - b; }
  // Compares the floats exactly, with no tolerance, so the same point reached by different
  // roundings can differ.
  friend constexpr bool operator==(Vec2, Vec2) = default;

  [[nodiscard]] float magnitude() const { return std::sqrt(x * x + y * y); }
  // Spares the square root; compare it with a squared distance, such as 25 for (3, 4), whose
  // length is 5.
  [[nodiscard]] constexpr float sqrMagnitude() const { return x * x + y * y; }
  /// Unit vector of the same direction; the zero vector when the length is 0.00001 or less.
  [[nodiscard]] Vec2 normalized() const {
    const float m = magnitude();
    // Dividing by a zero length would give NaN components, so callers get a zero vector and must
    // be ready for one.
    return m > 1e-5f ? *this / m : Vec2{};
  }
  static float Distance(Vec2 a, Vec2 b) { return (a - b).magnitude(); }
  static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;

  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  constexpr Vec3(Vec2 v) : x(v.x), y(v.y), z(0) {}  // NOLINT: widening as the game expects
  constexpr explicit operator Vec2() const { return {x, y}; }

  friend constexpr Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend constexpr Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend constexpr Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
  friend constexpr Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend constexpr Vec3 operator*(float s, Vec3 a) { return {a.x * s, a.y * s, a.z * s}; }
  friend constexpr Vec3 operator/(Vec3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
  constexpr Vec3& operator+=(Vec3 b) { return *this = *this + b; }
  constexpr Vec3& operator-=(Vec3 b) { return *this = *this - b; }
  friend constexpr bool operator==(Vec3, Vec3) = default;

  [[nodiscard]] float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  [[nodiscard]] Vec3 normalized() const {
    const float m = magnitude();
    return m > 1e-5f ? *this / m : Vec3{};
  }
  static constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static float Distance(Vec3 a, Vec3 b) { return (a - b).magnitude(); }
};

/// Row-major 3x3 matrix, used for rotations.
struct Mat3 {
  // Starts as the identity, so code that builds a rotation sets only the cells that differ.
  float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

  // Rows of a times columns of b: applied to a vector, the product acts as b first and then a.
  friend Mat3 operator*(const Mat3& a, const Mat3& b) {
    Mat3 r;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
    return r;
  }
  friend Vec3 operator*(const Mat3& a, Vec3 v) {
    return {a.m[0][0] * v.x + a.m[0][1] * v.y + a.m[0][2] * v.z,
            a.m[1][0] * v.x + a.m[1][1] * v.y + a.m[1][2] * v.z,
            a.m[2][0] * v.x + a.m[2][1] * v.y + a.m[2][2] * v.z};
  }
};

constexpr float kDeg2Rad = 0.017453292f;

/// Rotation for Euler angles in degrees, applied about z, then x, then y.
Mat3 RotationFromEuler(Vec3 degrees);

struct Color {
  // A default colour equals White().
  float r = 1, g = 1, b = 1, a = 1;
  friend constexpr bool operator==(Color, Color) = default;
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
};

/// Axis-aligned box by centre and half size.
struct Bounds {
  Vec3 center;
  // Half the size along each axis: a side from 0 to 4 has centre 2 and extent 2. FromMinMax needs
  // lo no greater than hi, or the extents turn negative.
  Vec3 extents;

  [[nodiscard]] constexpr Vec3 min() const { return center - extents; }
  [[nodiscard]] constexpr Vec3 max() const { return center + extents; }
  [[nodiscard]] constexpr Vec3 size() const { return extents * 2; }
  static Bounds FromMinMax(Vec3 lo, Vec3 hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
  /// Grows the box to contain the other one.
  void Encapsulate(const Bounds& o) {
    // Both corners are worked out before the box is assigned, as min() and max() read the fields
    // being replaced. On one axis, 0 to 2 and 5 to 6 give 0 to 6. A default box counts as a point
    // at the origin and pulls the result there.
    const Vec3 lo{std::min(min().x, o.min().x), std::min(min().y, o.min().y),
                  std::min(min().z, o.min().z)};
    const Vec3 hi{std::max(max().x, o.max().x), std::max(max().y, o.max().y),
                  std::max(max().z, o.max().z)};
    *this = FromMinMax(lo, hi);
  }
  friend constexpr bool operator==(const Bounds&, const Bounds&) = default;
};

}  // namespace engine
