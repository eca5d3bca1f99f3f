// The defaults table (settings_defaults.cpp): what the store holds before the file is read,
// and so what a file written from the defaults alone holds.
#pragma once
#include <cstddef>

struct SettingDefault {
  const wchar_t* key;
  const wchar_t* value;
};

// Every setting the program reads, with its built-in value, in insertion order.
extern const SettingDefault settingDefaults[];
extern const size_t settingDefaultCount;
