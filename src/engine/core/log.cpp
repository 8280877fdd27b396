/*
 * Passes each line first to the open captures and then to a single spdlog logger. Write shortens
 * long lines and hands them to WriteWhole, where both outputs are fed. Captures enter and leave a
 * shared list of bare pointers in their constructor and destructor; that list has no lock.
 */
#include "engine/core/log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <memory>

namespace engine::log {
namespace {

// The return after the switch serves values outside the enumerators, which an enum can hold
// through a cast.
spdlog::level::level_enum ToSpd(Level level) {
  switch (level) {
    case Level::kDebug:
      return spdlog::level::debug;
    case Level::kInfo:
      return spdlog::level::info;
    case Level::kWarn:
      return spdlog::level::warn;
    case Level::kError:
      return spdlog::level::err;
    case Level::kOff:
      return spdlog::level::off;
  }
  return spdlog::level::info;
}

spdlog::logger& Console() {
  // Errors go to stderr as well as everything else: one sink, so the order of lines is kept.
  static std::shared_ptr<spdlog::logger> logger = [] {
    auto sink = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    auto l = std::make_shared<spdlog::logger>("packwarden", sink);
    l->set_pattern("%^[%l]%$ %v");
    l->set_level(spdlog::level::info);
    return l;
  }();
  return *logger;
}

// Built on first use, so a capture or a log call during static initialisation finds it ready.
std::vector<Capture*>& Captures() {
  static std::vector<Capture*> captures;
  return captures;
}

}  // namespace

std::optional<Level> ParseLevel(std::string_view text) {
  if (text == "debug") return Level::kDebug;
  if (text == "info") return Level::kInfo;
  if (text == "warn") return Level::kWarn;
  if (text == "error") return Level::kError;
  if (text == "off") return Level::kOff;
  return std::nullopt;
}

void SetConsoleLevel(Level level) {
  Console().set_level(ToSpd(level));
}

void WriteWhole(Level level, std::string_view line) {
  if (level == Level::kOff) return;
  // Captures come before the console's level filter, so a debug line is recorded even when the
  // console shows only errors.
  for (Capture* c : Captures())
    c->lines_.push_back({level, std::string(line)});
  // The line goes in as an argument, not as the format, so braces in it are printed as they are.
  Console().log(ToSpd(level), "{}", line);
}

void Write(Level level, std::string_view line) {
  if (line.size() <= kMaxLine) return WriteWhole(level, line);
  // line[cut] is the first byte left out. If a three-byte character fills bytes 399 to 401, cut
  // steps back from 400 to 399, and a line of 500 bytes reports 101 more.
  std::size_t cut = kMaxLine;
  while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
    --cut;  // not inside a UTF-8 character
  WriteWhole(level, std::string(line.substr(0, cut)) + "... (" + std::to_string(line.size() - cut) +
                        " more bytes)");
}

Capture::Capture() {
  Captures().push_back(this);
}

Capture::~Capture() {
  // Removed by address, so captures may end in any order.
  std::erase(Captures(), this);
}

std::vector<std::string> Capture::Texts(Level level) const {
  std::vector<std::string> out;
  for (const Line& l : lines_)
    if (l.level == level) out.push_back(l.text);
  return out;
}

// Matches a whole line exactly, at any level; part of a line is not enough.
bool Capture::Contains(std::string_view text) const {
  return std::any_of(lines_.begin(), lines_.end(), [&](const Line& l) { return l.text == text; });
}

}  // namespace engine::log
