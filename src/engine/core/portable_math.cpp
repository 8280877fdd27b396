#include "engine/core/portable_math.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>

// Besides + - * / and sqrt, only operations whose result is exact by definition: fabs, copysign,
// signbit, frexp, ldexp and fmod. Every series runs in doubles on a reduced argument, with its
// truncation far below a float's last bit.

namespace engine {
namespace {

constexpr double kPi = 0x1.921fb54442d18p+1;
constexpr double kPi2 = 0x1.921fb54442d18p+0;
constexpr double kPi4 = 0x1.921fb54442d18p-1;
constexpr double kTwoPi = 0x1.921fb54442d18p+2;
constexpr double kInvPio2 = 0x1.45f306dc9c883p-1;
// pi/2 as 25 bits and the rest: n * kPio2Hi is exact for every n below 2^28.
constexpr double kPio2Hi = 0x1.921fb5p+0;
constexpr double kPio2Lo = 0x1.110b4611a6263p-26;
// Below this, n = round(x * 2/pi) stays under 2^28.
constexpr double kMediumAngle = 0x1.921fb6p+28;
constexpr double kLn2 = 0x1.62e42fefa39efp-1;
constexpr double kInvLn2 = 0x1.71547652b82fep+0;
// ln 2 as 32 bits and the rest: k * kLn2Hi is exact for the few hundred k a float needs.
constexpr double kLn2Hi = 0x1.62e42feep-1;
constexpr double kLn2Lo = 0x1.a39ef35793c76p-33;
constexpr double kSqrtHalf = 0.70710678118654752440;
constexpr double kTanPi8 = 0.41421356237309504880;
// Adding and taking away 1.5 * 2^52 rounds a double below 2^51 to the nearest integer.
constexpr double kToInt = 0x1.8p+52;

constexpr double Nearest(double x) {
  return (x + kToInt) - kToInt;
}

// The nearest float, infinite beyond the largest one, where a plain conversion is undefined.
float ToFloat(double d) {
  constexpr double kOverflow = 0x1.ffffffp+127;  // halfway above FLT_MAX: rounds to infinity
  if (std::fabs(d) >= kOverflow)
    return d > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
  return static_cast<float>(d);
}

// 1 / k! for k up to 18, each rounded once (18! is still an exact double).
constexpr std::array<double, 19> kInvFactorial = [] {
  std::array<double, 19> a{};
  double f = 1;
  for (std::size_t k = 0; k < a.size(); ++k) {
    if (k > 1) f *= static_cast<double>(k);
    a[k] = 1 / f;
  }
  return a;
}();

// sin and cos of |r| <= pi/4 (a hair beyond after reduction): Taylor series to r^17 and r^18.
double SinKernel(double r) {
  const auto& f = kInvFactorial;
  const double z = r * r;
  double p = f[17];
  p = p * z - f[15];
  p = p * z + f[13];
  p = p * z - f[11];
  p = p * z + f[9];
  p = p * z - f[7];
  p = p * z + f[5];
  p = p * z - f[3];
  return r + r * z * p;
}

double CosKernel(double r) {
  const auto& f = kInvFactorial;
  const double z = r * r;
  double p = -f[18];
  p = p * z + f[16];
  p = p * z - f[14];
  p = p * z + f[12];
  p = p * z - f[10];
  p = p * z + f[8];
  p = p * z - f[6];
  p = p * z + f[4];
  return (1 - 0.5 * z) + z * z * p;
}

struct Reduced {
  double r;      // the argument less n * pi/2, in about [-pi/4, pi/4]
  int quadrant;  // n mod 4
};

// x must be finite.
Reduced ReduceQuarterTurns(float x) {
  double d = x;
  // Angles this large have lost every digit below a whole turn; fmod (exact) keeps them
  // deterministic, not meaningful.
  if (!(std::fabs(d) < kMediumAngle)) d = std::fmod(d, kTwoPi);
  const double n = Nearest(d * kInvPio2);
  return {(d - n * kPio2Hi) - n * kPio2Lo, static_cast<int>(n) & 3};
}

// atan(t) for |t| <= 1.
double AtanSmall(double t) {
  double base = 0;
  if (t > kTanPi8) {
    t = (t - 1) / (t + 1);  // atan(t) = pi/4 + atan((t - 1) / (t + 1))
    base = kPi4;
  } else if (t < -kTanPi8) {
    t = (t + 1) / (1 - t);
    base = -kPi4;
  }
  // Twice halving the angle, atan(t) = 2 atan(t / (1 + sqrt(1 + t^2))): |t| <= tan(pi/32).
  t = t / (1 + std::sqrt(1 + t * t));
  t = t / (1 + std::sqrt(1 + t * t));
  const double z = t * t;
  double p = -1.0 / 19;
  p = p * z + 1.0 / 17;
  p = p * z - 1.0 / 15;
  p = p * z + 1.0 / 13;
  p = p * z - 1.0 / 11;
  p = p * z + 1.0 / 9;
  p = p * z - 1.0 / 7;
  p = p * z + 1.0 / 5;
  p = p * z - 1.0 / 3;
  return base + 4 * (t + t * z * p);
}

// The angle of (x, y) for y >= 0 (either zero), in [0, pi]; neither may be NaN.
double AngleUpper(double y, double x) {
  const double ax = std::fabs(x);
  if (y == 0) return std::signbit(x) ? kPi : 0;
  if (ax == 0) return kPi2;
  double a;
  if (std::isinf(y) && std::isinf(ax))
    a = kPi4;
  else
    a = y <= ax ? AtanSmall(y / ax) : kPi2 - AtanSmall(ax / y);
  return std::signbit(x) ? kPi - a : a;
}

// e^r for |r| <= ln(2)/2: Taylor series to r^14.
double ExpKernel(double r) {
  double p = kInvFactorial[14];
  for (std::size_t k = 13; k >= 1; --k)
    p = p * r + kInvFactorial[k];
  return p * r + 1;
}

}  // namespace

void SinCos(float radians, float& sin, float& cos) {
  if (!std::isfinite(radians)) {
    sin = cos = radians - radians;  // NaN
    return;
  }
  const Reduced red = ReduceQuarterTurns(radians);
  const double s = SinKernel(red.r), c = CosKernel(red.r);
  switch (red.quadrant) {
    case 0:
      sin = static_cast<float>(s), cos = static_cast<float>(c);
      break;
    case 1:
      sin = static_cast<float>(c), cos = static_cast<float>(-s);
      break;
    case 2:
      sin = static_cast<float>(-s), cos = static_cast<float>(-c);
      break;
    default:
      sin = static_cast<float>(-c), cos = static_cast<float>(s);
      break;
  }
}

float Sin(float radians) {
  if (radians == 0) return radians;  // a body that does not turn asks this every step
  if (!std::isfinite(radians)) return radians - radians;
  const Reduced red = ReduceQuarterTurns(radians);
  switch (red.quadrant) {
    case 0:
      return static_cast<float>(SinKernel(red.r));
    case 1:
      return static_cast<float>(CosKernel(red.r));
    case 2:
      return static_cast<float>(-SinKernel(red.r));
    default:
      return static_cast<float>(-CosKernel(red.r));
  }
}

float Cos(float radians) {
  if (radians == 0) return 1;
  if (!std::isfinite(radians)) return radians - radians;
  const Reduced red = ReduceQuarterTurns(radians);
  switch (red.quadrant) {
    case 0:
      return static_cast<float>(CosKernel(red.r));
    case 1:
      return static_cast<float>(-SinKernel(red.r));
    case 2:
      return static_cast<float>(-CosKernel(red.r));
    default:
      return static_cast<float>(SinKernel(red.r));
  }
}

float Atan2(float y, float x) {
  if (std::isnan(x) || std::isnan(y)) return x + y;
  const double a = AngleUpper(std::fabs(static_cast<double>(y)), x);
  return static_cast<float>(std::copysign(a, static_cast<double>(y)));
}

float Acos(float x) {
  if (std::isnan(x)) return x;
  if (std::fabs(x) > 1) return std::numeric_limits<float>::quiet_NaN();
  const double d = x;
  return static_cast<float>(AngleUpper(std::sqrt((1 - d) * (1 + d)), d));
}

float Exp(float x) {
  if (std::isnan(x)) return x;
  if (x > 89) return std::numeric_limits<float>::infinity();
  if (x < -104) return 0;  // below half the least float
  const double d = x;
  const double k = Nearest(d * kInvLn2);
  const double r = (d - k * kLn2Hi) - k * kLn2Lo;
  return ToFloat(std::ldexp(ExpKernel(r), static_cast<int>(k)));
}

float Exp2(float x) {
  if (std::isnan(x)) return x;
  if (x > 129) return std::numeric_limits<float>::infinity();
  if (x < -151) return 0;
  const double d = x;
  const double k = Nearest(d);
  return ToFloat(std::ldexp(ExpKernel((d - k) * kLn2), static_cast<int>(k)));
}

float Log2(float x) {
  if (std::isnan(x) || x == std::numeric_limits<float>::infinity()) return x;
  if (x < 0) return std::numeric_limits<float>::quiet_NaN();
  if (x == 0) return -std::numeric_limits<float>::infinity();
  int e = 0;
  double m = std::frexp(static_cast<double>(x), &e);  // [0.5, 1)
  if (m < kSqrtHalf) {
    m *= 2;
    --e;
  }
  // ln m = 2 atanh(s) = 2 (s + s^3/3 + s^5/5 + ...), |s| <= 0.172.
  const double s = (m - 1) / (m + 1);
  const double z = s * s;
  double p = 1.0 / 25;
  for (int k = 23; k >= 3; k -= 2)
    p = p * z + 1.0 / k;
  const double ln = 2 * (s + s * z * p);
  return static_cast<float>(e + ln * kInvLn2);
}

float Hypot(float x, float y) {
  if (std::isinf(x) || std::isinf(y)) return std::numeric_limits<float>::infinity();
  const double dx = x, dy = y;
  return ToFloat(std::sqrt(dx * dx + dy * dy));  // float squares are exact in a double
}

}  // namespace engine
