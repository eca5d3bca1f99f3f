// The stats file: what it holds, what it accepts and refuses, and its writer thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <mutex>
#include <thread>

#include "config/stats_file.h"
#include "platform/files.h"
#include "temp_dir.h"

namespace {

StatsCounts sampleCounts() {
  StatsCounts counts;
  counts.total = 1234;
  counts.peak = 17;
  counts.keys = {{65, 600}, {68, 34}, {1025, 1}, {1026, 599}};
  return counts;
}

bool exists(const TempDir& dir, const std::string& name) {
  std::string bytes;
  return readFileUpTo(dir.wide() + std::wstring(name.begin(), name.end()), 16, bytes) == FileReadResult::Read;
}

}  // namespace

TEST(StatsFile, WritesCrLfLinesInCodeOrderAndReadsThemBack) {
  const std::string text = formatStatsFile(sampleCounts());
  EXPECT_EQ(text, "total 1234\r\npeak 17\r\nkey 65 600\r\nkey 68 34\r\nkey 1025 1\r\nkey 1026 599\r\n");
  StatsCounts back;
  ASSERT_TRUE(parseStatsFile(text, back));
  EXPECT_EQ(back, sampleCounts());

  TempDir dir;
  const std::wstring path = dir.wide() + statsFileName;
  ASSERT_TRUE(saveStatsFile(path, sampleCounts()));
  EXPECT_EQ(dir.read("Keyvista.stats"), text);
  StatsCounts loaded;
  EXPECT_EQ(loadStatsFile(path, loaded), StatsLoad::Read);
  EXPECT_EQ(loaded, sampleCounts());
}

TEST(StatsFile, AcceptsWhatAWriterOrAnEditorLeaves) {
  struct Case {
    const char* text;
    uint32_t total, peak;
    size_t keys;
  } cases[] = {
      {"", 0, 0, 0},                                      // empty: nothing counted yet
      {"total 5\r\npeak 2\r\n", 5, 2, 0},
      {"peak 2\ntotal 5\n", 5, 2, 0},                      // any order, LF alone
      {"total 5\r\npeak 2", 5, 2, 0},                      // no line end after the last line
      {"key 65 3\r\n", 0, 0, 1},                           // total and peak may be missing
      {"total 4294967295\r\n", 4294967295u, 0, 0},         // the largest count
      {"total 007\r\nkey 65 0\r\n", 7, 0, 0},              // leading zeros; a zero count is dropped
      {"key 1151 2\r\nkey 1 1\r\n", 0, 0, 2},               // the highest and the lowest code counted
  };
  for (const Case& c : cases) {
    StatsCounts counts;
    ASSERT_TRUE(parseStatsFile(c.text, counts)) << c.text;
    EXPECT_EQ(counts.total, c.total) << c.text;
    EXPECT_EQ(counts.peak, c.peak) << c.text;
    EXPECT_EQ(counts.keys.size(), c.keys) << c.text;
  }
}

TEST(StatsFile, RefusesEveryOtherLine) {
  const char* damaged[] = {
      "total 5\r\n\r\npeak 2\r\n",    // a blank line between
      "total  5\r\n",                 // two spaces
      "total 5 \r\n",                 // a trailing space
      "Total 5\r\n",                  // case matters
      "total -5\r\n", "total +5\r\n", "total 5x\r\n", "total\r\n", "total \r\n",
      "total 4294967296\r\n",          // beyond 32 bits
      "total 12345678901\r\n",
      "key 65\r\n", "key 65 3 4\r\n", "key x 3\r\n", "key 0 3\r\n", "key 65536 3\r\n",
      "key 1152 3\r\n", "key 5000 7\r\n",  // codes no count is kept for: dropped, never written back
      "total 1\r\ntotal 2\r\n",        // a line twice
      "key 65 1\r\nkey 65 2\r\n",
      "total 1\rpeak 1\r\n",           // a lone CR is no line end
      "\xEF\xBB\xBFtotal 1\r\n",       // a byte-order mark
      "# counts\r\ntotal 1\r\n",
  };
  for (const char* text : damaged) {
    StatsCounts counts;
    EXPECT_FALSE(parseStatsFile(text, counts)) << text;
  }
  StatsCounts counts;
  // A NUL after the last line.
  EXPECT_FALSE(parseStatsFile(std::string("total 1\r\n\0", 10), counts));
}

