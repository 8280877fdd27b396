/*
 * Turns a JSON document into a unit or item definition and is strict about its keys. ReadUnitSo
 * and ReadItemSo make an object of the kind the document names, let its ReadFields pull typed
 * values through a FieldReader, then have the reader refuse leftover keys. The reader's set of
 * read keys links these steps, so RejectUnknown has to follow the last read. Problems in the
 * content leave as a ContentError carrying the file and the key path.
 */
#include "game/units/definition_json.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/core/content_error.h"
#include "game/units/definitions.h"

namespace game {
namespace {

using nlohmann::json;

// Converting a larger double to float is undefined.
bool FitsFloat(const json& number) {
  // Compared as a double, before any narrowing: 1e39 is above the float limit of about 3.4e38 and
  // is refused. NaN is refused too, since the comparison gives false.
  return std::fabs(number.get<double>()) <= std::numeric_limits<float>::max();
}

// Gives each type a factory of the same signature, so the table can hold plain function pointers.
template <class T>
std::shared_ptr<EntitySo> Make() {
  return std::make_shared<T>();
}

// Lookup and error messages both walk this table, so a new row is accepted and listed at once. The
// bool must be true exactly for types derived from UnitSo: the readers downcast without a check on
// the strength of it.
constexpr std::array<DefinitionKind, 5> kKinds{{
    {"player", true, &Make<PlayerSo>},
    {"bot", true, &Make<BotSo>},
    {"sword", false, &Make<SwordSo>},
    {"bow", false, &Make<BowSo>},
    {"armor", false, &Make<ArmorSo>},
}};

std::string KindList(bool unit) {
  std::string out;
  for (const DefinitionKind& k : kKinds) {
    if (k.unit != unit) continue;
    if (!out.empty()) out += ", ";
    out += k.kind;
  }
  return out;
}

// Reads "kind" and makes the definition, or says what is wrong.
std::shared_ptr<EntitySo> Start(FieldReader& in, const json& doc, bool unit) {
  const std::string what = unit ? "a unit" : "an item";
  if (!doc.is_object())
    throw engine::ContentError(in.file(), "", what + " definition must be a JSON object");
  std::string kind;
  // Reading through the reader also marks "kind" as known; otherwise RejectUnknown would refuse it
  // later.
  in.String("kind", kind);
  if (kind.empty())
    throw engine::ContentError(in.file(), "kind", "missing; expected one of " + KindList(unit));
  const DefinitionKind* entry = FindDefinitionKind(kind);
  // A known kind on the wrong side fails here as well: "sword" read as a unit is found, but its
  // unit flag is false. This makes the static casts in the two readers valid.
  if (entry == nullptr || entry->unit != unit)
    throw engine::ContentError(
        in.file(), "kind",
        "\"" + kind + "\" is not " + what + " kind; expected one of " + KindList(unit));
  return entry->make();
}

}  // namespace

FieldReader::FieldReader(const json& doc, std::string file, std::string where)
    : doc_(doc), file_(std::move(file)), where_(std::move(where)) {}

std::string FieldReader::Path(std::string_view key) const {
  return where_.empty() ? std::string(key) : where_ + "." + std::string(key);
}

// Returning null for an absent key is what lets each typed read leave its output at the default. A
// key holding JSON null is not absent: it is returned and then fails the type check.
const json* FieldReader::Take(std::string_view key) {
  if (!doc_.is_object()) return nullptr;
  const auto it = doc_.find(key);
  if (it == doc_.end()) return nullptr;
  read_.emplace(key);
  return &*it;
}

void FieldReader::Int(std::string_view key, int& out) {
  const json* v = Take(key);
  if (v == nullptr) return;
  // 100.0 is as whole as 100; 1.5 is not.
  double d = 0;
  // The library counts unsigned values as integers too, so this case goes first. Read as signed,
  // 18446744073709551615 would turn into -1 and pass the range check.
  if (v->is_number_unsigned()) {
    d = static_cast<double>(v->get<std::uint64_t>());
  } else if (v->is_number_integer()) {
    d = static_cast<double>(v->get<std::int64_t>());
  } else if (v->is_number_float() && std::isfinite(v->get<double>()) &&
             v->get<double>() == std::trunc(v->get<double>())) {
    d = v->get<double>();
  } else {
    throw engine::ContentError(file_, Path(key), "expected a whole number, got " + v->dump());
  }
  // A double holds every 32-bit integer exactly, so the limit is sharp: 2147483647 passes and
  // 2147483648 throws.
  if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
    throw engine::ContentError(file_, Path(key), v->dump() + " does not fit in 32 bits");
  out = static_cast<int>(d);
}

void FieldReader::Float(std::string_view key, float& out) {
  const json* v = Take(key);
  if (v == nullptr) return;
  if (!v->is_number())
    throw engine::ContentError(file_, Path(key), "expected a number, got " + v->dump());
  if (!FitsFloat(*v))
    throw engine::ContentError(file_, Path(key), v->dump() + " is too large for a float");
  out = v->get<float>();
}

void FieldReader::Bool(std::string_view key, bool& out) {
  const json* v = Take(key);
  if (v == nullptr) return;
  if (!v->is_boolean())
    throw engine::ContentError(file_, Path(key), "expected true or false, got " + v->dump());
  out = v->get<bool>();
}

void FieldReader::String(std::string_view key, std::string& out) {
  const json* v = Take(key);
  if (v == nullptr) return;
  if (!v->is_string())
    throw engine::ContentError(file_, Path(key), "expected a text, got " + v->dump());
  out = v->get<std::string>();
}

void FieldReader::Vec3(std::string_view key, engine::Vec3& out) {
  const json* v = Take(key);
  if (v == nullptr) return;
  const auto numbers = [](const json& a) {
    for (const json& x : a)
      if (!x.is_number() || !FitsFloat(x)) return false;
    return true;
  };
  // The order of the tests matters: the elements are looked at only once the value is known to be
  // an array of two or three.
  if (!v->is_array() || v->size() < 2 || v->size() > 3 || !numbers(*v))
    throw engine::ContentError(file_, Path(key), "expected [x, y] or [x, y, z], got " + v->dump());
  // A missing z becomes 0, so [4, 2] gives {4, 2, 0}.
  out = {(*v)[0].get<float>(), (*v)[1].get<float>(), v->size() == 3 ? (*v)[2].get<float>() : 0};
}

void FieldReader::MobSaves(std::string_view key, std::vector<MobSave>& out) {
  const json* v = Take(key);
  if (v == nullptr) return;
  const std::string entryShape = "{\"id\": text, \"level\": whole number}";
  if (!v->is_array())
    throw engine::ContentError(file_, Path(key), "expected a list of " + entryShape);
  // Entries are gathered in a local list, so a bad one throws with the caller's list untouched. An
  // empty JSON list replaces the default with no entries.
  std::vector<MobSave> saves;
  for (std::size_t i = 0; i < v->size(); ++i) {
    const std::string where = Path(key) + "[" + std::to_string(i) + "]";
    const json& entry = (*v)[i];
    if (!entry.is_object())
      throw engine::ContentError(file_, where, "expected " + entryShape + ", got " + entry.dump());
    // Each entry gets its own reader, because the outer RejectUnknown sees only the top-level
    // keys. The path prefix makes an error read "createMobs[2].level".
    FieldReader inner(entry, file_, where);
    MobSave save;
    inner.String("id", save.id);
    inner.Int("level", save.level);
    inner.RejectUnknown();
    if (save.id.empty()) throw engine::ContentError(file_, where + ".id", "missing");
    saves.push_back(std::move(save));
  }
  out = std::move(saves);
}

void FieldReader::RejectUnknown() const {
  if (!doc_.is_object()) return;
  for (const auto& [key, value] : doc_.items())
    if (!read_.contains(key)) throw engine::ContentError(file_, Path(key), "unknown field");
}

std::span<const DefinitionKind> DefinitionKinds() {
  return kKinds;
}

const DefinitionKind* FindDefinitionKind(std::string_view kind) {
  for (const DefinitionKind& k : kKinds)
    if (k.kind == kind) return &k;
  return nullptr;
}

std::shared_ptr<UnitSo> ReadUnitSo(const json& doc, std::string_view id, const std::string& file,
                                   std::shared_ptr<Wallet> playerWallet) {
  FieldReader in(doc, file);
  auto so = std::static_pointer_cast<UnitSo>(Start(in, doc, true));
  so->name = id;
  so->ReadFields(in);
  in.RejectUnknown();
  // The purse has to be in place before SetUp, which swaps it in, and SetUp has to follow
  // ReadFields, since it turns the numbers just read into stats. For a bot the purse argument is
  // ignored.
  if (auto* player = dynamic_cast<PlayerSo*>(so.get()))
    player->playerWallet = std::move(playerWallet);
  so->SetUp();
  return so;
}

// There is no SetUp step here: item kinds add their stats when their entity is built.
std::shared_ptr<ItemSo> ReadItemSo(const json& doc, std::string_view id, const std::string& file) {
  FieldReader in(doc, file);
  auto so = std::static_pointer_cast<ItemSo>(Start(in, doc, false));
  so->name = id;
  so->ReadFields(in);
  in.RejectUnknown();
  return so;
}

}  // namespace game
