// A private folder for one test, removed afterwards.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

// Gives each test a folder of its own: the constructor creates it, write and read take names
// relative to it, and the destructor deletes it with everything inside.
struct TempDir {
  std::string path;
  TempDir() {
    // mkdtemp replaces the X's in place, so the pattern must be a writable array.
    char pattern[] = "/tmp/keyvista-test-XXXXXX";
    path = mkdtemp(pattern);
    path += '/';
  }
  ~TempDir() { std::system(("rm -rf '" + path + "'").c_str()); }
  std::wstring wide() const { return std::wstring(path.begin(), path.end()); }
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path + name, std::ios::binary) << bytes;
  }
  std::string read(const std::string& name) const {
    std::ifstream in(path + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};
