/*
 * Checks an address by its prefix and characters, then records it and, unless running headless,
 * hands it to SDL.
 */
#include "engine/services/browser.h"

#include <SDL.h>

#include <algorithm>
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
  // Recorded before the launch, so a failed one is listed too.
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

}  // namespace engine::services
