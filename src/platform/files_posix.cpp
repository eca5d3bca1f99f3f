// The file access of files.h for the native build: paths are wide strings holding
// UTF-8-encodable text, handed to POSIX as UTF-8.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/text_encoding.h"

namespace {

std::string narrow(const std::wstring& path) { return wideToUtf8(path); }

bool isDirectory(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

FileReadResult readFileUpTo(const std::wstring& path, size_t maxBytes, std::string& bytes) {
  std::string name = narrow(path);
  if (isDirectory(name)) return FileReadResult::Unreadable;
  FILE* file = std::fopen(name.c_str(), "rb");
  if (!file) return errno == ENOENT ? FileReadResult::Missing : FileReadResult::Unreadable;
  bytes.clear();
  char buffer[readChunkBytes];
  bool failed = false;
  try {
    while (bytes.size() < maxBytes) {
      size_t n = std::fread(buffer, 1, std::min(sizeof buffer, maxBytes - bytes.size()), file);
      if (n == 0) break;
      bytes.append(buffer, n);
    }
    failed = std::ferror(file) != 0;
  } catch (...) {
    std::fclose(file);
    throw;
  }
  std::fclose(file);
  return failed ? FileReadResult::Unreadable : FileReadResult::Read;
}

bool fileIsReadable(const std::wstring& path) {
  std::string name = narrow(path);
  if (isDirectory(name)) return false;
  FILE* file = std::fopen(name.c_str(), "rb");
  if (!file) return false;
  std::fclose(file);
  return true;
}

bool replaceFileContents(const std::wstring& path, const std::string& bytes) {
  std::string name = narrow(path);
  std::string temporary = name + ".new";
  int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  size_t written = 0;
  while (written < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  bool ok = written == bytes.size() && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  if (ok && std::rename(temporary.c_str(), name.c_str()) == 0) return true;
  std::remove(temporary.c_str());
  return false;
}

bool renameFileReplacing(const std::wstring& from, const std::wstring& to) {
  return std::rename(narrow(from).c_str(), narrow(to).c_str()) == 0;
}

bool visitDirectory(const std::wstring& directory, const EntryVisitor& visit) {
  DIR* dir = opendir(narrow(directory.empty() ? L"." : directory).c_str());
  if (!dir) return false;
  while (dirent* entry = readdir(dir))
    if (visit(utf8ToWide(entry->d_name))) break;
  closedir(dir);
  return true;
}
