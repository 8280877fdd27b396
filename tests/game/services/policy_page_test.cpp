// The privacy policy named by the content's settings: an http(s) address, or a page shipped in
// the content folder, which must lie inside it.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/content_error.h"
#include "game/services/ad_keys.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// Builds a throwaway folder for each test: content holds two real pages and a link, while
// outside.html lies beside content as the target that must stay out of reach. The destructor
// removes the whole tree.
class PolicyPage : public ::testing::Test {
 protected:
  PolicyPage() {
    // mkdtemp swaps the six X's for a unique suffix in the string's own buffer, so path has to be
    // a mutable std::string and dir is set after the call.
    std::string path = (fs::temp_directory_path() / "pw_policy.XXXXXX").string();
    if (::mkdtemp(path.data()) == nullptr) throw std::runtime_error("mkdtemp");
    dir = path;
    fs::create_directories(dir / "content" / "pages");
    std::ofstream(dir / "content" / "privacy.html") << "<p>policy</p>";
    std::ofstream(dir / "content" / "pages" / "p.html") << "<p>policy</p>";
    std::ofstream(dir / "outside.html") << "<p>not ours</p>";
    // The link lies inside content but leads out of it, so a check of the name's text alone would
    // let it pass.
    fs::create_symlink(dir / "outside.html", dir / "content" / "link.html");
  }
  ~PolicyPage() override { fs::remove_all(dir); }
  ServiceSettings Load(const std::string& policy) {
    // The unnamed stream closes at the end of this statement, so the text is written out before
    // LoadServiceSettings reads it.
    std::ofstream(dir / "content" / "settings.json")
        << R"({"privacy_policy_url": ")" << policy << R"("})";
    return LoadServiceSettings(dir / "content");
  }
  fs::path dir;
};

TEST_F(PolicyPage, AnAddressStaysAnAddressAndAFileOfTheContentIsFound) {
  const ServiceSettings web = Load("https://packwarden.example/privacy.html");
  EXPECT_EQ(web.privacyPolicyUrl, "https://packwarden.example/privacy.html");
  EXPECT_TRUE(web.privacyPolicyFile.empty());
  for (const char* name : {"privacy.html", "pages/p.html", "./privacy.html"}) {
    const ServiceSettings local = Load(name);
    EXPECT_TRUE(local.privacyPolicyUrl.empty()) << name;
    EXPECT_EQ(local.privacyPolicyFile.filename(), fs::path(name).filename()) << name;
    EXPECT_TRUE(fs::is_regular_file(local.privacyPolicyFile)) << name;
  }
}

TEST_F(PolicyPage, NothingOutsideTheContentFolderNorAnotherSchemeIsAccepted) {
  const std::string outside = (dir / "outside.html").string();
  // The names cover a climb out with .., an absolute path, two other schemes, the link, a missing
  // file and a folder, which exists but is no regular file.
  for (const std::string& name :
       {std::string("../outside.html"), outside, std::string("file://") + outside,
        std::string("javascript:alert(1)"), std::string("link.html"), std::string("missing.html"),
        std::string("pages")}) {
    try {
      Load(name);
      ADD_FAILURE() << name << " was accepted";
    } catch (const engine::ContentError& e) {
      EXPECT_NE(std::string(e.what()).find("privacy_policy_url"), std::string::npos) << e.what();
    }
  }
}

TEST_F(PolicyPage, TheShippedSettingsNameTheShippedPage) {
  const ServiceSettings shipped = LoadServiceSettings(PACKWARDEN_CONTENT);
  EXPECT_EQ(shipped.privacyPolicyFile.filename(), "privacy.html");
  EXPECT_TRUE(fs::is_regular_file(shipped.privacyPolicyFile));
}

}  // namespace
}  // namespace game
