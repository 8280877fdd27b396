// Malformed JSON given to each content loader: every one ends in a ContentError naming the file
// and the key, never in a library exception that escapes as a crash.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <unistd.h>

#include "engine/anim/animator_controller.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/content_error.h"
#include "engine/core/content_file.h"
#include "engine/core/content_json.h"
#include "engine/render/sprite_atlas.h"
#include "engine/tilemap/tiled_map.h"
#include "support/temp_path.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// "[file] ", as every fault begins; appended, since GCC 12 at -O3 takes a literal put before
// a temporary string for an overlapping copy.
std::string Named(const fs::path& file) {
  std::string s = "[";
  s += file.string();
  s += "] ";
  return s;
}
using testing::HasSubstr;
using testing::StartsWith;

using Loader = std::function<void(const std::string& text, const std::string& file)>;

// Gives SpriteLibrary::LoadSheet, which reads from a path, the same shape as the loaders that take
// text. The text goes into a temporary folder named after the process id, so test processes
// running side by side do not share files.
void Sheet(const std::string& text, const std::string& file) {
  const fs::path dir =
      fs::temp_directory_path() / ("pw_content_json_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path path = dir / file;
  std::ofstream(path) << text;
  SpriteLibrary sprites;
  try {
    sprites.LoadSheet(path, nullptr);
  } catch (const ContentError& e) {
    // The sheet's message names the whole path; the case names the file alone.
    fs::remove_all(dir);
    const std::string what = e.what();
    // Cuts off the leading "[path] " and throws the rest under the short file name. The key is
    // passed empty because it is already part of the remaining text, as in "pixelsPerUnit: ...".
    throw ContentError(file, "", what.substr(what.find("] ") + 2));
  }
  fs::remove_all(dir);
}

struct MalformedCase {
  const char* name;
  Loader load;
  std::string text;
  // "json" is expected where the fault has no key of its own, such as text cut short or a bare
  // number. An empty key selects the check for a path too long to print whole.
  std::string key;   // the key the line names
  std::string says;  // part of the message
  friend void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.name; }
};

const Loader kParse = [](const std::string& text, const std::string& file) {
  (void)ParseContentJson(text, file);
};
const Loader kMap = [](const std::string& text, const std::string& file) {
  (void)ParseTiledMap(text, file);
};
// The lookup finds no sprite at all, which is no matter here: the cases expect the JSON itself to
// be refused.
const Loader kController = [](const std::string& text, const std::string& file) {
  (void)ParseAnimatorController(text, file, [](std::string_view) { return nullptr; });
};

// 1e400 and 2e308 are well-formed JSON numbers but exceed the largest double, about 1.8e308, so
// they fail on conversion and not on syntax. Expected keys count array elements from zero: the
// third entry of the first layer's data is layers[0].data[2].
const MalformedCase kCases[] = {
    {"MapHugeNumber", kMap, R"({"type": "map", "width": 1e400})", "width", "number overflow"},
    {"MapHugeInArray", kMap, R"({"layers": [{"data": [1, 2, -1e400]}]})", "layers[0].data[2]",
     "number overflow"},
    {"MapInNestedTileset", kMap, R"({"tilesets": [{"name": "t"}, {"margin": 2e308}]})",
     "tilesets[1].margin", "number overflow"},
    {"MapTruncated", kMap, R"({"width": 2,)", "json", "not valid JSON"},
    {"ControllerHugeNumber", kController, R"({"clips": [{"name": "a", "fps": 1e400}]})",
     "clips[0].fps", "number overflow"},
    {"ControllerTruncated", kController, R"({"clips": [)", "json", "not valid JSON"},
    {"SheetHugeNumber", Sheet, R"({"image": "a.png", "pixelsPerUnit": 1e999})", "pixelsPerUnit",
     "number overflow"},
    {"SheetNotJson", Sheet, "\xff\xfe{", "json", "not valid JSON"},
    {"DeepArrays", kParse, std::string(100000, '[') + "1e400", "", "number overflow"},
    {"TopLevelNumber", kParse, "1e400", "json", "number overflow"},
};

