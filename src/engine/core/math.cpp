/*
 * Builds a rotation from Euler angles in degrees, turning about z, then x, then y; each factor
 * sets four entries and needs a default Mat3 to be the identity.
 */
#include "engine/core/math.h"
#include "engine/core/portable_math.h"

namespace engine {

Mat3 RotationFromEuler(Vec3 degrees) {
  const float x = degrees.x * kDeg2Rad, y = degrees.y * kDeg2Rad, z = degrees.z * kDeg2Rad;
  Mat3 rx, ry, rz;
  rx.m[1][1] = Cos(x), rx.m[1][2] = -Sin(x), rx.m[2][1] = Sin(x), rx.m[2][2] = Cos(x);
  ry.m[0][0] = Cos(y), ry.m[0][2] = Sin(y), ry.m[2][0] = -Sin(y), ry.m[2][2] = Cos(y);
  rz.m[0][0] = Cos(z), rz.m[0][1] = -Sin(z), rz.m[1][0] = Sin(z), rz.m[1][1] = Cos(z);
  // Column vectors: the rightmost rotation applies first.
  return ry * rx * rz;
}

}  // namespace engine
