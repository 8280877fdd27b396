#include "engine/services/browser.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/core/log.h"

namespace engine::services {

bool IsWebAddress(std::string_view url) {
  std::string_view rest;
  if (url.starts_with("https://"))
    rest = url.substr(8);
  else if (url.starts_with("http://"))
    rest = url.substr(7);
  else
    return false;
  if (rest.empty() || rest.front() == '/') return false;
  // The cast keeps bytes above 0x7f, such as UTF-8 text, from comparing as negative and being
  // refused.
  return std::none_of(url.begin(), url.end(),
                      [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == 0x7f; });
}

bool Browser::OpenUrl(std::string_view url) {
  const std::string address(url);
  if (!IsWebAddress(url)) {
    log::Error("not opening \"{}\": only http and https addresses are opened", address);
    return false;
  }
  return Hand(address);
}

bool Browser::Hand(const std::string& address) {
  opened_.push_back(address);
  if (!launch_) {
    log::Info("browser: {} (not opened in a headless run)", address);
    return true;
  }
  // SDL reports success even when nothing could open the address; there is nothing more to know.
  if (SDL_OpenURL(address.c_str()) != 0) {
    log::Error("cannot open {} in the browser: {}", address, SDL_GetError());
    return false;
  }
  return true;
}

#ifndef __EMSCRIPTEN__
namespace {

// A file:// address for an absolute path: every byte but the unreserved ones and '/' escaped.
std::string FileAddress(const std::filesystem::path& page) {
  std::string out = "file://";
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const char c : page.generic_string()) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      out += c;
    } else {
      out += '%';
      out += kHex[u >> 4];
      out += kHex[u & 15];
    }
  }
  return out;
}

}  // namespace
#endif

bool Browser::OpenPage(const std::filesystem::path& page) {
#ifdef __EMSCRIPTEN__
  // The web build serves the content's pages beside the game's own page.
  const std::string address = page.filename().string();
#else
  const std::string address = FileAddress(std::filesystem::absolute(page));
#endif
  return Hand(address);
}

}  // namespace engine::services