class MalformedJson : public testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedJson, IsAContentErrorNamingFileAndKey) {
  const MalformedCase& c = GetParam();
  try {
    c.load(c.text, "bad.json");
    // Reached only if the loader took the text. An exception of another type is not caught here
    // and fails the test as well.
    FAIL() << "accepted";
  } catch (const ContentError& e) {
    // Written out in full, a hundred thousand levels of "[0]" would make a key of 300000
    // characters, so the test asks for a shortened key and a line under 300 bytes.
    if (c.key.empty()) {
      // The innermost of a hundred thousand arrays: the key is cut so the line stays readable.
      EXPECT_THAT(e.what(), StartsWith("[bad.json] ..."));
      EXPECT_LT(std::string(e.what()).size(), 300u) << e.what();
      EXPECT_THAT(e.what(), HasSubstr(c.says));
      // The checks below would build their expected start from the empty key.
      return;
    }
    EXPECT_THAT(e.what(), StartsWith("[bad.json] " + c.key + ": ")) << e.what();
    EXPECT_THAT(e.what(), HasSubstr(c.says));
    // The wording of the JSON library's own exception must not be passed through to the reader.
    EXPECT_THAT(e.what(), testing::Not(HasSubstr("json.exception")));
  }
}

INSTANTIATE_TEST_SUITE_P(Loaders, MalformedJson, testing::ValuesIn(kCases),
                         [](const auto& test) { return std::string(test.param.name); });

// The one reader of content files, and the faults an author meets with it: each message names
// the file, and a syntax error says where in it.
class ContentReaderTest : public testing::Test {
 protected:
  void SetUp() override { fs::create_directories(dir / "folder.json"); }
  void TearDown() override { fs::remove_all(dir); }

  fs::path Write(const std::string& name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
    return dir / name;
  }
  // A file one byte over the bound, without writing sixteen megabytes.
  fs::path Oversized(const std::string& name) {
    const fs::path path = Write(name, "{}");
    fs::resize_file(path, kMaxContentFileBytes + 1);
    return path;
  }
  static std::string Refusal(const std::function<void()>& read) {
    try {
      read();
    } catch (const ContentError& e) {
      return e.what();
    }
    return "read";
  }

  fs::path dir = testsupport::TempPath("pw_content_reader");
};

TEST_F(ContentReaderTest, EveryFaultOfAFileIsOneLineNamingIt) {
  const struct {
    const char* name;
    fs::path path;
    std::string says;  // the whole message after "[path] "
  } cases[] = {
      {"missing", dir / "none.json", "cannot be read: No such file or directory"},
      {"a folder", dir / "folder.json", "is not a regular file"},
      {"too big", Oversized("big.json"), "is larger than the 16 MB a content file may be"},
      {"bad JSON", Write("cut.json", "{\n  \"a\": 1,\n  \"b\": ]\n}"),
       "json: not valid JSON: parse error at line 3, column 8: syntax error while parsing value - "
       "unexpected ']'; expected '[', '{', or a literal"},
      {"an array", Write("list.json", "[1, 2]"), "json: expected a JSON object, found an array"},
      {"a number", Write("one.json", "1"), "json: expected a JSON object, found number"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Refusal([&] { (void)ReadContentJson(c.path); }), Named(c.path) + c.says) << c.name;
  EXPECT_EQ(ReadContentJson(Write("ok.json", R"({"a": [1]})")),
            nlohmann::json::parse(R"({"a": [1]})"));
}

// Every loader of content reads through it: a folder or an oversized file in the place of a
// controller, a sheet or a sound is refused by name, never read as empty or read whole.
TEST_F(ContentReaderTest, TheLoadersReadThroughIt) {
  const struct {
    const char* name;
    std::function<void(const fs::path&)> load;
  } loaders[] = {
      {"controller",
       [](const fs::path& p) {
         (void)LoadAnimatorController(p, [](std::string_view) { return nullptr; });
       }},
      {"sound", [](const fs::path& p) { (void)AudioClip::Load(p); }},
      {"sheet",
       [](const fs::path& p) {
         SpriteLibrary sprites;
         sprites.LoadSheet(p, nullptr);
       }},
  };
  const fs::path big = Oversized("big.wav");
  for (const auto& l : loaders) {
    EXPECT_EQ(Refusal([&] { l.load(dir / "folder.json"); }),
              Named(dir / "folder.json") + "is not a regular file")
        << l.name;
    EXPECT_EQ(Refusal([&] { l.load(big); }),
              Named(big) + "is larger than the 16 MB a content file may be")
        << l.name;
  }
}

}  // namespace
}  // namespace engine
