/*
 * Tests input recordings, which hold one JSON object per line, from text to the engine's input
 * state. Most tests go through Parse, which hands a string to ParseInputScript and gets back
 * ScriptedEvents or a ScriptError; FormatScriptedEvent makes the return trip. LoadInputScript is
 * tested on paths, and ScriptPlayer on feeding parsed events to engine::Input frame by frame. That
 * input state is global, so the playback test resets it before and after itself.
 */
#include "app/input_script.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include "support/temp_path.h"

namespace app {
namespace {

using Kind = engine::InputEvent::Kind;

// The name passed here is the prefix the error tests expect, as in "rec.jsonl:2:".
std::vector<ScriptedEvent> Parse(const std::string& text) {
  std::istringstream in(text);
  return ParseInputScript(in, "rec.jsonl");
}

// Recorded y counts down from the top of a 960 high view and event y counts up, so 900 becomes 960
// - 900 = 60. The blank line after the first record must yield no event.
TEST(InputScript, ReadsEveryKindAndFlipsYUp) {
  const auto events = Parse(R"({"frame": 1, "touch": "down", "finger": 2, "x": 270, "y": 900})"
                            "\n\n"
                            R"({"frame": 1, "touch": "move", "finger": 2, "x": 280.5, "y": 890})"
                            "\n"
                            R"({"frame": 3, "touch": "up", "finger": 2, "x": 281, "y": 889})"
                            "\n"
                            R"({"frame": 4, "mouse": "down", "x": 10, "y": 20})"
                            "\n"
                            R"({"frame": 5, "mouse": "held", "x": 11, "y": 21})"
                            "\n"
                            R"({"frame": 5, "mouse": "up", "x": 12, "y": 22})"
                            "\n"
                            R"({"frame": 9, "key": "N"})"
                            "\n"
                            R"({"frame": 9, "wheel": -2})");
  ASSERT_EQ(events.size(), 8u);
  EXPECT_EQ(events[0].event, (engine::InputEvent{Kind::kTouchDown, 2, {270, 60}}));
  EXPECT_EQ(events[1].event.position, (engine::Vec2{280.5f, 70}));
  EXPECT_EQ(events[2].frame, 3);
  // A "held" mouse line becomes a move event, not a button event of its own.
  EXPECT_EQ(events[4].event.kind, Kind::kMouseMove);
  // A key line carries no direction and stands for the release of the key.
  EXPECT_EQ(events[6].event.kind, Kind::kKeyUp);
  EXPECT_EQ(events[6].event.key, engine::Key::kN);
  // The wheel amount travels in position.y and is not flipped: -2 stays -2.
  EXPECT_EQ(events[7].event, (engine::InputEvent{Kind::kMouseWheel, 0, {0, -2}}));
  // Formatting must undo the flip exactly, or the second parse would give a different event.
  for (const ScriptedEvent& e : events) {
    const auto again = Parse(FormatScriptedEvent(e));
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0], e) << FormatScriptedEvent(e);
  }
  // Pins the written form: compact, fixed key order, coordinates with a decimal, and y back at 960
  // - 60 = 900.
  EXPECT_EQ(FormatScriptedEvent(events[0]),
            R"({"frame":1,"touch":"down","finger":2,"x":270.0,"y":900.0})");
}

TEST(InputScript, ABadLineNamesItsNumber) {
  const std::string good = R"({"frame": 1, "key": "E"})";
  // Pairs of a bad line and a fragment its message must contain, usually the quoted key at fault.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"{", "not a JSON object"},
      {"[1]", "not a JSON object"},
      {R"({"key": "E"})", "\"frame\""},
      {R"({"frame": 0, "key": "E"})", "\"frame\""},
      {R"({"frame": 1.5, "key": "E"})", "\"frame\""},
      {R"({"frame": 1})", "exactly one of"},
      {R"({"frame": 1, "key": "E", "mouse": "up", "x": 1, "y": 1})", "exactly one of"},
      {R"({"frame": 1, "key": "Q"})", "\"key\""},
      {R"({"frame": 1, "wheel": "up"})", "\"wheel\""},
      {R"({"frame": 1, "touch": "tap", "finger": 0, "x": 1, "y": 1})", "\"touch\""},
      {R"({"frame": 1, "touch": "down", "x": 1, "y": 1})", "\"finger\""},
      {R"({"frame": 1, "mouse": "click", "x": 1, "y": 1})", "\"mouse\""},
      {R"({"frame": 1, "mouse": "down", "x": "1", "y": 1})", "\"x\""},
      {R"({"frame": 1, "mouse": "down", "x": 1})", "\"y\""},
  };
  for (const auto& [line, says] : cases) {
    try {
      Parse(good + "\n" + line + "\n" + good);
      // Reached only when Parse returned normally; an exception of another type escapes the
      // handler and fails the test as well.
      ADD_FAILURE() << line;
    } catch (const ScriptError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find("rec.jsonl:2:"), std::string::npos) << what;
      EXPECT_NE(what.find(says), std::string::npos) << what;
    }
  }
  // Frame numbers may repeat, as the first test shows with two events in frame 1, but going from 5
  // to 4 is an error.
  EXPECT_THROW(Parse(R"({"frame": 5, "key": "E"})"
                     "\n"
                     R"({"frame": 4, "key": "E"})"),
               ScriptError)
      << "frames never go back";
}

