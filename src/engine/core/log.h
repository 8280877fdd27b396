#pragma once
// The game's two diagnostic channels: the debug log and the error log. Lines go to the console
// (filtered by the chosen level) and to any capture that tests hold open.

#include <fmt/format.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::log {

enum class Level { kDebug, kInfo, kWarn, kError, kOff };

/// Parses "debug", "info", "warn", "error" or "off"; nothing for any other text.
std::optional<Level> ParseLevel(std::string_view text);

/// Sets the lowest level that reaches the console (default: info).
void SetConsoleLevel(Level level);

/// Writes one line. A line longer than kMaxLine is cut there and says how much was left out,
/// so that a message quoting a broken file stays readable.
void Write(Level level, std::string_view line);
inline constexpr std::size_t kMaxLine = 400;
/// Writes one line however long: for lines that a program reads back, which a cut would break.
void WriteWhole(Level level, std::string_view line);

inline void Debug(std::string_view line) {
  Write(Level::kDebug, line);
}
inline void Info(std::string_view line) {
  Write(Level::kInfo, line);
}
inline void Warn(std::string_view line) {
  Write(Level::kWarn, line);
}
inline void Error(std::string_view line) {
  Write(Level::kError, line);
}

template <class... Args>
void Debug(fmt::format_string<Args...> f, Args&&... args) {
  Write(Level::kDebug, fmt::format(f, std::forward<Args>(args)...));
}
template <class... Args>
void Info(fmt::format_string<Args...> f, Args&&... args) {
  Write(Level::kInfo, fmt::format(f, std::forward<Args>(args)...));
}
template <class... Args>
void Warn(fmt::format_string<Args...> f, Args&&... args) {
  Write(Level::kWarn, fmt::format(f, std::forward<Args>(args)...));
}
template <class... Args>
void Error(fmt::format_string<Args...> f, Args&&... args) {
  Write(Level::kError, fmt::format(f, std::forward<Args>(args)...));
}

struct Line {
  Level level;
  std::string text;
};

/// Records every line of every level while it lives (captures nest). Main thread only.
class Capture {
 public:
  Capture();
  ~Capture();
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;

  [[nodiscard]] const std::vector<Line>& Lines() const { return lines_; }
  /// The texts of the lines of one level, in order.
  [[nodiscard]] std::vector<std::string> Texts(Level level) const;
  [[nodiscard]] bool Contains(std::string_view text) const;
  void Clear() { lines_.clear(); }

 private:
  friend void WriteWhole(Level, std::string_view);
  std::vector<Line> lines_;
};

}  // namespace engine::log
