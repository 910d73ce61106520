#include "cli/file_io.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quorbel::cli {
namespace {

constexpr int kStandardInput = 0;
constexpr int kStandardOutput = 1;
constexpr int kStandardError = 2;

#ifdef _WIN32
// _read and _write take an unsigned count; blocks are far smaller, but a
// caller may ask for more.
constexpr std::size_t kLargestCall = 1u << 30;

// The cap also keeps the int result from turning negative on a large transfer; a bigger request
// just comes back short.
int ReadSome(int fd, char* buffer, std::size_t size) {
  return _read(fd, buffer, static_cast<unsigned>(size < kLargestCall ? size : kLargestCall));
}
int WriteSome(int fd, const char* data, std::size_t size) {
  return _write(fd, data, static_cast<unsigned>(size < kLargestCall ? size : kLargestCall));
}

// A UTF-8 file name as the UTF-16 that _wopen takes.  The name came from
// the command line as UTF-16 (wmain), so it is valid UTF-8.
std::wstring Wide(const std::string& utf8) {
  std::wstring wide;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    const int size = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    // The lead byte's payload bits, then six from each trail byte: E4 B8 AD gives 4, 0x138,
    // 0x4E2D.
    char32_t ch = size == 1 ? b : size == 2 ? b & 0x1F : size == 3 ? b & 0x0F : b & 0x07;
    for (int k = 1; k < size && i + k < utf8.size(); ++k) ch = ch << 6 | (utf8[i + k] & 0x3F);
    i += static_cast<std::size_t>(size);
    // Beyond 16 bits a surrogate pair is needed: U+1F600 leaves 0xF600, which splits into D83D and
    // DE00.
    if (ch >= 0x10000) {
      wide += static_cast<wchar_t>(0xD800 + ((ch - 0x10000) >> 10));
      wide += static_cast<wchar_t>(0xDC00 + ((ch - 0x10000) & 0x3FF));
    } else {
      wide += static_cast<wchar_t>(ch);
    }
  }
  return wide;
}

// Without _O_BINARY the runtime would turn CR LF into LF and take a Ctrl-Z as the end of the file.
int OpenForReading(const std::string& utf8_name) { return _wopen(Wide(utf8_name).c_str(), _O_RDONLY | _O_BINARY); }
int CloseFile(int fd) { return _close(fd); }

// The file's number on its volume, asked of the kernel directly: a
// standard handle that a parent opened for appending may lack the right to
// read attributes that GetFileInformationByHandle needs (Wine's do), while
// this class of question needs no right at all.
bool FileIndex(HANDLE handle, std::uint64_t* index) {
  struct InternalInformation {
    LARGE_INTEGER index_number;
  } info{};
  struct IoStatus {
    union {
      LONG status;
      void* pointer;
    };
    ULONG_PTR information;
  } io{};
  using QueryFile = LONG(WINAPI*)(HANDLE, IoStatus*, void*, ULONG, int);
  constexpr int kFileInternalInformation = 6;
  // Looked up by name at run time, once, so nothing has to link against ntdll's import library.
  static const auto query = reinterpret_cast<QueryFile>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationFile")));
  // Any status but zero counts as failure and leaves `*index` unset, so callers must test the
  // result first.
  if (query == nullptr || query(handle, &io, &info, sizeof info, kFileInternalInformation) != 0) return false;
  *index = static_cast<std::uint64_t>(info.index_number.QuadPart);
  return true;
}

bool SameRegularFile(int a, int b) {
  HANDLE handles[2];
  const int fds[2] = {a, b};
  for (int i = 0; i < 2; ++i) {
    handles[i] = reinterpret_cast<HANDLE>(_get_osfhandle(fds[i]));
    // Pipes and consoles drop out here, before any question about file numbers.
    if (handles[i] == INVALID_HANDLE_VALUE || GetFileType(handles[i]) != FILE_TYPE_DISK) return false;
  }
  BY_HANDLE_FILE_INFORMATION info[2];
  if (GetFileInformationByHandle(handles[0], &info[0]) && GetFileInformationByHandle(handles[1], &info[1])) {
    return info[0].dwVolumeSerialNumber == info[1].dwVolumeSerialNumber &&
           info[0].nFileIndexHigh == info[1].nFileIndexHigh && info[0].nFileIndexLow == info[1].nFileIndexLow;
  }
  // Without the volume's number, the file's number alone.
  std::uint64_t index[2];
  return FileIndex(handles[0], &index[0]) && FileIndex(handles[1], &index[1]) && index[0] == index[1];
}

#else
ssize_t ReadSome(int fd, char* buffer, std::size_t size) { return read(fd, buffer, size); }
ssize_t WriteSome(int fd, const char* data, std::size_t size) { return write(fd, data, size); }
int OpenForReading(const std::string& utf8_name) { return open(utf8_name.c_str(), O_RDONLY | O_CLOEXEC); }
int CloseFile(int fd) { return close(fd); }

// Testing only `b` for a regular file is enough: equal device and inode numbers make `a` the same
// file. A failed fstat answers false.
bool SameRegularFile(int a, int b) {
  struct stat sa, sb;
  return fstat(a, &sa) == 0 && fstat(b, &sb) == 0 && S_ISREG(sb.st_mode) && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}
#endif

}  // namespace

