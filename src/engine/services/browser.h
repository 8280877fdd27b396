#pragma once
// Opens web addresses in the system's browser. Only http and https addresses are opened: an
// address comes from settings that a content folder can carry, and other schemes (files, custom
// handlers) could start programs. Headless runs note the address and open nothing.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine::services {

class Browser {
 public:
  explicit Browser(bool launch) : launch_(launch) {}

  /// True when the address was handed to the browser (or noted, headless).
  bool OpenUrl(std::string_view url);
  /// Opens a page that the game ships (a plain file it checked itself): on a computer the file,
  /// in the browser build the page of that name served beside the game. True when handed over
  /// (or noted, headless).
  bool OpenPage(const std::filesystem::path& page);

  [[nodiscard]] const std::vector<std::string>& opened() const { return opened_; }

 private:
  /// Notes the checked address and hands it to the system (not in a headless run).
  bool Hand(const std::string& address);

  bool launch_;
  std::vector<std::string> opened_;
};

/// An address that may be opened: http:// or https:// followed by a host, with no spaces or
/// control characters.
[[nodiscard]] bool IsWebAddress(std::string_view url);

}  // namespace engine::services
