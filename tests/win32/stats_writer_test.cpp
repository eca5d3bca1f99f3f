// The press counts' writer on Windows: its own thread writes the counts of the real input
// state into a real file while they change, replacing the old file whole, and stops at once.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/press_counts_stats.h"
#include "config/stats_file.h"
#include "input/input_state.h"
#include "input/press_counts.h"
#include "platform/files.h"
#include "platform/input_lock.h"

namespace {

std::string fileText(const std::wstring& path) {
  std::string bytes;
  return readFileUpTo(path, maxStatsFileBytes, bytes) == FileReadResult::Read ? bytes : std::string("(none)");
}

}  // namespace

TEST(StatsWriterOnWindows, TheWriterThreadWritesTheCountsAndTheStopDoesNotWait) {
  wchar_t temp[MAX_PATH];
  ASSERT_NE(GetTempPathW(MAX_PATH, temp), 0u);
  const std::wstring folder = std::wstring(temp) + L"Keyvista stats \u00dc " + std::to_wstring(GetCurrentProcessId());
  // A run that was cut short may have left the folder.
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  const std::wstring path = folder + L"\\" + statsFileName;
  DeleteFileW((path + L".new").c_str());
  ASSERT_TRUE(saveStatsFile(path, StatsCounts{7, 2, {{65, 7}}}));

  // Counting takes the input lock, which the program makes before the counts' step.
  ASSERT_TRUE(initInputLock());
  auto counts = std::make_unique<PressCounts>();
  StatsWriter writer;
  ASSERT_EQ(openStatsWriter(writer, path, pressCountsSource(*counts)), StatsLoad::Read);
  EXPECT_EQ(counts->total, 7u);
  writer.intervalMs = 30;
  startStatsWriter(writer);
  countPress(*counts, 66, static_cast<int32_t>(GetTickCount()));
  const DWORD start = GetTickCount();
  std::string text;
  while (GetTickCount() - start < 5000 && (text = fileText(path)) != "total 8\r\npeak 2\r\nkey 65 7\r\nkey 66 1\r\n")
    Sleep(10);
  EXPECT_EQ(text, "total 8\r\npeak 2\r\nkey 65 7\r\nkey 66 1\r\n");
  // Nothing is left beside it.
  EXPECT_EQ(GetFileAttributesW((path + L".new").c_str()), INVALID_FILE_ATTRIBUTES);

  writer.intervalMs = 60 * 60 * 1000;
  stopStatsWriter(writer);
  startStatsWriter(writer);
  const DWORD stopping = GetTickCount();
  stopStatsWriter(writer);
  EXPECT_LT(GetTickCount() - stopping, 2000u);

  deleteInputLock();
  DeleteFileW(path.c_str());
  RemoveDirectoryW(folder.c_str());
}
