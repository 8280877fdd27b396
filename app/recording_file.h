#pragma once
// The file that --record writes, a line per input event. It is made when the run starts, so a
// wrong path stops the run at once, but what it held is cut only once the game has read its save:
// a recording must never cost the progress it would have been read from.

#include <filesystem>
#include <string>
#include <string_view>

namespace app {

class RecordingFile {
 public:
  /// Opens or creates `path` for writing, leaving its content as it is for now. Throws
  /// std::runtime_error naming the path when it cannot be opened.
  explicit RecordingFile(std::filesystem::path path);
  /// Begins the file where Begin() was not called.
  ~RecordingFile();
  RecordingFile(const RecordingFile&) = delete;
  RecordingFile& operator=(const RecordingFile&) = delete;

  /// One line (without its newline). Until Begin() the lines wait in memory; then each goes to
  /// the file at once, so a crash loses at most the line being written.
  void Write(std::string_view line);
  /// Empties the file and writes the lines held so far. Later calls do nothing.
  void Begin();
  /// Writes that failed (the first one is warned about).
  [[nodiscard]] int errors() const { return errors_; }

 private:
  void Put(std::string_view text);

  std::filesystem::path path_;
  int fd_ = -1;
  bool begun_ = false;
  std::string held_;
  int errors_ = 0;
};

}  // namespace app
