#pragma once
// The local analytics service: every event becomes one JSON line,
// {"t": seconds since start, "event": name, "params": {...}}, appended to a file in the data
// folder, and a line of the debug log. The file is opened without following a symbolic link, so
// no line lands outside the folder.

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

namespace engine::services {

struct AnalyticsParameter {
  std::string name;
  std::variant<std::string, std::int64_t, double> value;
};

class AnalyticsSink {
 public:
  /// Appends to `file` (created on the first event). An empty path keeps events in the log only.
  explicit AnalyticsSink(std::filesystem::path file);
  ~AnalyticsSink();
  AnalyticsSink(const AnalyticsSink&) = delete;
  AnalyticsSink& operator=(const AnalyticsSink&) = delete;

  void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters = {});

  /// Every event sent so far, as its JSON line (tests and the report).
  [[nodiscard]] std::vector<std::string> events() const;
  /// Events that could not be written to the file (the first one is warned about).
  [[nodiscard]] int writeErrors() const;

 private:
  std::filesystem::path file_;
  mutable std::mutex mutex_;
  int fd_ = -1;
  bool failed_ = false;  // the file could not be opened: said once, and not tried again
  int writeErrors_ = 0;
  std::vector<std::string> sent_;
};

}  // namespace engine::services
