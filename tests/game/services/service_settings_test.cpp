/*
 * Writes settings files with accepted and refused privacy addresses, loads each one, and compares
 * either the returned address or the full error text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/content_error.h"
#include "game/services/ad_keys.h"
#include "support/temp_path.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// The privacy button may be pressed at any time: an address it would refuse to open stops
// start-up instead, naming the key.
TEST(ServiceSettings, ThePrivacyAddressIsAWebAddressOrAContentError) {
  const fs::path folder = testsupport::TempPath("pw_service_settings");
  fs::create_directories(folder);
  // Each call overwrites the same settings.json, and the stream closes before the load, so the
  // latest address is the one read.
  const auto load = [&](const std::string& url) {
    std::ofstream(folder / "settings.json") << R"({"privacy_policy_url": ")" << url << R"("})";
    return LoadServiceSettings(folder).privacyPolicyUrl;
  };
  EXPECT_EQ(load("https://packwarden.example/privacy.txt"),
            "https://packwarden.example/privacy.txt");
  EXPECT_EQ(load("http://packwarden.example/p"), "http://packwarden.example/p");
  // The bare https scheme has no host, the empty value is refused rather than taken as no policy,
  // and the last address has a space in its host.
  for (const std::string url : {"javascript:alert(1)", "file:///etc/passwd", "https://",
                                "ftp://packwarden.example/p", "", "https://a b"}) {
    try {
      (void)load(url);
      ADD_FAILURE() << url << " passed";
    } catch (const engine::ContentError& e) {
      EXPECT_EQ(std::string(e.what()),
                "[" + (folder / "settings.json").string() + "] privacy_policy_url: \"" + url +
                    "\" is not a web address (http:// or https:// and a host)");
    }
  }
  fs::remove_all(folder);
}

}  // namespace
}  // namespace game
