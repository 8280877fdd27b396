/*
 * Converts between recorded player input, one JSON object a line, and engine input events, and
 * plays such events back into engine::Input. Reading goes from checks on the file through the line
 * parser, which throws at the first line it refuses, to a vector in file order. Because frames
 * that go back are refused, playback can walk that vector with one cursor that only moves forward.
 * Writer and parser flip y against the same height and share the same key names, so a change to
 * one needs the same change in the other.
 */
#include "app/input_script.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

namespace app {
namespace {

using nlohmann::json;
using Kind = engine::InputEvent::Kind;

constexpr float kHeight = 960;  // the canvas; the file's y points down, the game's up

[[noreturn]] void Fail(const std::string& name, int line, const std::string& what) {
  throw ScriptError(name + ":" + std::to_string(line) + ": " + what);
}

// Presence is tested before the index: operator[] on a const json has no defined result for a
// missing key.
float Coordinate(const json& o, const char* key, const std::string& name, int line) {
  if (!o.contains(key) || !o[key].is_number())
    Fail(name, line, std::string("\"") + key + "\" must be a number of pixels");
  return o[key].get<float>();
}

// These names have to match the ones ParseInputScript compares against, or a written line could
// not be read back.
const char* KeyName(engine::Key key) {
  switch (key) {
    case engine::Key::kE:
      return "E";
    case engine::Key::kM:
      return "M";
    case engine::Key::kN:
      return "N";
    case engine::Key::kP:
      return "P";
    case engine::Key::kEscape:
      return "Esc";
  }
  return "E";
}

}  // namespace

std::vector<ScriptedEvent> ParseInputScript(std::istream& in, const std::string& name,
                                            std::size_t maxEvents) {
  std::vector<ScriptedEvent> out;
  std::string text;
  int line = 0;
  long last = 0;
  int inFrame = 0;           // events of the frame `last`
  std::vector<int> fingers;  // down, at most Input::kMaxTouches: searching them is cheap
  while (std::getline(in, text)) {
    ++line;
    if (text.size() > kMaxScriptLineBytes)
      Fail(
          name, line,
          "longer than the " + std::to_string(kMaxScriptLineBytes) + " characters a line may have");
    if (text.find_first_not_of(" \t\r") == std::string::npos) continue;  // blank lines
    // Tested after the blank-line skip, so empty lines behind the last permitted event do no harm.
    if (out.size() == maxEvents)
      Fail(name, line,
           "more than the " + std::to_string(maxEvents) + " events a recording may have");
    // With exceptions switched off, bad JSON comes back as a discarded value, and the failure can
    // be reported with file and line.
    const json o = json::parse(text, nullptr, false);
    if (o.is_discarded() || !o.is_object()) Fail(name, line, "not a JSON object");
    if (!o.contains("frame") || !o["frame"].is_number_integer() || o["frame"].get<long>() < 1)
      Fail(name, line, "\"frame\" must be a whole number >= 1");
    ScriptedEvent e;
    e.frame = o["frame"].get<long>();
    if (e.frame < last)
      Fail(name, line,
           "frames must not go back (" + std::to_string(e.frame) + " after " +
               std::to_string(last) + ")");
    // Frames 5, 5, 7 give the counts 1, 2, 1. The first event starts at 1 too, since last is 0 and
    // a frame is at least 1.
    inFrame = e.frame == last ? inFrame + 1 : 1;
    last = e.frame;
    if (inFrame > kMaxScriptEventsPerFrame)
      Fail(
          name, line,
          "more than the " + std::to_string(kMaxScriptEventsPerFrame) + " events a frame may have");

    // Each test adds 0 or 1, so a line with both touch and key gives 2 and is refused, as is one
    // with none. The branches below rely on this: what is neither wheel nor key nor touch must be
    // mouse.
    const int kinds = int(o.contains("touch")) + int(o.contains("mouse")) + int(o.contains("key")) +
                      int(o.contains("wheel"));
    if (kinds != 1)
      Fail(name, line, "expected exactly one of \"touch\", \"mouse\", \"key\" or \"wheel\"");
    if (o.contains("wheel")) {
      // The wheel's turn in notches, y up (away from the player).
      if (!o["wheel"].is_number()) Fail(name, line, "\"wheel\" must be a number of notches");
      e.event.kind = Kind::kMouseWheel;
      // The turn travels in position.y and is not flipped against the canvas height, unlike a
      // pointer's y.
      e.event.position = {0, o["wheel"].get<float>()};
    } else if (o.contains("key")) {
      const std::string k = o["key"].is_string() ? o["key"].get<std::string>() : "";
      e.event.kind = Kind::kKeyUp;
      if (k == "E")
        e.event.key = engine::Key::kE;
      else if (k == "M")
        e.event.key = engine::Key::kM;
      else if (k == "N")
        e.event.key = engine::Key::kN;
      else if (k == "P")
        e.event.key = engine::Key::kP;
      else if (k == "Esc")
        e.event.key = engine::Key::kEscape;
      else
        Fail(name, line, "\"key\" must be \"E\", \"M\", \"N\", \"P\" or \"Esc\"");
    } else {
      const bool touch = o.contains("touch");
      const json& phase = touch ? o["touch"] : o["mouse"];
      const std::string p = phase.is_string() ? phase.get<std::string>() : "";
      if (touch) {
        if (p == "down")
          e.event.kind = Kind::kTouchDown;
        else if (p == "move")
          e.event.kind = Kind::kTouchMove;
        else if (p == "up")
          e.event.kind = Kind::kTouchUp;
        else
          Fail(name, line, "\"touch\" must be \"down\", \"move\" or \"up\"");
        if (!o.contains("finger") || !o["finger"].is_number_integer())
          Fail(name, line, "\"finger\" must be a whole number");
        e.event.fingerId = o["finger"].get<int>();
        const auto down = std::find(fingers.begin(), fingers.end(), e.event.fingerId);
        // A repeated down of a finger already held takes no second slot, and an up of a finger not
        // held changes nothing; both events are still kept.
        if (e.event.kind == Kind::kTouchDown && down == fingers.end()) {
          if (fingers.size() == static_cast<std::size_t>(engine::Input::kMaxTouches))
            Fail(name, line,
                 "more than " + std::to_string(engine::Input::kMaxTouches) +
                     " fingers down at once");
          fingers.push_back(e.event.fingerId);
        } else if (e.event.kind == Kind::kTouchUp && down != fingers.end()) {
          fingers.erase(down);
        }
      } else {
        if (p == "down")
          e.event.kind = Kind::kMouseDown;
        else if (p == "held")
          e.event.kind = Kind::kMouseMove;
        else if (p == "up")
          e.event.kind = Kind::kMouseUp;
        else
          Fail(name, line, "\"mouse\" must be \"down\", \"held\" or \"up\"");
      }
      // A file y of 800 becomes 960 - 800 = 160 here, and the writer's subtraction turns 160 back
      // into 800.
      e.event.position = {Coordinate(o, "x", name, line), kHeight - Coordinate(o, "y", name, line)};
    }
    out.push_back(e);
  }
  return out;
}

std::vector<ScriptedEvent> LoadInputScript(const std::filesystem::path& path) {
  // Checked before opening: a pipe would wait for a writer, a device would never end.
  std::error_code ec;
  // A missing file passes this check and the size check, because neither applies when the path
  // cannot be examined; opening it then gives the error.
  const std::filesystem::file_status status = std::filesystem::status(path, ec);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
    throw ScriptError(path.string() + ": the recording is not a regular file");
  // On failure file_size returns the largest value of its type, so ec has to be tested before the
  // size is compared.
  if (const std::uintmax_t size = std::filesystem::file_size(path, ec);
      !ec && size > kMaxScriptBytes)
    throw ScriptError(path.string() + ": the recording is larger than the " +
                      std::to_string(kMaxScriptBytes >> 20) + " MB a recording may be");
  std::ifstream in(path);
  if (!in) throw ScriptError(path.string() + ": cannot open the recording");
  return ParseInputScript(in, path.string());
}

std::string FormatScriptedEvent(const ScriptedEvent& e) {
  nlohmann::ordered_json o = nlohmann::ordered_json::object();  // keys in reading order
  o["frame"] = e.frame;
  const auto& ev = e.event;
  switch (ev.kind) {
    case Kind::kTouchDown:
      o["touch"] = "down";
      break;
    case Kind::kTouchMove:
      o["touch"] = "move";
      break;
    case Kind::kTouchUp:
      o["touch"] = "up";
      break;
    case Kind::kMouseDown:
      o["mouse"] = "down";
      break;
    case Kind::kMouseMove:
      o["mouse"] = "held";
      break;
    case Kind::kMouseUp:
      o["mouse"] = "up";
      break;
    case Kind::kKeyUp:
      o["key"] = KeyName(ev.key);
      break;
    case Kind::kMouseWheel:
      o["wheel"] = ev.position.y;
      break;
  }
  if (o.contains("touch")) o["finger"] = ev.fingerId;
  if (ev.kind != Kind::kKeyUp && ev.kind != Kind::kMouseWheel) {
    o["x"] = ev.position.x;
    o["y"] = kHeight - ev.position.y;
  }
  return o.dump();
}

void ScriptPlayer::Feed(long frame) {
  // Events of frames already past are stepped over without being fed. With events at frames 3, 5,
  // 5, a first call with 5 drops the one at 3 and feeds both others. The cursor never moves back,
  // so frames must be passed in rising order.
  while (next_ < events_.size() && events_[next_].frame <= frame) {
    if (events_[next_].frame == frame) engine::Input::Feed(events_[next_].event);
    ++next_;
  }
}

}  // namespace app
