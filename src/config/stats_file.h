// The press counts that last between runs ("Keyvista.stats" beside the settings file), and
// the writer that puts them there off the main thread at most once a minute.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

struct StatsCounts {
  uint32_t total = 0;
  uint32_t peak = 0;
  // Code and presses, in ascending code order; codes pressed 0 times are left out.
  std::vector<std::pair<int32_t, uint32_t>> keys;
};

bool operator==(const StatsCounts& a, const StatsCounts& b);

constexpr const wchar_t* statsFileName = L"Keyvista.stats";
// A damaged file is kept under the file's name with this added, replacing an older one.
constexpr const wchar_t* damagedStatsSuffix = L".bad";
// The file holds a few hundred short lines at most; a larger one is no file of ours.
constexpr size_t maxStatsFileBytes = 64 * 1024;

// Lines "total N", "peak N" and "key CODE N", each ending in CR LF.
std::string formatStatsFile(const StatsCounts& counts);
// False when a line is none of those (a line twice included), a number does not fit, or a
// code is one no count is kept for (0, or countedCodeLimit and above): a line the program
// would drop instead of writing back makes the file damaged.
bool parseStatsFile(std::string_view bytes, StatsCounts& counts);

enum class StatsLoad { Missing, Read, Damaged, Unreadable };

// Reads the file at `path` into `counts` (all 0 unless Read). A damaged or too large file
// is renamed to `path` + damagedStatsSuffix and reported Damaged; one that is there but
// cannot be read is left alone and reported Unreadable.
StatsLoad loadStatsFile(const std::wstring& path, StatsCounts& counts);
// The same safe replace as the settings: the old file stays whole until the new one is.
bool saveStatsFile(const std::wstring& path, const StatsCounts& counts);

// Where the counts live: `changeStamp` moves whenever they change, `snapshot` copies them
// (both called on the writer's thread as well as on the caller of saveStatsNow), `load`
// takes what the file held (once, from openStatsWriter).
struct StatsSource {
  void* context = nullptr;
  uint32_t (*changeStamp)(void* context) = nullptr;
  void (*snapshot)(void* context, StatsCounts& counts) = nullptr;
  void (*load)(void* context, const StatsCounts& counts) = nullptr;
};

constexpr int32_t statsWriteIntervalMs = 60 * 1000;

// Milliseconds of the steady clock: what the writer measures its interval on.
int64_t steadyClockMs();

struct StatsWriter {
  std::wstring path;
  StatsSource source;
  int32_t intervalMs = statsWriteIntervalMs;
  // The clock the interval is measured on, read under `waiting`. The thread wakes when the
  // interval has passed, at a stop, and whenever `wake` is notified; it writes only once
  // the clock says the interval is over, so a wake-up early writes nothing.
  int64_t (*clockMs)() = steadyClockMs;
  // False after an Unreadable load: the user's file is never written over.
  bool mayWrite = true;
  std::mutex writing;       // one write at a time; held for the snapshot and the write
  uint32_t writtenStamp = 0;  // the source's stamp that the file holds (under `writing`)
  std::mutex waiting;
  std::condition_variable wake;
  bool stopping = false;  // under `waiting`
  std::thread thread;
};

// Reads the file as loadStatsFile does into the source and sets the writer up for it: the
// file holds what was read, so nothing is written until the counts change.
StatsLoad openStatsWriter(StatsWriter& writer, const std::wstring& path, const StatsSource& source);
// Starts the thread that writes the counts each interval while they change.
void startStatsWriter(StatsWriter& writer);
// Ends that thread without writing; safe when it was never started.
void stopStatsWriter(StatsWriter& writer);
// Writes now when the counts changed since the last write; true when the file holds them.
bool saveStatsNow(StatsWriter& writer);
