// A content author's slip in any JSON file of the content, such as a comma left after the last
// member, stops the start with one line that names the file and the place of the slip, whichever
// part of the game reads the file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/silent_audio_device.h"
#include "engine/core/content_error.h"
#include "engine/render/sprite_atlas.h"
#include "engine/scene/scene.h"
#include "game/scene/game_scene.h"
#include "support/test_data_root.h"

namespace game {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

/// A comma after the last member of the outermost object, and where the parser meets the brace
/// that follows it ("line L, column C", as the parser counts).
struct Slip {
  std::string text;
  std::string place;
};

Slip TrailingComma(const std::string& text) {
  const std::size_t brace = text.find_last_of('}');
  const std::size_t last = text.find_last_not_of(" \t\r\n", brace - 1);
  Slip slip{text.substr(0, last + 1) + "," + text.substr(last + 1), ""};
  const std::size_t at = brace + 1;  // the brace, moved on by the comma
  const std::size_t lineStart = slip.text.rfind('\n', at);
  const long line = std::count(slip.text.begin(), slip.text.begin() + at, '\n') + 1;
  const std::size_t column = lineStart == std::string::npos ? at + 1 : at - lineStart;
  slip.place = "line " + std::to_string(line) + ", column " + std::to_string(column);
  return slip;
}

struct ContentErrorsTest : testsupport::TestDataRoot, ::testing::Test {
  ContentErrorsTest() {
    fs::create_directories(content);
    fs::copy(PACKWARDEN_CONTENT, content, fs::copy_options::recursive);
    sprites.LoadFolder(content / "sprites", nullptr);
  }

  /// Runs every reader of the content as a start does; the messages of those that failed.
  std::vector<std::string> Start() {
    std::vector<std::string> errors;
    try {
      engine::SpriteLibrary own;
      own.LoadFolder(content / "sprites", nullptr);
    } catch (const engine::ContentError& e) {
      errors.emplace_back(e.what());
    }
    try {
      // The sound server and the rest as a headless run has them; the sprites of the good copy,
      // so that readers after the sprite loader see the file too.
      engine::SilentAudioDevice audio;
      engine::Scene scene;
      scene.MakeActive();
      BuildGameScene(scene, {content, audio, sprites});
      scene.Update();
    } catch (const engine::ContentError& e) {
      errors.emplace_back(e.what());
    }
    return errors;
  }

  const fs::path content = root / "content";
  engine::SpriteLibrary sprites;
};

TEST_F(ContentErrorsTest, ACommaAfterTheLastMemberOfAnyFileIsToldByFileLineAndColumn) {
  ASSERT_TRUE(Start().empty()) << "the content itself starts";
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(content)) {
    const std::string ext = entry.path().extension().string();
    if (ext == ".json" || ext == ".tmj" || ext == ".tsj") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  ASSERT_GT(files.size(), 10u);
  for (const fs::path& file : files) {
    const std::string name = fs::relative(file, content).generic_string();
    SCOPED_TRACE(name);
    const std::string good = ReadText(file);
    const Slip slip = TrailingComma(good);
    WriteText(file, slip.text);
    const std::vector<std::string> errors = Start();
    WriteText(file, good);
    EXPECT_FALSE(errors.empty()) << "nothing reads it";
    for (const std::string& what : errors) {
      EXPECT_NE(what.find(name + "]"), std::string::npos) << what;
      EXPECT_NE(what.find(slip.place), std::string::npos) << "wants " << slip.place << ": " << what;
      EXPECT_EQ(what.find('\n'), std::string::npos) << "one line: " << what;
    }
  }
}

}  // namespace
}  // namespace game
