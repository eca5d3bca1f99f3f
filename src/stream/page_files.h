// The browser source's page files (the page, its script, the shared painter and the
// program's engine), embedded in the program when it is built (tools/embed_files.py): no
// request is ever answered from the file system.
#pragma once
#include <cstddef>

struct EmbeddedPageFile {
  const char* name;  // under the secret path; empty for the page itself
  const char* contentType;
  const unsigned char* bytes;
  size_t size;
};

extern const EmbeddedPageFile streamPageFiles[];
extern const size_t streamPageFileCount;
