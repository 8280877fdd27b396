/*
 * Builds one matrix per axis from the identity, setting only its four sine and cosine cells, then
 * multiplies them; 90 degrees about z turns (1, 0, 0) into about (0, 1, 0).
 */
#include "engine/core/math.h"

namespace engine {

Mat3 RotationFromEuler(Vec3 degrees) {
  const float x = degrees.x * kDeg2Rad, y = degrees.y * kDeg2Rad, z = degrees.z * kDeg2Rad;
  Mat3 rx, ry, rz;
  rx.m[1][1] = std::cos(x), rx.m[1][2] = -std::sin(x), rx.m[2][1] = std::sin(x),
  rx.m[2][2] = std::cos(x);
  ry.m[0][0] = std::cos(y), ry.m[0][2] = std::sin(y), ry.m[2][0] = -std::sin(y),
  ry.m[2][2] = std::cos(y);
  rz.m[0][0] = std::cos(z), rz.m[0][1] = -std::sin(z), rz.m[1][0] = std::sin(z),
  rz.m[1][1] = std::cos(z);
  // Column vectors: the rightmost rotation applies first.
  return ry * rx * rz;
}

}  // namespace engine