TEST(StatsFile, ADamagedOrOversizedFileIsKeptAsBadAndCountingStartsAtZero) {
  const std::string big = "total 1\r\n" + std::string(maxStatsFileBytes, 'x');
  for (const std::string& text : {std::string("total 5\r\nhello\r\n"), std::string("total 5\r\nkey 5000 7\r\n"), big}) {
    TempDir dir;
    dir.write("Keyvista.stats.bad", "an older damaged file");
    dir.write("Keyvista.stats", text);
    StatsCounts counts;
    counts.total = 42;
    EXPECT_EQ(loadStatsFile(dir.wide() + statsFileName, counts), StatsLoad::Damaged);
    EXPECT_EQ(counts, StatsCounts());
    EXPECT_FALSE(exists(dir, "Keyvista.stats"));
    EXPECT_EQ(dir.read("Keyvista.stats.bad"), text);  // the older one replaced, the bytes whole
  }
}

TEST(StatsFile, TheSizeBoundNeverRefusesAFileTheParserTakes) {
  // Every code a count is kept for, each number in ten digits (leading zeros): no file the
  // parser accepts is longer. (A file past the bound is damaged, as the test above shows.)
  std::string largest = "total 0000000001\r\npeak 0000000002\r\n";
  for (int32_t code = 1; code < 1152; ++code) {
    const std::string digits = std::to_string(code);
    largest += "key " + std::string(10 - digits.size(), '0') + digits + " 0000000003\r\n";
  }
  ASSERT_EQ(largest.size(), 18u + 17u + 1151u * 27);
  EXPECT_LE(largest.size(), maxStatsFileBytes);
  TempDir dir;
  dir.write("Keyvista.stats", largest);
  StatsCounts counts;
  EXPECT_EQ(loadStatsFile(dir.wide() + statsFileName, counts), StatsLoad::Read);
  EXPECT_EQ(counts.total, 1u);
  EXPECT_EQ(counts.peak, 2u);
  ASSERT_EQ(counts.keys.size(), 1151u);
  EXPECT_EQ(counts.keys.back(), (std::pair<int32_t, uint32_t>(1151, 3)));
}

TEST(StatsFile, AMissingFileIsNoErrorAndAnUnreadableOneIsNeverWrittenOver) {
  TempDir dir;
  StatsCounts counts;
  EXPECT_EQ(loadStatsFile(dir.wide() + statsFileName, counts), StatsLoad::Missing);
  // A folder where the file should be cannot be read; it is left as it is.
  ASSERT_EQ(std::system(("mkdir '" + dir.path + "Keyvista.stats'").c_str()), 0);
  EXPECT_EQ(loadStatsFile(dir.wide() + statsFileName, counts), StatsLoad::Unreadable);
  EXPECT_FALSE(exists(dir, "Keyvista.stats.bad"));
}

namespace {

struct FakeSource {
  std::atomic<uint32_t> stamp{0};
  std::atomic<uint32_t> snapshots{0};
  StatsCounts counts;
  std::mutex guard;
  static uint32_t changeStamp(void* context) { return static_cast<FakeSource*>(context)->stamp.load(); }
  static void snapshot(void* context, StatsCounts& out) {
    auto* self = static_cast<FakeSource*>(context);
    std::lock_guard<std::mutex> lock(self->guard);
    out = self->counts;
    ++self->snapshots;
  }
  static void load(void* context, const StatsCounts& in) {
    auto* self = static_cast<FakeSource*>(context);
    std::lock_guard<std::mutex> lock(self->guard);
    self->counts = in;
    ++self->stamp;
  }
  StatsSource source() { return {this, changeStamp, snapshot, load}; }
  void count(uint32_t total) {
    std::lock_guard<std::mutex> lock(guard);
    counts.total = total;
    ++stamp;
  }
};

}  // namespace

