/*
 * Input lines go through one descriptor: Write collects them in memory until Begin cuts the file,
 * then passes each to Put, which does the writing. Once the file is open, a failed cut or write is
 * counted and logged rather than thrown, so play goes on.
 */
#include "app/recording_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "engine/core/log.h"

namespace app {

RecordingFile::RecordingFile(std::filesystem::path path) : path_(std::move(path)) {
  // Without O_TRUNC the old content survives the open. O_NOFOLLOW makes it fail when the path's
  // last part is a symbolic link.
  fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd_ < 0)
    throw std::runtime_error("cannot write the recording " + path_.string() + ": " +
                             std::strerror(errno));
}

RecordingFile::~RecordingFile() {
  Begin();
  ::close(fd_);
}

void RecordingFile::Write(std::string_view line) {
  std::string text(line);
  text += '\n';
  if (begun_)
    Put(text);
  else
    held_ += text;
}

void RecordingFile::Begin() {
  if (begun_) return;
  begun_ = true;
  // Only a plain file holds anything to cut; a pipe or a terminal just takes the lines.
  struct stat st {};
  if (::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) && ::ftruncate(fd_, 0) != 0) {
    ++errors_;
    engine::log::Warn("recording: cannot empty {}: {}", path_.string(), std::strerror(errno));
  }
  Put(held_);
  held_.clear();
  held_.shrink_to_fit();
}

void RecordingFile::Put(std::string_view text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
    // A signal came before any byte was taken, so the same bytes are tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // The rest of this text is dropped, but later lines are still tried.
      if (errors_++ == 0)
        engine::log::Warn("recording: cannot write {}: {}; the recording is incomplete",
                          path_.string(), n < 0 ? std::strerror(errno) : "nothing was written");
      return;
    }
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace app
