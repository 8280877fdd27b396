/*
 * Turns a GameSave into JSON text and back. Writing appends piece by piece to one string, going
 * from ToJson through AppendList to the AppendEntry overload for the element type. Reading first
 * parses the whole text into a tree, then walks it from FromJson through List and the Entry
 * overloads, checking each object's keys before its values are fetched. A Path travels along with
 * that walk, so a JsonError raised there names the spot in the document.
 */
#include "nrbf/json.h"

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

namespace nrbf {

namespace {

// ----------------------------------------------------------------------------------------------
// Output: written by hand so the escaping and key order are exactly the canonical ones.

void AppendString(std::string& out, std::string_view s) {
  out += '"';
  for (char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
          out += buf;
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

void AppendId(std::string& out, const std::optional<std::string>& id) {
  out += "{\"id\":";
  if (id) {
    AppendString(out, *id);
  } else {
    out += "null";
  }
}

void AppendBool(std::string& out, bool b) {
  out += b ? "true" : "false";
}

void AppendEntry(std::string& out, const ItemSave& e) {
  AppendId(out, e.id);
  out += ",\"level\":" + std::to_string(e.level) + ",\"equipped\":";
  AppendBool(out, e.equipped);
  out += ",\"sold\":";
  AppendBool(out, e.sold);
  out += '}';
}

void AppendEntry(std::string& out, const GermonSave& e) {
  AppendId(out, e.id);
  out += ",\"level\":" + std::to_string(e.level) + ",\"kills\":" + std::to_string(e.kills) +
         ",\"equipped\":";
  AppendBool(out, e.equipped);
  out += '}';
}

void AppendEntry(std::string& out, const MobSave& e) {
  AppendId(out, e.id);
  out += ",\"level\":" + std::to_string(e.level) + '}';
}

// A null list is written as null and an empty one as [], so the two stay distinct when read back.
// Null entries keep their place between the commas.
template <class T>
void AppendList(std::string& out, const SaveList<T>& list) {
  if (!list) {
    out += "null";
    return;
  }
  out += '[';
  bool first = true;
  for (const auto& e : *list) {
    if (!first) out += ',';
    first = false;
    if (e) {
      AppendEntry(out, *e);
    } else {
      out += "null";
    }
  }
  out += ']';
}

// ----------------------------------------------------------------------------------------------
// Input

using Json = nlohmann::json;

// Position in the document, for error messages. Key and Index return extended copies, so one
// parent path serves all its children: Key("playerSave"), Key("items"), Index(2), Key("level") in
// turn give playerSave.items[2].level.
struct Path {
  std::string text;
  Path Key(std::string_view k) const {
    return {text.empty() ? std::string(k) : text + "." + std::string(k)};
  }
  Path Index(std::size_t i) const { return {text + "[" + std::to_string(i) + "]"}; }
  std::string Name() const { return text.empty() ? "the top level" : text; }
};

[[noreturn]] void Fail(const Path& p, const std::string& what) {
  throw JsonError(p.Name() + ": " + what);
}

std::string Found(const Json& j) {
  return std::string("found ") + j.type_name();
}

// Checks that `j` is an object with exactly these keys.
const Json& Object(const Json& j, const Path& p, std::initializer_list<std::string_view> keys) {
  if (!j.is_object()) Fail(p, "expected an object, " + Found(j));
  // Unknown keys are looked for before missing ones, so a misspelled key is reported by the name
  // it has in the text. Once both loops pass, at() finds each key in the list.
  for (const auto& [k, v] : j.items()) {
    bool known = false;
    for (std::string_view want : keys)
      known = known || k == want;
    if (!known) Fail(p, "unknown key \"" + k + "\"");
  }
  for (std::string_view want : keys) {
    if (!j.contains(want)) Fail(p, "missing key \"" + std::string(want) + "\"");
  }
  return j;
}

std::int32_t Int32(const Json& j, const Path& p) {
  constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
  constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
  // The unsigned test has to come first, because nlohmann also answers is_number_integer() with
  // true for unsigned values, and one above 2^63-1 would not survive the conversion to int64. So
  // 2147483648 fails the comparison here and drops to the range error at the end, while
  // -2147483648 passes through the signed branch. A number with a fraction or exponent, even 5.0,
  // is a float and is refused.
  if (j.is_number_unsigned()) {
    const auto v = j.get<std::uint64_t>();
    if (v <= static_cast<std::uint64_t>(kMax)) return static_cast<std::int32_t>(v);
  } else if (j.is_number_integer()) {
    const auto v = j.get<std::int64_t>();
    if (v >= kMin && v <= kMax) return static_cast<std::int32_t>(v);
  } else {
    Fail(p, "expected a 32-bit integer, " + Found(j));
  }
  Fail(p, "expected a 32-bit integer, found " + j.dump() + ", which is out of range");
}

bool Bool(const Json& j, const Path& p) {
  if (!j.is_boolean()) Fail(p, "expected true or false, " + Found(j));
  return j.get<bool>();
}

std::optional<std::string> Id(const Json& j, const Path& p) {
  if (j.is_null()) return std::nullopt;
  if (!j.is_string()) Fail(p, "expected a string or null, " + Found(j));
  return j.get<std::string>();
}

// The unnamed pointer only selects the overload, as return types cannot; List passes a null one
// and it is never dereferenced. Braced initialisation evaluates left to right, so with several bad
// values the first in member order is reported.
ItemSave Entry(const Json& j, const Path& p, const ItemSave*) {
  Object(j, p, {"id", "level", "equipped", "sold"});
  return {Id(j.at("id"), p.Key("id")), Int32(j.at("level"), p.Key("level")),
          Bool(j.at("equipped"), p.Key("equipped")), Bool(j.at("sold"), p.Key("sold"))};
}

GermonSave Entry(const Json& j, const Path& p, const GermonSave*) {
  Object(j, p, {"id", "level", "kills", "equipped"});
  return {Id(j.at("id"), p.Key("id")), Int32(j.at("level"), p.Key("level")),
          Int32(j.at("kills"), p.Key("kills")), Bool(j.at("equipped"), p.Key("equipped"))};
}

MobSave Entry(const Json& j, const Path& p, const MobSave*) {
  Object(j, p, {"id", "level"});
  return {Id(j.at("id"), p.Key("id")), Int32(j.at("level"), p.Key("level"))};
}

// Reads null as a null list and [] as an empty one, mirroring AppendList. T picks the Entry
// overload.
template <class T>
SaveList<T> List(const Json& j, const Path& p) {
  if (j.is_null()) return std::nullopt;
  if (!j.is_array()) Fail(p, "expected an array or null, " + Found(j));
  SaveList<T> out{std::in_place};
  out->reserve(j.size());
  for (std::size_t i = 0; i < j.size(); ++i) {
    const Json& e = j[i];
    if (e.is_null()) {
      // Adds an empty optional rather than skipping, so later entries keep their index.
      out->emplace_back();
    } else {
      out->emplace_back(Entry(e, p.Index(i), static_cast<const T*>(nullptr)));
    }
  }
  return out;
}

// nlohmann keeps the last of repeated keys without a word; a save edited by hand with a key
// pasted twice should say so instead of silently dropping one value.
Json ParseRejectingDuplicates(std::string_view text) {
  // Keys seen so far in each object still open, innermost last. A nested or sibling object has a
  // set of its own, so {"a":{"a":1}} is accepted.
  std::vector<std::set<std::string>> open;
  auto callback = [&open](int, Json::parse_event_t event, Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start:
        open.emplace_back();
        break;
      case Json::parse_event_t::object_end:
        open.pop_back();
        break;
      case Json::parse_event_t::key: {
        const auto& key = parsed.get_ref<const std::string&>();
        // JsonError does not derive from Json::exception, so this passes the catch below
        // unchanged. The parser hands over keys with escapes already decoded, so two spellings of
        // one key still count as repeated.
        if (!open.back().insert(key).second) throw JsonError("repeated key \"" + key + "\"");
        break;
      }
      default:
        break;
    }
    // Returning false would make the parser drop the value from the tree.
    return true;
  };
  try {
    return Json::parse(text.begin(), text.end(), callback);
  } catch (const Json::exception& e) {
    // Bad syntax, or a value the parser cannot hold such as 1e400; without the library's
    // "[json.exception.parse_error.101] " prefix.
    std::string what = e.what();
    if (const auto end = what.find("] ");
        what.starts_with("[json.exception") && end != std::string::npos) {
      what.erase(0, end + 2);
    }
    throw JsonError("malformed JSON: " + what);
  }
}

}  // namespace

std::string ToJson(const GameSave& save) {
  std::string out;
  out.reserve(256);
  out += "{\"wave\":" + std::to_string(save.wave) + ",\"playerSave\":";
  if (const auto& ps = save.playerSave) {
    out += "{\"items\":";
    AppendList(out, ps->items);
    out += ",\"germons\":";
    AppendList(out, ps->germons);
    out += ",\"gold\":" + std::to_string(ps->gold) + ",\"mobs\":";
    AppendList(out, ps->mobs);
    out += '}';
  } else {
    out += "null";
  }
  out += "}\n";
  return out;
}

GameSave FromJson(std::string_view text) {
  const Json doc = ParseRejectingDuplicates(text);
  const Path top;
  Object(doc, top, {"wave", "playerSave"});
  GameSave save;
  save.wave = Int32(doc.at("wave"), top.Key("wave"));
  const Json& psj = doc.at("playerSave");
  const Path psp = top.Key("playerSave");
  if (psj.is_null()) {
    // A default GameSave already holds a player, so a null one has to be cleared explicitly.
    save.playerSave.reset();
    return save;
  }
  Object(psj, psp, {"items", "germons", "gold", "mobs"});
  // Engaged by GameSave's default initialiser; only the null branch above resets it.
  PlayerSave& ps = *save.playerSave;
  ps.items = List<ItemSave>(psj.at("items"), psp.Key("items"));
  ps.germons = List<GermonSave>(psj.at("germons"), psp.Key("germons"));
  ps.gold = Int32(psj.at("gold"), psp.Key("gold"));
  ps.mobs = List<MobSave>(psj.at("mobs"), psp.Key("mobs"));
  return save;
}

}  // namespace nrbf
