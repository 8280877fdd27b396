/*
 * Parses content text with nlohmann::json while a callback keeps a KeyPath in step with the
 * parser, so that a value it cannot hold is reported under its key. The file readers are layers
 * over this: the optional one checks that the path exists, then the plain one loads the bytes,
 * parses them and insists on an object at the top.
 */
#include "engine/core/content_json.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/core/content_error.h"
#include "engine/core/content_file.h"

namespace engine {
namespace {

using Json = nlohmann::json;

// Where the parser is: the open objects and arrays with the key or index being read in each.
class KeyPath {
 public:
  void Open(bool array) { frames_.push_back({array, 0, {}}); }
  // The closed object or array was itself a value of the one around it, so Done runs after the
  // pop: in [{}, 5] the outer index becomes 1 when the {} closes.
  void Close() {
    if (!frames_.empty()) frames_.pop_back();
    Done();
  }
  void Key(const std::string& key) {
    if (!frames_.empty()) frames_.back().key = key;
  }
  // Only arrays step on; in an object the next Key call overwrites the last one.
  void Done() {
    if (!frames_.empty() && frames_.back().array) ++frames_.back().index;
  }
  // For {"a": [1, {"b": 1e400}]} the frames at the failure are key a, index 1 and key b, giving
  // "a[1].b".
  [[nodiscard]] std::string str() const {
    std::string out;
    for (const Frame& f : frames_) {
      if (f.array) {
        out += "[" + std::to_string(f.index) + "]";
      } else if (!f.key.empty()) {
        if (!out.empty()) out += '.';
        out += f.key;
      }
    }
    return out;
  }

 private:
  struct Frame {
    bool array;
    std::size_t index;
    std::string key;
  };
  std::vector<Frame> frames_;
};

}  // namespace

std::string WithoutJsonTag(std::string message) {
  if (const auto end = message.find("] ");
      message.starts_with("[json.") && end != std::string::npos)
    message.erase(0, end + 2);
  return message;
}

Json ParseContentJson(std::string_view text, const std::string& file) {
  KeyPath path;
  // Events come after a value has been parsed, so one that fails never reaches Done and the path
  // still points at it.
  auto track = [&path](int, Json::parse_event_t event, Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start:
        path.Open(false);
        break;
      case Json::parse_event_t::array_start:
        path.Open(true);
        break;
      case Json::parse_event_t::object_end:
      case Json::parse_event_t::array_end:
        path.Close();
        break;
      case Json::parse_event_t::key:
        path.Key(parsed.get<std::string>());
        break;
      case Json::parse_event_t::value:
        path.Done();
        break;
    }
    // Returning false would make the parser discard the value.
    return true;
  };
  try {
    // parse_error derives from Json::exception, so its handler has to stand first.
    return Json::parse(text.begin(), text.end(), track);
  } catch (const Json::parse_error& e) {
    throw ContentError(file, "json", "not valid JSON: " + WithoutJsonTag(e.what()));
  } catch (const Json::exception& e) {
    // A value the parser cannot hold, such as 1e400: name the key it belongs to.
    std::string key = path.str();
    // A key path deep in a nested file can be longer than any reader follows: its end says most.
    constexpr std::size_t kMaxKey = 120;
    // A path of 200 characters becomes "..." and its last 120.
    if (key.size() > kMaxKey) key = "..." + key.substr(key.size() - kMaxKey);
    throw ContentError(file, key.empty() ? "json" : key, WithoutJsonTag(e.what()));
  }
}

Json ReadContentJson(const std::filesystem::path& path, const std::string& key) {
  const std::string file = path.string();
  Json doc = ParseContentJson(ReadContentFile(path, key), file);
  if (!doc.is_object())
    throw ContentError(file, "json",
                       std::string("expected a JSON object, found ") +
                           (doc.is_array() ? "an array" : doc.type_name()));
  return doc;
}

std::optional<Json> ReadContentJsonFile(const std::filesystem::path& path) {
  std::error_code ec;
  // A folder at the path counts as existing, so it goes on to the reader and is refused there.
  if (!std::filesystem::exists(path, ec)) return std::nullopt;
  return ReadContentJson(path);
}

}  // namespace engine
