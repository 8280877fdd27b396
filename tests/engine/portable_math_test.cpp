// The game's own transcendental functions: the C library's answers at the edges (signed zeros,
// infinities, NaN), exact where the answer is a float, and within one unit of the last place of
// the correctly rounded value everywhere else, nearly always on it.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/portable_math.h"

namespace engine {
namespace {

// Tests the functions of portable_math.h in two ways. A table of special inputs is compared bit
// for bit through Same, so the sign of a zero counts. Dense sweeps then run each function over a
// range next to the C library's double version, whose answer is rounded to float; Ordered turns
// both floats into integers whose difference is the error in units of the last place. The sweeps
// limit both the largest error and how many points may be off at all.
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Floats in order as integers: the distance of two is how many floats lie between them.
std::int64_t Ordered(float f) {
  const auto bits = static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(f));
  // A negative float's bits read as INT32_MIN plus its magnitude, so they grow as the value falls;
  // the subtraction turns this round. -0.0f gives 0, the same as +0.0f, and the least negative
  // float gives -1. The result is 64 bits wide because the distance between two floats of opposite
  // sign can exceed 32 bits.
  return bits < 0 ? std::int64_t{INT32_MIN} - bits : bits;
}

// Same bits, but any NaN equals any NaN.
bool Same(float a, float b) {
  // Plain == would take -0 for +0 and would never match a NaN with itself.
  return (std::isnan(a) && std::isnan(b)) ||
         std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

struct Edge {
  const char* what;
  float got;
  float expected;
};

TEST(PortableMath, GivesTheCLibrarysAnswersAtTheEdges) {
  const float pi = static_cast<float>(M_PI), halfPi = static_cast<float>(M_PI / 2);
  // Each call runs while the table is built. Hypot's last rows need care with the range: 1e-30
  // squared is 0 in a float, and 3.4e38 times the root of 2 is beyond the largest one.
  const std::vector<Edge> edges = {
      {"Sin(+0)", Sin(0.0f), 0.0f},
      {"Sin(-0)", Sin(-0.0f), -0.0f},
      {"Cos(-0)", Cos(-0.0f), 1.0f},
      {"Sin(inf)", Sin(kInf), kNaN},
      {"Cos(-inf)", Cos(-kInf), kNaN},
      {"Sin(NaN)", Sin(kNaN), kNaN},
      {"Atan2(+0, +0)", Atan2(0.0f, 0.0f), 0.0f},
      {"Atan2(-0, +0)", Atan2(-0.0f, 0.0f), -0.0f},
      {"Atan2(+0, -0)", Atan2(0.0f, -0.0f), pi},
      {"Atan2(-0, -0)", Atan2(-0.0f, -0.0f), -pi},
      {"Atan2(-0, -1)", Atan2(-0.0f, -1.0f), -pi},
      {"Atan2(1, 0)", Atan2(1.0f, 0.0f), halfPi},
      {"Atan2(-1, -0)", Atan2(-1.0f, -0.0f), -halfPi},
      {"Atan2(1, inf)", Atan2(1.0f, kInf), 0.0f},
      {"Atan2(1, -inf)", Atan2(1.0f, -kInf), pi},
      {"Atan2(inf, 5)", Atan2(kInf, 5.0f), halfPi},
      {"Atan2(inf, inf)", Atan2(kInf, kInf), static_cast<float>(M_PI / 4)},
      {"Atan2(-inf, -inf)", Atan2(-kInf, -kInf), static_cast<float>(-3 * M_PI / 4)},
      {"Atan2(NaN, 1)", Atan2(kNaN, 1.0f), kNaN},
      {"Atan2(1, 1)", Atan2(1.0f, 1.0f), static_cast<float>(M_PI / 4)},
      {"Acos(1)", Acos(1.0f), 0.0f},
      {"Acos(-1)", Acos(-1.0f), pi},
      {"Acos(0)", Acos(0.0f), halfPi},
      {"Acos(1.0000001)", Acos(1.0000001f), kNaN},
      {"Exp(0)", Exp(0.0f), 1.0f},
      {"Exp(-inf)", Exp(-kInf), 0.0f},
      {"Exp(inf)", Exp(kInf), kInf},
      {"Exp(88.8), beyond the largest float", Exp(88.8f), kInf},
      {"Exp(-110), below the least float", Exp(-110.0f), 0.0f},
      {"Exp2(10)", Exp2(10.0f), 1024.0f},
      {"Exp2(-149), the least float", Exp2(-149.0f), std::numeric_limits<float>::denorm_min()},
      {"Exp2(128)", Exp2(128.0f), kInf},
      {"Log2(1)", Log2(1.0f), 0.0f},
      {"Log2(1024)", Log2(1024.0f), 10.0f},
      {"Log2(2^-149)", Log2(std::numeric_limits<float>::denorm_min()), -149.0f},
      {"Log2(0)", Log2(0.0f), -kInf},
      {"Log2(-1)", Log2(-1.0f), kNaN},
      {"Log2(inf)", Log2(kInf), kInf},
      {"Hypot(3, 4)", Hypot(3.0f, 4.0f), 5.0f},
      {"Hypot(FLT_MAX, FLT_MAX)", Hypot(3.4e38f, 3.4e38f), kInf},
      {"Hypot(NaN, inf)", Hypot(kNaN, kInf), kInf},
      {"Hypot(1e-30, 1e-30) keeps its digits", Hypot(1e-30f, 1e-30f),
       static_cast<float>(std::sqrt(2.0) * static_cast<double>(1e-30f))},
  };
  for (const Edge& e : edges)
    EXPECT_TRUE(Same(e.got, e.expected)) << e.what << ": " << e.got << ", expected " << e.expected;
}

struct Sweep {
  std::string what;
  std::function<float(float)> ours;
  std::function<double(double)> reference;  // the C library in doubles: the rounded value
  float from, to;
};

TEST(PortableMath, IsCorrectlyRoundedAllButRarelyAndNeverOffByMoreThanOneUnit) {
  const std::vector<Sweep> sweeps = {
      {"Sin", [](float x) { return Sin(x); }, [](double x) { return std::sin(x); }, -20, 20},
      {"Sin, far turns", [](float x) { return Sin(x); }, [](double x) { return std::sin(x); },
       -3e8f, 3e8f},
      {"Cos", [](float x) { return Cos(x); }, [](double x) { return std::cos(x); }, -20, 20},
      {"Cos, far turns", [](float x) { return Cos(x); }, [](double x) { return std::cos(x); }, 1e5f,
       4e8f},
      {"SinCos",
       [](float x) {
         float s, c;
         SinCos(x, s, c);
         // A sweep compares one number, so both results are joined; the weight 2 makes swapped
         // results show up. Where the sum nearly cancels, an error of one unit in either part
         // becomes many units of the sum.
         return s + 2 * c;
       },
       [](double x) {
         // Each part is rounded to float before the same float sum, so correctly rounded results
         // match it exactly.
         return static_cast<double>(static_cast<float>(std::sin(x)) +
                                    2 * static_cast<float>(std::cos(x)));
       },
       -10, 10},
      {"Atan2(x, 0.7)", [](float x) { return Atan2(x, 0.7f); },
       [](double x) { return std::atan2(x, static_cast<double>(0.7f)); }, -50, 50},
      {"Atan2(-0.3, x)", [](float x) { return Atan2(-0.3f, x); },
       [](double x) { return std::atan2(static_cast<double>(-0.3f), x); }, -50, 50},
      {"Acos", [](float x) { return Acos(x); }, [](double x) { return std::acos(x); }, -1, 1},
      {"Exp", [](float x) { return Exp(x); }, [](double x) { return std::exp(x); }, -103, 88.7f},
      {"Exp2", [](float x) { return Exp2(x); }, [](double x) { return std::exp2(x); }, -149, 127},
      {"Log2", [](float x) { return Log2(x); }, [](double x) { return std::log2(x); }, 1e-38f,
       1e6f},
      {"Log2 near 1", [](float x) { return Log2(x); }, [](double x) { return std::log2(x); }, 0.5f,
       2},
      {"Hypot(x, 3)", [](float x) { return Hypot(x, 3); },
       [](double x) { return std::hypot(x, 3.0); }, -1e3f, 1e3f},
  };
  constexpr int kPoints = 200000;
  for (const Sweep& s : sweeps) {
    int off = 0;
    std::int64_t worst = 0;
    float worstAt = 0;
    // Both ends are included, so a sweep has 200001 points.
    for (int i = 0; i <= kPoints; ++i) {
      // Multiplying before dividing lands on the ends where the product is exact: for Acos the
      // last point is -1 + 2 * 200000 / 200000 = 1, still inside its domain.
      const float x = s.from + (s.to - s.from) * static_cast<float>(i) / kPoints;
      const float rounded = static_cast<float>(s.reference(x));
      const std::int64_t ulps = std::abs(Ordered(s.ours(x)) - Ordered(rounded));
      if (ulps > 0) ++off;
      // The strict comparison keeps the first point with the largest error for the message.
      if (ulps > worst) worst = ulps, worstAt = x;
    }
    EXPECT_LE(worst, 1) << s.what << " at " << worstAt;
    // 200000 / 10000 allows 20 points per sweep to miss the rounded value; the 21st fails.
    EXPECT_LE(off, kPoints / 10000) << s.what << ": " << off << " of " << kPoints << " not rounded";
  }
}

}  // namespace
}  // namespace engine