namespace {
bool standard_input_closed = false;

#ifdef _WIN32
// Whether the program was started without a handle for standard stream
// `fd`.  The C runtime keeps the numbers 0 to 2 as its own all the same,
// marked with no handle (-1; the Universal C Runtime's -2), so no file it
// opens can take one of them and nothing is put in its place.
bool ClosedAtStart(int fd) {
  constexpr intptr_t kNoConsoleHandle = -2;
  const intptr_t handle = _get_osfhandle(fd);
  return handle == reinterpret_cast<intptr_t>(INVALID_HANDLE_VALUE) || handle == kNoConsoleHandle;
}
#else
// Whether descriptor `fd` was closed, and if so, the null device opened in
// its place (open takes the lowest free number, which is `fd`).
bool ClosedAtStart(int fd) {
  if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) return false;
  const int opened = open("/dev/null", fd == kStandardInput ? O_RDONLY : O_WRONLY);
  if (opened >= 0 && opened != fd) CloseFile(opened);
  return true;
}
#endif
}  // namespace

void PrepareStandardStreams() {
  // In order: each takes the lowest free number, its own.
  standard_input_closed = ClosedAtStart(kStandardInput);
  StandardOutput().closed_ = ClosedAtStart(kStandardOutput);
  StandardError().closed_ = ClosedAtStart(kStandardError);
#ifdef _WIN32
  _setmode(kStandardInput, _O_BINARY);
  _setmode(kStandardOutput, _O_BINARY);
  _setmode(kStandardError, _O_BINARY);
#endif
}

// Descriptor 0 stays open, so an input list that names "-" twice can build a second FileInput on
// it.
FileInput::~FileInput() {
  if (fd_ != kStandardInput) CloseFile(fd_);
}

std::size_t FileInput::Read(char* buffer, std::size_t size, int* error) {
  if (closed_) {
    *error = EBADF;
    return 0;
  }
  for (;;) {
    const auto got = ReadSome(fd_, buffer, size);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) {
      *error = errno;
      return 0;
    }
  }
}

bool FileInput::IsSameFileAs(const FileOutput& output) const {
  return !closed_ && !output.closed_ && SameRegularFile(fd_, output.fd_);
}

bool FileOutput::IsPipe() const {
#ifdef _WIN32
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd_));
  return !closed_ && handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_PIPE;
#else
  struct stat st;
  return !closed_ && fstat(fd_, &st) == 0 && S_ISFIFO(st.st_mode);
#endif
}

int FileOutput::Write(const char* data, std::size_t size) {
  if (closed_) return EBADF;
  while (size > 0) {
    const auto put = WriteSome(fd_, data, size);
    if (put < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (put == 0) return EIO;  // no progress and no reason: never loop on it
    data += put;
    size -= static_cast<std::size_t>(put);
  }
  return 0;
}

std::unique_ptr<FileInput> StandardInput() {
  return std::make_unique<FileInput>(kStandardInput, standard_input_closed);
}

std::unique_ptr<FileInput> OpenInput(const std::string& utf8_name, int* error) {
  const int fd = OpenForReading(utf8_name);
  if (fd < 0) {
    *error = errno;
    return nullptr;
  }
  // From here the FileInput owns the descriptor and closes it in its destructor.
  return std::make_unique<FileInput>(fd);
}

FileOutput& StandardOutput() {
  static FileOutput output(kStandardOutput);
  return output;
}

FileOutput& StandardError() {
  static FileOutput output(kStandardError);
  return output;
}

std::string ErrorText(int error) { return std::strerror(error); }

#ifdef _WIN32
std::string Utf8FromWide(const wchar_t* wide) {
  std::string utf8;
  for (; *wide != 0; ++wide) {
    char32_t ch = static_cast<char32_t>(*wide);
    // Reading wide[1] stays within the string, since *wide is not the terminator; at worst wide[1]
    // is.
    if (ch >= 0xD800 && ch <= 0xDBFF && wide[1] >= 0xDC00 && wide[1] <= 0xDFFF) {
      // The ++ consumes the low half and the loop's own step moves past it: D83D DE00 gives
      // 0x10000 + 0xF400 + 0x200 = U+1F600.
      ch = 0x10000 + ((ch - 0xD800) << 10) + (static_cast<char32_t>(*++wide) - 0xDC00);
    } else if (ch >= 0xD800 && ch <= 0xDFFF) {
      ch = 0xFFFD;
    }
    if (ch < 0x80) {
      utf8 += static_cast<char>(ch);
    } else if (ch < 0x800) {
      // Shifts bind tighter than & and |, so U+00E9 gives 0xC0 | 3 and 0x80 | 0x29, the bytes C3
      // A9.
      utf8 += {static_cast<char>(0xC0 | ch >> 6), static_cast<char>(0x80 | (ch & 0x3F))};
    } else if (ch < 0x10000) {
      utf8 += {static_cast<char>(0xE0 | ch >> 12), static_cast<char>(0x80 | (ch >> 6 & 0x3F)),
               static_cast<char>(0x80 | (ch & 0x3F))};
    } else {
      utf8 += {static_cast<char>(0xF0 | ch >> 18), static_cast<char>(0x80 | (ch >> 12 & 0x3F)),
               static_cast<char>(0x80 | (ch >> 6 & 0x3F)), static_cast<char>(0x80 | (ch & 0x3F))};
    }
  }
  return utf8;
}
#endif

}  // namespace quorbel::cli