// Ends in a newline, as Up does, so that calls can be joined into one script.
std::string Down(long frame, int finger) {
  return R"({"frame": )" + std::to_string(frame) + R"(, "touch": "down", "finger": )" +
         std::to_string(finger) + R"(, "x": 1, "y": 1})" + "\n";
}
std::string Up(long frame, int finger) {
  return R"({"frame": )" + std::to_string(frame) + R"(, "touch": "up", "finger": )" +
         std::to_string(finger) + R"(, "x": 1, "y": 1})" + "\n";
}

// A recording with a hundred thousand fingers down played two frames a second: a recording holds
// no more than a player's hand and hours of play make, and says at which line it went past.
TEST(InputScript, ARecordingIsBounded) {
  // Fingers 0 to most - 1 are the full hand, which makes finger number most the first one too
  // many.
  const int most = engine::Input::kMaxTouches;
  std::string hand;  // every finger a frame may hold, down at once
  for (int f = 0; f < most; ++f)
    hand += Down(1, f);
  const auto keys = [](long frame, int n) {  // n keys released in one frame
    std::string out;
    for (int i = 0; i < n; ++i)
      out += R"({"frame": )" + std::to_string(frame) + R"(, "key": "E"})" + "\n";
    return out;
  };
  // The note alone is as long as a line may be, so the text around it puts the line over the
  // limit.
  const std::string longLine =
      R"({"frame": 1, "key": "E", "note": ")" + std::string(kMaxScriptLineBytes, 'x') + "\"}\n";
  const struct {
    const char* what;
    std::string text;
    int line;
    std::string says;
  } cases[] = {
      {"a finger too many", hand + Down(2, most), most + 1, "more than 20 fingers down at once"},
      {"a frame too busy", keys(7, kMaxScriptEventsPerFrame + 1), kMaxScriptEventsPerFrame + 1,
       "more than the 1024 events a frame may have"},
      {"a line too long", longLine, 1, "longer than the 1024 characters a line may have"},
  };
  for (const auto& c : cases) {
    try {
      Parse(c.text);
      ADD_FAILURE() << c.what << ": read";
    } catch (const ScriptError& e) {
      // Compares the whole message, so the line number and the wording are both fixed.
      EXPECT_EQ(std::string(e.what()), "rec.jsonl:" + std::to_string(c.line) + ": " + c.says)
          << c.what;
    }
  }
  // A lifted finger makes room, a finger that comes down again takes none, and the next frame
  // may be as busy as the last.
  EXPECT_NO_THROW(Parse(hand + Down(1, 0) + Up(2, 3) + Down(2, most) +
                        keys(3, kMaxScriptEventsPerFrame) + keys(4, kMaxScriptEventsPerFrame)));
  // The third argument lowers the bound on events to 2, so three short lines are enough and the
  // error falls on the third.
  std::istringstream three(R"({"frame": 1, "key": "E"})"
                           "\n"
                           R"({"frame": 2, "key": "E"})"
                           "\n"
                           R"({"frame": 3, "key": "E"})");
  try {
    (void)ParseInputScript(three, "rec.jsonl", 2);
    ADD_FAILURE() << "a recording past its bound of events was read";
  } catch (const ScriptError& e) {
    EXPECT_EQ(std::string(e.what()), "rec.jsonl:3: more than the 2 events a recording may have");
  }
}

// Only a regular file is a recording: a pipe would wait for a writer and a device never end.
TEST(InputScript, ARecordingIsARegularFile) {
  // The folder is really created, so that it is refused for its kind and not for being absent.
  const std::filesystem::path folder = testsupport::TempPath("pw_rec_folder");
  std::filesystem::create_directories(folder);
  for (const std::filesystem::path& path : {folder, std::filesystem::path("/dev/zero")}) {
    try {
      (void)LoadInputScript(path);
      ADD_FAILURE() << path << " was read";
    } catch (const ScriptError& e) {
      // The message has the path but no line number, since the refusal concerns the file as a
      // whole.
      EXPECT_EQ(std::string(e.what()), path.string() + ": the recording is not a regular file");
    }
  }
  std::filesystem::remove_all(folder);
}

TEST(InputScript, PlayerFeedsEachFramesEventsInOrder) {
  // Clears whatever earlier tests in the same process left in the shared input state.
  engine::Input::Reset();
  std::vector<engine::InputEvent> heard;
  // Records every event the listener is told of, so the sizes below show how much each Feed passed
  // on.
  engine::Input::SetListener([&](const engine::InputEvent& e) { heard.push_back(e); });
  ScriptPlayer player(Parse(R"({"frame": 2, "mouse": "down", "x": 5, "y": 955})"
                            "\n"
                            R"({"frame": 2, "key": "M"})"
                            "\n"
                            R"({"frame": 4, "mouse": "up", "x": 6, "y": 954})"));
  // The first event belongs to frame 2, so feeding frame 1 must deliver nothing.
  player.Feed(1);
  EXPECT_TRUE(heard.empty());
  engine::Input::BeginFrame();
  player.Feed(2);
  EXPECT_EQ(heard.size(), 2u);
  EXPECT_TRUE(engine::Input::GetMouseButtonDown(0));
  // The recorded y of 955 arrives as 960 - 955 = 5.
  EXPECT_EQ(engine::Input::mousePosition(), (engine::Vec2{5, 5}));
  EXPECT_TRUE(engine::Input::GetKeyUp(engine::Key::kM));
  // Frame 3 has no events, so the count goes from 2 to 3 only through the mouse release in frame
  // 4.
  player.Feed(3);
  player.Feed(4);
  EXPECT_EQ(heard.size(), 3u);
  EXPECT_TRUE(engine::Input::GetMouseButtonUp(0));
  engine::Input::Reset();
}

}  // namespace
}  // namespace app
