#pragma once
// Animator controllers: the shared, read-only description of how a figure animates (clips of
// sprite frames, parameters, layers of states and the transitions between them), loaded from
// JSON. Per-object state lives in Animator.
//
// File format:
//
//   {
//     "parameters": [{"name": "MoveSpeed", "type": "float", "default": 0},
//                    {"name": "Attack", "type": "trigger"}],
//     "clips": [{"name": "hero_idle", "frames": ["hero_idle_0", "hero_idle_1"], "fps": 4,
//                "loop": true, "events": [{"time": 0.5, "name": "Die"}]}],
//     "layers": [{"name": "Base", "default": "Idle",
//                 "states": [{"name": "Idle", "clip": "hero_idle"},
//                            {"name": "Attack", "clip": "hero_attack",
//                             "speedParameter": "AttackSpeed"}],
//                 "transitions": [
//                   {"from": "Idle", "to": "Walk", "conditions": [
//                     {"parameter": "MoveSpeed", "mode": "greater", "threshold": 0.1}]},
//                   {"from": "any", "to": "Attack", "conditions": [
//                     {"parameter": "Attack", "mode": "trigger"}]},
//                   {"from": "Attack", "to": "Idle", "exitTime": true}]}]
//   }
//
// parameters[].name      unique name; scripts address it by StringToHash(name)
// parameters[].type      "float" or "trigger"
// parameters[].default   float start value (optional, 0)
// clips[].name           unique name, in the order scripts list the clips
// clips[].frames         sprite names, at least one; the clip lasts frames / fps seconds
// clips[].fps            frames per second, > 0
// clips[].loop           restart at the end (optional, false: hold the last frame)
// clips[].events         optional; time: seconds into the clip, 0..length; name: what
//                        listeners receive
// layers[]               at least one; a later layer's frame replaces an earlier one's
// layers[].default       the state a layer starts in (optional, the first state)
// states[].name          unique in its layer; its hash is the state's short-name hash
// states[].clip          name of a clip (optional: a state without one leaves the sprite to
//                        the layers below and has played to its end at once)
// states[].speedParameter  optional float parameter that scales the state's playback speed
// transitions[]          tried in file order, at most one fires per layer and advance
// transitions[].from     a state, or "any": every state, the target included (restarts it)
// transitions[].to       a state
// transitions[].conditions  all must hold; mode "greater"/"less" compares a float parameter
//                        with "threshold", mode "trigger" needs the trigger set and consumes it
// transitions[].exitTime true: also waits until the state has played its clip once to the end

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/sprite.h"

namespace engine {

struct AnimationEvent {
  float time = 0;  // seconds into the clip
  std::string name;
};

struct AnimationClip {
  std::string name;
  std::vector<std::shared_ptr<const Sprite>> frames;
  float fps = 12;
  bool loop = false;
  std::vector<AnimationEvent> events;  // in file order

  /// Seconds for one pass: frames / fps.
  [[nodiscard]] float length() const { return static_cast<float>(frames.size()) / fps; }
};

struct AnimatorParameter {
  enum class Type { kFloat, kTrigger };
  std::string name;
  int hash = 0;
  Type type = Type::kFloat;
  float defaultValue = 0;
};

struct AnimatorCondition {
  enum class Mode { kGreater, kLess, kTrigger };
  int parameter = 0;  // index into the controller's parameters
  Mode mode = Mode::kTrigger;
  float threshold = 0;
};

struct AnimatorState {
  std::string name;
  int shortNameHash = 0;
  int clip = -1;            // index into the controller's clips, -1 for none
  int speedParameter = -1;  // index of a float parameter, -1 for none
};

struct AnimatorTransition {
  static constexpr int kAnyState = -1;
  int from = kAnyState;  // state index in the layer
  int to = 0;
  std::vector<AnimatorCondition> conditions;
  bool exitTime = false;
};

struct AnimatorLayer {
  std::string name;
  int defaultState = 0;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
};

struct AnimatorController {
  std::string file;  // where it was loaded from, for messages
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimationClip> clips;
  std::vector<AnimatorLayer> layers;

  /// Index of the parameter with this name hash, -1 when there is none.
  [[nodiscard]] int FindParameter(int hash) const;
};

/// Finds a sprite by frame name; nullptr when there is none.
using SpriteLookup = std::function<std::shared_ptr<const Sprite>(std::string_view)>;

/// Parses a controller document; `file` names it in errors. Throws ContentError naming the file
/// and the key for malformed JSON, missing or wrong fields, unknown names and unknown frames.
[[nodiscard]] AnimatorController ParseAnimatorController(std::string_view json,
                                                         const std::string& file,
                                                         const SpriteLookup& sprites);

/// Reads and parses a controller file.
[[nodiscard]] AnimatorController LoadAnimatorController(const std::filesystem::path& file,
                                                        const SpriteLookup& sprites);

}  // namespace engine
