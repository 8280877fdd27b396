/*
 * Turns a JSON controller document into an AnimatorController in one pass, replacing names with
 * list indices or sprite pointers. Parse reads parameters, then clips, then layers, because each
 * section may only refer to what is already in the half-built controller passed down to the
 * readers. Within a layer the states come first, then the default state and the transitions that
 * point at them. The first problem throws a ContentError through Fail, so a caller gets a complete
 * controller or none.
 */
#include "engine/anim/animator_controller.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/content_error.h"
#include "engine/core/content_json.h"
#include "engine/core/hash.h"

namespace engine {
using nlohmann::json;

// Linear search by hash alone: the kind of the parameter is not looked at, so callers that need a
// float or a trigger check it themselves. Conditions and states store the returned index, so the
// order of the parameters must not change once layers have been parsed.
int AnimatorController::FindParameter(int hash) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].hash == hash) return static_cast<int>(i);
  return -1;
}

namespace {

// Calls nest to build a path: At("layers", 0) gives "layers[0]", and At("layers[0]" + ".states",
// 2) gives "layers[0].states[2]".
std::string At(const std::string& where, size_t index) {
  return where + "[" + std::to_string(index) + "]";
}

// Reads one document; every failure names the key path, e.g. layers[0].transitions[2].to.
class Parser {
 public:
  Parser(const std::string& file, const SpriteLookup& sprites) : file_(file), sprites_(sprites) {}

  AnimatorController Parse(const json& doc) {
    if (!doc.is_object()) Fail("", "expected a JSON object");
    AnimatorController c;
    c.file = file_;
    // The readers receive the controller as built so far, which lets them refuse a repeated name
    // and resolve references. Swapping these loops would make valid names come out as unknown.
    for (const auto& [i, p] : Items(doc, "parameters", false))
      c.parameters.push_back(Parameter(p, i, c));
    for (const auto& [i, j] : Items(doc, "clips", true))
      c.clips.push_back(Clip(j, i, c));
    for (const auto& [i, j] : Items(doc, "layers", true))
      c.layers.push_back(Layer(j, i, c));
    return c;
  }

 private:
  [[noreturn]] void Fail(const std::string& key, const std::string& what) const {
    throw ContentError(file_, key, what);
  }

  // The elements of an array field with their indices; a required array must not be empty.
  std::vector<std::pair<size_t, const json*>> Items(const json& j, const char* key, bool required,
                                                    const std::string& where = "") {
    // An absent optional array reads as empty, while a required one must exist and hold at least
    // one element. The returned pointers lead into the JSON document and hold only as long as it
    // lives.
    const std::string path = where.empty() ? key : where + "." + key;
    std::vector<std::pair<size_t, const json*>> out;
    if (!j.contains(key)) {
      if (required) Fail(path, "missing (expected a non-empty array)");
      return out;
    }
    const json& a = j.at(key);
    if (!a.is_array() || (required && a.empty())) Fail(path, "expected a non-empty array");
    for (size_t i = 0; i < a.size(); ++i)
      out.emplace_back(i, &a[i]);
    return out;
  }

  std::string String(const json& j, const char* key, const std::string& where) const {
    // An empty string is refused like a missing one. The presence test comes first so that a
    // missing key is reported with its path and not as the JSON library's own exception.
    if (!j.contains(key) || !j.at(key).is_string() || j.at(key).get<std::string>().empty())
      Fail(where + "." + key, "expected a non-empty string");
    return j.at(key).get<std::string>();
  }

  float Number(const json& j, const char* key, const std::string& where) const {
    // Integers and decimals both pass, so "fps": 4 reads as 4.0.
    if (!j.contains(key) || !j.at(key).is_number()) Fail(where + "." + key, "expected a number");
    return j.at(key).get<float>();
  }

  bool Flag(const json& j, const char* key, const std::string& where) const {
    // An absent flag is false, but one of another type is an error: "loop": 1 fails and does not
    // count as true.
    if (!j.contains(key)) return false;
    if (!j.at(key).is_boolean()) Fail(where + "." + key, "expected true or false");
    return j.at(key).get<bool>();
  }

  void ExpectObject(const json* j, const std::string& where) const {
    if (!j->is_object()) Fail(where, "expected an object");
  }

