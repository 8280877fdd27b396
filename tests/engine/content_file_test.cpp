/*
 * Tests how content files are reached: ReadContentFile must refuse what is not a regular file or
 * is over the size limit, and ResolveContentPath must turn a name into a path inside the content
 * folder or refuse it. Both report through ContentError, and most cases compare its whole text,
 * since that text names the file and the fault. The fixture lays out a content folder with a file
 * beside it that no name may reach.
 */
#include "engine/core/content_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/content_error.h"
#include "support/temp_path.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class ContentFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // Clears what an interrupted run may have left, since mkfifo and create_symlink fail on a name
    // that already exists.
    fs::remove_all(dir);
    fs::create_directories(root / "maps");
    std::ofstream(dir / "secret.txt") << "not the game's";
    std::ofstream(root / "maps/ten.json") << "0123456789";
  }
  void TearDown() override { fs::remove_all(dir); }

  // Gives the error's text, or "read" when the file was accepted, so one comparison covers both
  // outcomes; an exception of another type passes through and fails the test.
  std::string Refusal(const fs::path& path, std::uintmax_t maxBytes = kMaxContentFileBytes) {
    try {
      (void)ReadContentFile(path, "", maxBytes);
    } catch (const ContentError& e) {
      return e.what();
    }
    return "read";
  }

  // Must stay declared before root, whose initialiser uses it.
  fs::path dir = testsupport::TempPath("pw_content_file");
  fs::path root = dir / "content";
};

// A device would be read for ever and a pipe would wait for a writer: neither is content.
TEST_F(ContentFileTest, OnlyRegularFilesOfBoundedSizeAreRead) {
  ASSERT_EQ(::mkfifo((root / "maps/pipe.json").c_str(), 0600), 0);
  // The file holds 10 bytes: a limit of 10 lets it through and 9 does not, so the limit itself is
  // still allowed.
  EXPECT_EQ(ReadContentFile(root / "maps/ten.json", "", 10), "0123456789");
  EXPECT_EQ(Refusal(root / "maps/ten.json", 9),
            std::string("[") + (root / "maps/ten.json").string() +
                "] is larger than the 9 bytes a content file may be");
  EXPECT_EQ(Refusal(root / "maps/pipe.json"),
            std::string("[") + (root / "maps/pipe.json").string() + "] is not a regular file");
  EXPECT_EQ(Refusal("/dev/zero"), "[/dev/zero] is not a regular file");
  EXPECT_EQ(Refusal(root / "maps"),
            std::string("[") + (root / "maps").string() + "] is not a regular file");
  EXPECT_NE(Refusal(root / "maps/none.json").find("cannot be read: No such file"),
            std::string::npos);
}

TEST_F(ContentFileTest, NamedPathsStayInsideTheContentFolder) {
  fs::create_symlink(dir / "secret.txt", root / "maps/link.png");
  fs::create_symlink(root / "maps/ten.json", root / "maps/inner.json");
  const fs::path maps = root / "maps";
  EXPECT_EQ(ResolveContentPath(root, maps, "../sprites/./a.png", "m.tmj", "image"),
            root / "sprites/a.png");
  EXPECT_EQ(ResolveContentPath(root, maps, "inner.json", "m.tmj", "image"), maps / "inner.json")
      << "a link that stays inside is followed";
  EXPECT_EQ(ResolveContentPath(root, maps, "missing.png", "m.tmj", "image"), maps / "missing.png")
      << "whoever opens it says that it is missing";
  const struct {
    std::string named, says;
  } refused[] = {
      {"", "names no file"},
      {"/etc/passwd", "\"/etc/passwd\" is an absolute path; name a file inside the content folder"},
      {"../../secret.txt", "\"../../secret.txt\" leads out of the content folder"},
      {"a/../../../secret.txt", "\"a/../../../secret.txt\" leads out of the content folder"},
      {"link.png", "\"link.png\" leads out of the content folder (by a link)"},
      {".", "\".\" is not a regular file"},
  };
  // Names start from content/maps: the three ".." of "a/../../../secret.txt" climb out of a, maps
  // and content, landing on the file outside although the name begins by going down.
  for (const auto& c : refused) {
    try {
      (void)ResolveContentPath(root, maps, c.named, "m.tmj", "tiles[id=0].image");
      ADD_FAILURE() << c.named << " was let through";
    } catch (const ContentError& e) {
      EXPECT_EQ(std::string(e.what()), "[m.tmj] tiles[id=0].image: " + c.says) << c.named;
    }
  }
}

}  // namespace
}  // namespace engine
