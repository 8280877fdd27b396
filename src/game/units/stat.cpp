/*
 * Works out the value of a stat line at a level: the flat part and the multiplier each grow
 * linearly, then the flat part is raised by its product with the multiplier. Status finds a line
 * by id and passes the level on to it, giving 0 when there is none. Results stay floats, and
 * TruncToInt is the step that turns them into whole numbers.
 */
#include "game/units/stat.h"

#include <cmath>
#include <limits>

#include "engine/core/number_text.h"

namespace game {

std::vector<std::string> StatId::GetAll() {
  return {kAll.begin(), kAll.end()};
}

Stat::Stat(std::string_view statId, float addValue, float multValue, float addUpValue,
           float multUpValue)
    : id(statId), add(addValue), mult(multValue), addUp(addUpValue), multUp(multUpValue) {}

Stat& Stat::BaseScaler(std::string_view value) {
  baseScaler = value;
  return *this;
}

float Stat::ResultAdd(int level) const {
  return add + addUp * static_cast<float>(level);
}

float Stat::ResultMult(int level) const {
  return mult + multUp * static_cast<float>(level);
}

float Stat::Result(int level) const {
  const float a = ResultAdd(level);
  const float m = ResultMult(level);
  // With add 10, addUp 5, mult 0.5 and multUp 0.25, level 2 gives a = 20 and m = 1, so the result
  // is 40.
  const float product = a * m;  // rounded on its own: this target is built without contraction
  return a + product;
}

bool Stat::ResultIsNull(int level) const {
  return std::fabs(Result(level)) < 0.01f;
}

std::string Stat::ToString(int level) const {
  return FloatText(Result(level)) + "=" + FloatText(add) + "+" + FloatText(add) + "*" +
         FloatText(mult);
}

void Stat::Reset() {
  add = 0;
  mult = 0;
}

void Stat::Add(const Stat& other) {
  add += other.add;
  mult += other.mult;
}

void Stat::Mult(float f) {
  // Scaling the flat part alone scales the whole level 0 result, as that is add * (1 + mult);
  // growth per level is untouched.
  add *= f;
}

Stat Stat::copy() const {
  return Stat(id, add, mult, addUp, multUp);
}

float Status::GetResult(std::string_view id, int level) const {
  const Stat* s = GetStat(id);
  return s ? s->Result(level) : 0.0f;
}

Stat& Status::AddStat(std::string_view id, float add, float mult, float addUp, float multUp) {
  return map.Set(id, Stat(id, add, mult, addUp, multUp));
}

void Status::CopyFrom(const Status& other) {
  for (const auto& [id, line] : other.map)
    map.Set(id, line.copy());
}

int TruncToInt(float value) {
  if (std::isnan(value)) return 0;
  // The largest int has no exact float, so the test is against 2^31, the first float out of range.
  // The lowest int, -2^31, is exact and still converts, hence the strict comparison below.
  if (value >= 2147483648.0f) return std::numeric_limits<int>::max();
  if (value < -2147483648.0f) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

std::string FloatText(float value) {
  return engine::ShortestText(value);
}

}  // namespace game