  AnimatorParameter Parameter(const json* j, size_t index, const AnimatorController& c) {
    const std::string where = At("parameters", index);
    ExpectObject(j, where);
    AnimatorParameter p;
    p.name = String(*j, "name", where);
    p.hash = StringToHash(p.name);
    // Compares hashes, not names, so two different names with the same hash are refused too.
    // Otherwise FindParameter would only ever reach the first of them. The later entry is the one
    // reported.
    if (c.FindParameter(p.hash) >= 0) Fail(where + ".name", "a second parameter '" + p.name + "'");
    const std::string type = String(*j, "type", where);
    if (type == "float") {
      p.type = AnimatorParameter::Type::kFloat;
      // Only a float reads "default"; on a trigger the key is ignored.
      if (j->contains("default")) p.defaultValue = Number(*j, "default", where);
    } else if (type == "trigger") {
      p.type = AnimatorParameter::Type::kTrigger;
    } else {
      Fail(where + ".type", "expected \"float\" or \"trigger\", not '" + type + "'");
    }
    return p;
  }

  AnimationClip Clip(const json* j, size_t index, const AnimatorController& c) {
    const std::string where = At("clips", index);
    ExpectObject(j, where);
    AnimationClip clip;
    clip.name = String(*j, "name", where);
    // Only the clips before this one are in the controller yet, so a clash is reported at the
    // later entry.
    for (const auto& other : c.clips)
      if (other.name == clip.name) Fail(where + ".name", "a second clip '" + clip.name + "'");
    for (const auto& [i, f] : Items(*j, "frames", true, where)) {
      const std::string key = At(where + ".frames", i);
      if (!f->is_string()) Fail(key, "expected a sprite name");
      const auto& frameName = f->get_ref<const std::string&>();
      // An empty lookup function counts as finding no sprite. Calling it would throw
      // std::bad_function_call, with no key path in the message.
      auto sprite = sprites_ ? sprites_(frameName) : nullptr;
      if (!sprite) Fail(key, "unknown sprite '" + frameName + "'");
      clip.frames.push_back(std::move(sprite));
    }
    clip.fps = Number(*j, "fps", where);
    // The negated form also refuses NaN. Frames and fps must both be in place before the events
    // are read, because length() divides one by the other.
    if (!(clip.fps > 0)) Fail(where + ".fps", "expected a number > 0");
    clip.loop = Flag(*j, "loop", where);
    for (const auto& [i, e] : Items(*j, "events", false, where)) {
      const std::string key = At(where + ".events", i);
      ExpectObject(e, key);
      AnimationEvent ev;
      ev.time = Number(*e, "time", key);
      ev.name = String(*e, "name", key);
      // An event outside the clip would never fire; a hair past the end (a rounded length)
      // counts as the end.
      if (ev.time < 0 || ev.time > clip.length() + 1e-3f)
        Fail(key + ".time",
             "expected 0.." + std::to_string(clip.length()) + " (the clip's length in seconds)");
      // Three frames at 12 fps last 0.25 s: an event at 0.2505 is within the tolerance and is
      // moved to 0.25, while one at 0.26 has already failed above.
      ev.time = std::min(ev.time, clip.length());
      clip.events.push_back(std::move(ev));
    }
    return clip;
  }

  // Returns -1 when no state has the name. Layer relies on that to spot duplicates, StateRef to
  // report unknown names.
  static int FindState(const AnimatorLayer& layer, const std::string& name) {
    for (size_t i = 0; i < layer.states.size(); ++i)
      if (layer.states[i].name == name) return static_cast<int>(i);
    return -1;
  }

  int StateRef(const json& j, const char* key, const std::string& where, const AnimatorLayer& l) {
    const std::string name = String(j, key, where);
    // Sees only the states already in the layer, so it must not be called before the whole
    // "states" array has been read.
    const int s = FindState(l, name);
    if (s < 0) Fail(where + "." + key, "unknown state '" + name + "'");
    return s;
  }

  // Here `key` is the full path to blame, not a key to read: the caller has already taken the name
  // out of the document.
  int FloatParameter(const std::string& name, const std::string& key,
                     const AnimatorController& c) const {
    const int p = c.FindParameter(StringToHash(name));
    if (p < 0) Fail(key, "unknown parameter '" + name + "'");
    if (c.parameters[p].type != AnimatorParameter::Type::kFloat)
      Fail(key, "'" + name + "' is not a float parameter");
    return p;
  }

