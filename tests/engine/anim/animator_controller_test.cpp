/*
 * Checks how an animator controller is read from JSON, both for a complete example and for
 * documents with one mistake each. The first test loads the example figure and looks at the clips,
 * parameters, layers, states and transitions that come out, where names have been resolved to
 * hashes, indices and sprite pointers. The parameterised test assembles small documents from text
 * fragments, parses them and requires a ContentError that starts with the file name and the path
 * of the offending key.
 */
#include "engine/anim/animator_controller.h"

#include <gtest/gtest.h>

#include "engine/anim/blank_sprites.h"
#include "engine/core/content_error.h"
#include "engine/core/hash.h"

namespace engine {
namespace {

// The indices follow the example's own order, so reordering its clips, states or transitions would
// break these checks without any fault in the loader.
TEST(AnimatorControllerLoad, ReadsTheExampleFigure) {
  testing::BlankSprites sprites;
  auto c = testing::LoadHero(sprites);
  ASSERT_EQ(c->clips.size(), 5u);
  EXPECT_EQ(c->clips[2].name, "Hero_Attack");
  EXPECT_FLOAT_EQ(c->clips[2].length(), 0.5f);  // 4 frames at 8 per second
  EXPECT_FALSE(c->clips[2].loop);
  EXPECT_TRUE(c->clips[0].loop);
  EXPECT_EQ(c->clips[3].frames[1]->name, "hero_die_1");
  ASSERT_EQ(c->clips[3].events.size(), 1u);
  EXPECT_EQ(c->clips[3].events[0].name, "Die");
  EXPECT_FLOAT_EQ(c->clips[3].events[0].time, 0.5f);

  const int speed = c->FindParameter(StringToHash("AttackSpeed"));
  // Must stop the test on failure, because the value is used as an index into parameters on the
  // next line and -1 means not found.
  ASSERT_GE(speed, 0);
  EXPECT_FLOAT_EQ(c->parameters[speed].defaultValue, 1);
  EXPECT_EQ(c->FindParameter(StringToHash("Nope")), -1);

  ASSERT_EQ(c->layers.size(), 2u);
  const AnimatorLayer& base = c->layers[0];
  EXPECT_EQ(base.states[base.defaultState].shortNameHash, StringToHash("Idle"));
  // A state refers to its speed parameter by index, the same one that FindParameter returns for
  // the name.
  EXPECT_EQ(base.states[2].speedParameter, speed);
  // A transition that may start anywhere carries this marker in place of a source state.
  EXPECT_EQ(base.transitions[0].from, AnimatorTransition::kAnyState);
  EXPECT_TRUE(base.transitions[4].exitTime);
  EXPECT_EQ(c->layers[1].states[0].clip, -1);  // "Clear" shows nothing of its own
}

TEST(AnimatorControllerLoad, MissingFileNamesThePath) {
  testing::BlankSprites sprites;
  try {
    (void)LoadAnimatorController("/no/such/figure.json", sprites.Lookup());
    FAIL() << "no error";
  } catch (const ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("/no/such/figure.json"), std::string::npos) << e.what();
  }
}

// A small valid document; each case replaces one of its three parts with a broken one.
constexpr const char* kParams =
    R"([{"name": "Speed", "type": "float"}, {"name": "Go", "type": "trigger"}])";
// One frame at 4 per second makes a clip of 0.25 s. The event cases depend on that length: 0.5 is
// past the end, and the message gives the range as 0..0.25.
constexpr const char* kClips = R"([{"name": "a", "frames": ["hero_a_0"], "fps": 4}])";
// Has neither a default state nor transitions. Cases that need either one supply their own layers
// text.
constexpr const char* kLayers = R"([{"name": "L", "states": [{"name": "S", "clip": "a"}]}])";

// Wraps a single transition in a layer whose one state is "S", so errors about it are reported
// under layers[0].transitions[0].
std::string Layer(const std::string& transition) {
  return R"([{"name": "L", "states": [{"name": "S", "clip": "a"}], "transitions": [)" + transition +
         "]}]";
}

struct BrokenCase {
  const char* name;
  std::string doc;
  const char* message;  // the start of what(), after the file
  // GoogleTest finds this function by argument-dependent lookup and uses it to print the
  // parameter, so a failing case shows its short name.
  friend void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }
};

// Joins the three parts as raw text without checking them, which is what allows a case to pass in
// a broken one.
std::string Doc(const char* params, const char* clips, const std::string& layers) {
  return std::string(R"({"parameters": )") + params + R"(, "clips": )" + clips + R"(, "layers": )" +
         layers + "}";
}

class BrokenController : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenController, FailsNamingFileAndKey) {
  testing::BlankSprites sprites;
  try {
    (void)ParseAnimatorController(GetParam().doc, "bad.json", sprites.Lookup());
    FAIL() << "accepted";
  } catch (const ContentError& e) {
    // Compares only the start of the message, so the parser may add details after it. If the real
    // message is shorter, substr returns all of it and the comparison fails as it should.
    const std::string expected = std::string("[bad.json] ") + GetParam().message;
    EXPECT_EQ(std::string(e.what()).substr(0, expected.size()), expected) << e.what();
  }
}

