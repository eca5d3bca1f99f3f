// File access the portable core needs; one implementation per platform.
#pragma once
#include <functional>
#include <string>

enum class FileReadResult { Read, Missing, Unreadable };

// Reads the whole file as bytes.
FileReadResult readWholeFile(const std::wstring& path, std::string& bytes);

// Whether the file can be opened for reading (a directory cannot).
bool fileIsReadable(const std::wstring& path);

// Writes the bytes beside the file and then puts them in its place in one step, so an
// interrupted or failed write leaves the previous file whole.
bool replaceFileContents(const std::wstring& path, const std::string& bytes);

// Calls `visit` with the name of each entry of a directory (given with its trailing
// separator), in the order the system lists them, until it returns true. Returns false
// when the directory cannot be listed.
using EntryVisitor = std::function<bool(const std::wstring& name)>;
bool visitDirectory(const std::wstring& directory, const EntryVisitor& visit);
