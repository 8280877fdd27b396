// The one main of every test program. It seals the tests off from the machine before any test
// runs: the data folder, the window and the sound all point at stand-ins of the test's own, so a
// player's save, preferences or sound server never reach a test, however ctest or a shell starts
// the program.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace {

class SealedEnvironment : public ::testing::Environment {
 public:
  explicit SealedEnvironment(std::filesystem::path home) : home_(std::move(home)) {}
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
  }

 private:
  std::filesystem::path home_;
};

}  // namespace

int main(int argc, char** argv) {
  std::string home = (std::filesystem::temp_directory_path() / "pw-test-home.XXXXXX").string();
  if (::mkdtemp(home.data()) == nullptr) {
    perror("cannot make the tests' data home");
    return 1;
  }
  // Anything that builds the game without choosing a data folder lands in this empty one.
  ::setenv("XDG_DATA_HOME", home.c_str(), 1);
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new SealedEnvironment(home));
  return RUN_ALL_TESTS();
}
