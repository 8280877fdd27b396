#pragma once
// The local analytics service: every event becomes one JSON line,
// {"t": seconds since start, "event": name, "params": {...}}, appended to a file in the data
// folder, and a line of the debug log.

#include <cstdint>
#include <filesystem>
#include <fstream>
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

  void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters = {});

  /// Every event sent so far, as its JSON line (tests and the report).
  [[nodiscard]] std::vector<std::string> events() const;

 private:
  std::filesystem::path file_;
  mutable std::mutex mutex_;
  std::ofstream out_;
  bool failed_ = false;  // the file could not be opened: said once
  std::vector<std::string> sent_;
};

}  // namespace engine::services
