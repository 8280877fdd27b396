#include "engine/services/analytics_sink.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine::services {

AnalyticsSink::AnalyticsSink(std::filesystem::path file) : file_(std::move(file)) {}

AnalyticsSink::~AnalyticsSink() {
  if (fd_ >= 0) ::close(fd_);
}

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
  if (file_.empty()) return;
  if (failed_) {  // the file could not be opened: every event missing from it is counted
    ++writeErrors_;
    return;
  }
  auto failed = [&](const char* what, int err) {
    if (writeErrors_++ == 0)
      log::Warn("analytics: cannot {} {}: {}; events go to the log only", what, file_.string(),
                err == ELOOP ? "it is a symbolic link, which the game does not follow"
                             : std::strerror(err));
  };
  if (fd_ < 0) {
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    fd_ = ::open(file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd_ < 0) {
      failed_ = true;
      return failed("open", errno);
    }
  }
  // One whole line per write, straight to the file: a crash loses at most the line being
  // written.
  const std::string lineText = text + '\n';
  std::size_t done = 0;
  while (done < lineText.size()) {
    const ssize_t n = ::write(fd_, lineText.data() + done, lineText.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return failed("write", n < 0 ? errno : EIO);
    done += static_cast<std::size_t>(n);
  }
}

std::vector<std::string> AnalyticsSink::events() const {
  std::lock_guard lock(mutex_);
  return sent_;
}

int AnalyticsSink::writeErrors() const {
  std::lock_guard lock(mutex_);
  return writeErrors_;
}

}  // namespace engine::services
