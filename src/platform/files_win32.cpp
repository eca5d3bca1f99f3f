// The file access of files.h on Windows: wide paths straight to the Unicode file API.
#include "platform/files.h"

#include <windows.h>

#include <algorithm>

FileReadResult readFileUpTo(const std::wstring& path, size_t maxBytes, std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    return (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) ? FileReadResult::Missing
                                                                            : FileReadResult::Unreadable;
  }
  bytes.clear();
  char buffer[readChunkBytes];
  bool ok = true;
  try {
    while (bytes.size() < maxBytes) {
      DWORD wanted = static_cast<DWORD>(std::min<size_t>(sizeof buffer, maxBytes - bytes.size()));
      DWORD n = 0;
      if (!ReadFile(file, buffer, wanted, &n, nullptr)) {
        ok = false;
        break;
      }
      if (n == 0) break;
      bytes.append(buffer, n);
    }
  } catch (...) {
    CloseHandle(file);
    throw;
  }
  CloseHandle(file);
  return ok ? FileReadResult::Read : FileReadResult::Unreadable;
}

bool fileIsReadable(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

bool replaceFileContents(const std::wstring& path, const std::string& bytes) {
  std::wstring temporary = path + L".new";
  HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
            written == bytes.size() && FlushFileBuffers(file);
  ok = CloseHandle(file) && ok;
  if (ok && MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return true;
  DeleteFileW(temporary.c_str());
  return false;
}

bool renameFileReplacing(const std::wstring& from, const std::wstring& to) {
  return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
}

bool visitDirectory(const std::wstring& directory, const EntryVisitor& visit) {
  // A 32-bit program on 64-bit Windows would otherwise be shown another directory; the
  // visitor opens the files it is given while the redirection is still off.
  PVOID redirection = nullptr;
  Wow64DisableWow64FsRedirection(&redirection);
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW((directory + L"*").c_str(), &entry);
  bool started = search != INVALID_HANDLE_VALUE;
  if (started) {
    do {
      if (visit(entry.cFileName)) break;
    } while (FindNextFileW(search, &entry));
    FindClose(search);
  }
  Wow64RevertWow64FsRedirection(redirection);
  return started;
}
