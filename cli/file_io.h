// quorbel-hex's files: standard input and output, a named input file, and
// the text of an errno value.  Unbuffered: every block goes to the system
// in one call, so a failed write is seen where it happens.
//
// Linux: read(2) and write(2) on file descriptors.  SIGPIPE keeps the
// disposition the program was started with, as cat's does: by default a
// reader that goes away ends the program quietly; where it was ignored, the
// write fails with EPIPE and is reported.
// Windows: the C runtime's _wopen, _read and _write in binary mode (no
// translation of line ends), file names and arguments in UTF-16.
#pragma once

#include <memory>
#include <string>

#include "cli/hex_stream.h"

namespace quorbel::cli {

// Standard input and output in binary mode.  Called once, first.  A
// standard descriptor that was closed when the program started is opened
// on the null device, so that no file the program opens takes its number
// (and is read as standard input, or written as its output); the stream
// then fails as the closed descriptor would: reading it, or writing to it,
// is EBADF.  On Windows, a standard stream the program was started without
// fails so too; its number needs no filling, as the C runtime keeps it.
void PrepareStandardStreams();

class FileOutput;

class FileInput : public ByteInput {
 public:
  explicit FileInput(int fd, bool closed = false) : fd_(fd), closed_(closed) {}
  ~FileInput() override;
  FileInput(const FileInput&) = delete;
  FileInput& operator=(const FileInput&) = delete;
  std::size_t Read(char* buffer, std::size_t size, int* error) override;

  // Whether this input is the regular file that `output` writes to, so
  // that reading it would read back what the program writes ("quorbel-hex
  // f >> f" would grow f without end).  Pipes and terminals are never the
  // same file.
  bool IsSameFileAs(const FileOutput& output) const;

 private:
  int fd_;
  bool closed_;  // standard input, closed when the program started
};

class FileOutput : public ByteOutput {
 public:
  explicit FileOutput(int fd) : fd_(fd) {}
  int Write(const char* data, std::size_t size) override;
  // Whether it is a pipe (a FIFO).
  bool IsPipe() const;

 private:
  friend class FileInput;
  friend void PrepareStandardStreams();
  int fd_;
  bool closed_ = false;
};

// Standard input, kept open when the FileInput ends.
std::unique_ptr<FileInput> StandardInput();
// The file `utf8_name` for reading, or null with `*error` set.
std::unique_ptr<FileInput> OpenInput(const std::string& utf8_name, int* error);

FileOutput& StandardOutput();
FileOutput& StandardError();

// strerror's text for `error`.  ENOSPC -> "No space left on device".
std::string ErrorText(int error);

#ifdef _WIN32
// An argument of wmain as UTF-8, so that any file name reaches _wopen
// intact; a lone surrogate becomes U+FFFD.  L"中" -> "\xE4\xB8\xAD".
std::string Utf8FromWide(const wchar_t* wide);
#endif

}  // namespace quorbel::cli