  AnimatorLayer Layer(const json* j, size_t index, const AnimatorController& c) {
    const std::string where = At("layers", index);
    ExpectObject(j, where);
    AnimatorLayer layer;
    layer.name = String(*j, "name", where);
    for (const auto& [i, s] : Items(*j, "states", true, where)) {
      const std::string key = At(where + ".states", i);
      ExpectObject(s, key);
      AnimatorState state;
      state.name = String(*s, "name", key);
      state.shortNameHash = StringToHash(state.name);
      if (FindState(layer, state.name) >= 0)
        Fail(key + ".name", "a second state '" + state.name + "'");
      // A state without "clip" keeps the index -1 that AnimatorState starts with.
      if (s->contains("clip")) {
        const std::string clip = String(*s, "clip", key);
        // Clip names are unique, so at most one index matches; -1 left after the loop means that
        // the name is unknown.
        for (size_t k = 0; k < c.clips.size(); ++k)
          if (c.clips[k].name == clip) state.clip = static_cast<int>(k);
        if (state.clip < 0) Fail(key + ".clip", "unknown clip '" + clip + "'");
      }
      if (s->contains("speedParameter"))
        state.speedParameter =
            FloatParameter(String(*s, "speedParameter", key), key + ".speedParameter", c);
      layer.states.push_back(std::move(state));
    }
    // Index 0 exists here because "states" may not be empty. All states are stored by now, so the
    // default and the transitions can name them in whatever order they are listed.
    layer.defaultState = j->contains("default") ? StateRef(*j, "default", where, layer) : 0;
    for (const auto& [i, t] : Items(*j, "transitions", false, where))
      layer.transitions.push_back(Transition(t, At(where + ".transitions", i), layer, c));
    return layer;
  }

  AnimatorTransition Transition(const json* j, const std::string& where, const AnimatorLayer& l,
                                const AnimatorController& c) {
    ExpectObject(j, where);
    AnimatorTransition t;
    // "any" is tested before the state names, so as a source it means every state even if a state
    // is called that. The target has no such special word and must be a state of this layer.
    t.from = String(*j, "from", where) == "any" ? AnimatorTransition::kAnyState
                                                : StateRef(*j, "from", where, l);
    t.to = StateRef(*j, "to", where, l);
    t.exitTime = Flag(*j, "exitTime", where);
    for (const auto& [i, cj] : Items(*j, "conditions", false, where)) {
      const std::string key = At(where + ".conditions", i);
      ExpectObject(cj, key);
      AnimatorCondition cond;
      const std::string name = String(*cj, "parameter", key);
      const std::string mode = String(*cj, "mode", key);
      // The mode decides which kind of parameter is required. With MoveSpeed as the first
      // parameter, mode "greater" and threshold 0.1 become index 0, kGreater and 0.1. A trigger
      // condition reads no threshold.
      if (mode == "trigger") {
        cond.mode = AnimatorCondition::Mode::kTrigger;
        cond.parameter = c.FindParameter(StringToHash(name));
        if (cond.parameter < 0) Fail(key + ".parameter", "unknown parameter '" + name + "'");
        if (c.parameters[cond.parameter].type != AnimatorParameter::Type::kTrigger)
          Fail(key + ".parameter", "'" + name + "' is not a trigger");
      } else if (mode == "greater" || mode == "less") {
        cond.mode =
            mode == "greater" ? AnimatorCondition::Mode::kGreater : AnimatorCondition::Mode::kLess;
        cond.parameter = FloatParameter(name, key + ".parameter", c);
        cond.threshold = Number(*cj, "threshold", key);
      } else {
        Fail(key + ".mode", "expected \"greater\", \"less\" or \"trigger\", not '" + mode + "'");
      }
      t.conditions.push_back(cond);
    }
    // Without either it would fire on every advance and the state would never play.
    if (t.conditions.empty() && !t.exitTime) Fail(where, "needs conditions or \"exitTime\": true");
    // Together with the check above, this ensures that a transition from any state has at least
    // one condition.
    if (t.from == AnimatorTransition::kAnyState && t.exitTime)
      Fail(where + ".exitTime", "a transition from any state has no exit time");
    return t;
  }

  // References, not copies: the file name and the lookup must outlive the parser, which is why it
  // is only used as a temporary within one call.
  const std::string& file_;
  const SpriteLookup& sprites_;
};

}  // namespace

AnimatorController ParseAnimatorController(std::string_view text, const std::string& file,
                                           const SpriteLookup& sprites) {
  // The parsed document is a temporary that lives until Parse has returned, long enough for the
  // pointers from Items. The controller keeps copies of the strings, so nothing in it points back.
  return Parser(file, sprites).Parse(ParseContentJson(text, file));
}

AnimatorController LoadAnimatorController(const std::filesystem::path& file,
                                          const SpriteLookup& sprites) {
  // The string made here lives to the end of the full expression, so the parser's reference to it
  // holds throughout Parse.
  return Parser(file.string(), sprites).Parse(ReadContentJson(file));
}

}  // namespace engine
