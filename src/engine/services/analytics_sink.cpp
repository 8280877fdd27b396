#include "engine/services/analytics_sink.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine::services {

AnalyticsSink::AnalyticsSink(std::filesystem::path file) : file_(std::move(file)) {}

void AnalyticsSink::LogEvent(const std::string& name,
                             const std::vector<AnalyticsParameter>& parameters) {
  nlohmann::ordered_json params = nlohmann::ordered_json::object();
  for (const AnalyticsParameter& p : parameters)
    std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
  // Game seconds without pauses: the frame loop runs 60 frames a second in every mode.
  const double t = static_cast<double>(Time::frameCount()) * Time::kFixedStep;
  const nlohmann::ordered_json line = {{"t", t}, {"event", name}, {"params", params}};
  const std::string text = line.dump();
  log::Debug("analytics: {}", text);

  std::lock_guard lock(mutex_);
  sent_.push_back(text);
  if (file_.empty() || failed_) return;
  if (!out_.is_open()) {
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    out_.open(file_, std::ios::app);
    if (!out_) {
      failed_ = true;
      log::Warn("analytics: cannot write {}; events go to the log only", file_.string());
      return;
    }
  }
  // One whole line per write, flushed at once: a crash loses at most the line being written.
  out_ << text << '\n';
  out_.flush();
}

std::vector<std::string> AnalyticsSink::events() const {
  std::lock_guard lock(mutex_);
  return sent_;
}

}  // namespace engine::services