TEST(StatsWriter, WritesOnlyWhenTheCountsChangedSinceTheFileWasReadOrWritten) {
  TempDir dir;
  dir.write("Keyvista.stats", "total 9\r\npeak 1\r\n");
  FakeSource source;
  StatsWriter writer;
  ASSERT_EQ(openStatsWriter(writer, dir.wide() + statsFileName, source.source()), StatsLoad::Read);
  EXPECT_EQ(source.counts.total, 9u);
  // Unchanged since the read: the file stays byte for byte, and nothing is copied.
  dir.write("Keyvista.stats", "total 9\r\npeak 1\r\n");
  EXPECT_TRUE(saveStatsNow(writer));
  EXPECT_EQ(source.snapshots, 0u);
  source.count(10);
  EXPECT_TRUE(saveStatsNow(writer));
  EXPECT_EQ(dir.read("Keyvista.stats"), "total 10\r\npeak 1\r\n");
  EXPECT_TRUE(saveStatsNow(writer));
  EXPECT_EQ(source.snapshots, 1u);
}

TEST(StatsWriter, TheThreadWritesEachIntervalWhileCountsChangeAndStopsAtOnce) {
  TempDir dir;
  FakeSource source;
  StatsWriter writer;
  ASSERT_EQ(openStatsWriter(writer, dir.wide() + statsFileName, source.source()), StatsLoad::Missing);
  writer.intervalMs = 20;
  startStatsWriter(writer);
  source.count(3);
  std::string text;
  for (int i = 0; i < 500 && text != "total 3\r\npeak 0\r\n"; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    text = dir.read("Keyvista.stats");
  }
  EXPECT_EQ(text, "total 3\r\npeak 0\r\n");
  const uint32_t copies = source.snapshots;
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(source.snapshots, copies);  // no change, no write
  // A long interval must not hold the stop up.
  stopStatsWriter(writer);
  writer.intervalMs = 60 * 60 * 1000;
  startStatsWriter(writer);
  const auto before = std::chrono::steady_clock::now();
  stopStatsWriter(writer);
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
  stopStatsWriter(writer);  // twice is harmless
}

namespace {

std::atomic<int64_t> fakeClockMs{0};
int64_t readFakeClock() { return fakeClockMs.load(); }

}  // namespace

// The counts change all the time; on its own clock the writer writes them once a minute,
// 60 000 ms after it started and 60 000 ms after each write, and never in between.
TEST(StatsWriter, WritesAtMostOnceAMinuteOnItsClock) {
  TempDir dir;
  FakeSource source;
  StatsWriter writer;
  const int64_t start = 7'000'000;
  fakeClockMs = start;
  writer.clockMs = readFakeClock;
  ASSERT_EQ(openStatsWriter(writer, dir.wide() + statsFileName, source.source()), StatsLoad::Missing);
  startStatsWriter(writer);
  struct Step {
    int64_t afterStartMs;
    bool written;
  } steps[] = {{1, false},      {30'000, false},  {59'999, false}, {60'000, true},  {60'001, false},
               {90'000, false}, {119'999, false}, {120'000, true}, {150'000, false}, {179'999, false}};
  uint32_t total = 0, writes = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.afterStartMs);
    source.count(++total);
    {
      // Moved under the writer's own lock, so the wake-up cannot slip in before it waits.
      std::lock_guard<std::mutex> lock(writer.waiting);
      fakeClockMs = start + step.afterStartMs;
    }
    writer.wake.notify_all();
    if (step.written) {
      ++writes;
      const std::string want = "total " + std::to_string(total) + "\r\npeak 0\r\n";
      std::string text;
      for (int i = 0; i < 1000 && text != want; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        text = dir.read("Keyvista.stats");
      }
      EXPECT_EQ(text, want);
      EXPECT_EQ(source.snapshots, writes);
    } else {
      // Time for a wrong write to show; a writer that keeps the minute makes none however long.
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      EXPECT_EQ(source.snapshots, writes);
    }
  }
  stopStatsWriter(writer);
}

TEST(StatsWriter, AnUnreadableFileIsNeverReplaced) {
  TempDir dir;
  ASSERT_EQ(std::system(("mkdir '" + dir.path + "Keyvista.stats'").c_str()), 0);
  FakeSource source;
  StatsWriter writer;
  ASSERT_EQ(openStatsWriter(writer, dir.wide() + statsFileName, source.source()), StatsLoad::Unreadable);
  source.count(1);
  EXPECT_FALSE(saveStatsNow(writer));
  EXPECT_EQ(source.snapshots, 0u);
}
