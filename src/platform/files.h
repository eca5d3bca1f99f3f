// File access the portable core needs; one implementation per platform (files_win32.cpp,
// files_posix.cpp).
#pragma once
#include <functional>
#include <string>

enum class FileReadResult { Read, Missing, Unreadable };

// Files are read this many bytes at a time, through a buffer on the stack.
constexpr size_t readChunkBytes = 8192;

// Reads at most the first `maxBytes` bytes of the file, however long it is, so a huge file
// never costs more memory than that: a caller that gets `maxBytes` bytes knows no more of
// the file than that it may go on. An allocation that fails throws std::bad_alloc.
FileReadResult readFileUpTo(const std::wstring& path, size_t maxBytes, std::string& bytes);

// Whether the file can be opened for reading (a directory cannot).
bool fileIsReadable(const std::wstring& path);

// Writes the bytes beside the file and then puts them in its place in one step, so an
// interrupted or failed write leaves the previous file whole.
bool replaceFileContents(const std::wstring& path, const std::string& bytes);

// Gives the file a new name in the same folder, replacing a file of that name.
bool renameFileReplacing(const std::wstring& from, const std::wstring& to);

// Calls `visit` with the name of each entry of a directory (given with its trailing
// separator), in the order the system lists them, until it returns true. Returns false
// when the directory cannot be listed.
using EntryVisitor = std::function<bool(const std::wstring& name)>;
bool visitDirectory(const std::wstring& directory, const EntryVisitor& visit);