// Each document breaks one rule, and the expected text holds the path of the key with indices
// counted from 0: in UnknownFrame the second frame of the first clip is clips[0].frames[1]. A
// repeated name is reported at the second entry, not the first. The parameter checks work in both
// directions: a trigger can't serve as a speed, and a float can't be tested with trigger mode. A
// transition needs conditions or an exit time, and one from any state can't have an exit time.
const BrokenCase kBroken[] = {
    {"NotJson", R"({"clips": [)", "json: not valid JSON"},
    {"NotAnObject", "[]", "expected a JSON object"},
    {"NoClips", R"({"layers": []})", "clips: missing"},
    {"EmptyLayers", Doc(kParams, kClips, "[]"), "layers: expected a non-empty array"},
    {"UnknownFrame",
     Doc(kParams, R"([{"name": "a", "frames": ["hero_a_0", "ghost_1"], "fps": 4}])", kLayers),
     "clips[0].frames[1]: unknown sprite 'ghost_1'"},
    {"NoFrames", Doc(kParams, R"([{"name": "a", "frames": [], "fps": 4}])", kLayers),
     "clips[0].frames: expected a non-empty array"},
    {"ZeroFps", Doc(kParams, R"([{"name": "a", "frames": ["hero_a_0"], "fps": 0}])", kLayers),
     "clips[0].fps: expected a number > 0"},
    {"FpsAsText", Doc(kParams, R"([{"name": "a", "frames": ["hero_a_0"], "fps": "4"}])", kLayers),
     "clips[0].fps: expected a number"},
    {"EventPastTheEnd",
     Doc(kParams,
         R"([{"name": "a", "frames": ["hero_a_0"], "fps": 4, "events": [{"time": 0.5, "name": "x"}]}])",
         kLayers),
     "clips[0].events[0].time: expected 0..0.25"},
    {"EventWithoutName",
     Doc(kParams, R"([{"name": "a", "frames": ["hero_a_0"], "fps": 4, "events": [{"time": 0}]}])",
         kLayers),
     "clips[0].events[0].name: expected a non-empty string"},
    {"SecondClipOfAName",
     Doc(kParams,
         R"([{"name": "a", "frames": ["hero_a_0"], "fps": 4}, {"name": "a", "frames": ["hero_a_0"], "fps": 4}])",
         kLayers),
     "clips[1].name: a second clip 'a'"},
    {"ParameterType", Doc(R"([{"name": "Speed", "type": "int"}])", kClips, kLayers),
     "parameters[0].type: expected \"float\" or \"trigger\""},
    {"SecondParameterOfAName",
     Doc(R"([{"name": "Go", "type": "float"}, {"name": "Go", "type": "trigger"}])", kClips,
         kLayers),
     "parameters[1].name: a second parameter 'Go'"},
    {"StateClip",
     Doc(kParams, kClips, R"([{"name": "L", "states": [{"name": "S", "clip": "b"}]}])"),
     "layers[0].states[0].clip: unknown clip 'b'"},
    {"DefaultState",
     Doc(kParams, kClips,
         R"([{"name": "L", "default": "T", "states": [{"name": "S", "clip": "a"}]}])"),
     "layers[0].default: unknown state 'T'"},
    {"SpeedParameterIsATrigger",
     Doc(kParams, kClips,
         R"([{"name": "L", "states": [{"name": "S", "clip": "a", "speedParameter": "Go"}]}])"),
     "layers[0].states[0].speedParameter: 'Go' is not a float parameter"},
    {"TransitionTarget",
     Doc(kParams, kClips, Layer(R"({"from": "S", "to": "T", "exitTime": true})")),
     "layers[0].transitions[0].to: unknown state 'T'"},
    {"ConditionParameter",
     Doc(kParams, kClips,
         Layer(
             R"({"from": "any", "to": "S", "conditions": [{"parameter": "Run", "mode": "trigger"}]})")),
     "layers[0].transitions[0].conditions[0].parameter: unknown parameter 'Run'"},
    {"TriggerModeOnAFloat",
     Doc(kParams, kClips,
         Layer(
             R"({"from": "any", "to": "S", "conditions": [{"parameter": "Speed", "mode": "trigger"}]})")),
     "layers[0].transitions[0].conditions[0].parameter: 'Speed' is not a trigger"},
    {"ThresholdMissing",
     Doc(kParams, kClips,
         Layer(
             R"({"from": "S", "to": "S", "conditions": [{"parameter": "Speed", "mode": "greater"}]})")),
     "layers[0].transitions[0].conditions[0].threshold: expected a number"},
    {"UnknownMode",
     Doc(kParams, kClips,
         Layer(
             R"({"from": "S", "to": "S", "conditions": [{"parameter": "Speed", "mode": "equals"}]})")),
     "layers[0].transitions[0].conditions[0].mode: expected \"greater\", \"less\" or \"trigger\""},
    {"TransitionThatAlwaysFires", Doc(kParams, kClips, Layer(R"({"from": "S", "to": "S"})")),
     "layers[0].transitions[0]: needs conditions or \"exitTime\": true"},
    {"ExitTimeFromAnyState",
     Doc(kParams, kClips, Layer(R"({"from": "any", "to": "S", "exitTime": true})")),
     "layers[0].transitions[0].exitTime: a transition from any state has no exit time"},
};

// The case names become part of the test names, so each must be unique and consist of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(AnimatorControllerLoad, BrokenController, ::testing::ValuesIn(kBroken),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace engine
