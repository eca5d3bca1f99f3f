// The stats file's text, its safe read and write, and the periodic writer thread.
#include "config/stats_file.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <new>

#include "codes/input_codes.h"
#include "platform/files.h"

namespace {

// One to ten digits and nothing else, within 32 bits.
bool readCount(std::string_view text, uint32_t& value) {
  if (text.empty() || text.size() > 10) return false;
  uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<uint64_t>(c - '0');
  }
  if (v > UINT32_MAX) return false;
  value = static_cast<uint32_t>(v);
  return true;
}

bool takePrefix(std::string_view& line, std::string_view prefix) {
  if (line.substr(0, prefix.size()) != prefix) return false;
  line.remove_prefix(prefix.size());
  return true;
}

}  // namespace

bool operator==(const StatsCounts& a, const StatsCounts& b) {
  return a.total == b.total && a.peak == b.peak && a.keys == b.keys;
}

std::string formatStatsFile(const StatsCounts& counts) {
  std::string out = "total " + std::to_string(counts.total) + "\r\npeak " + std::to_string(counts.peak) + "\r\n";
  for (const auto& [code, presses] : counts.keys) {
    if (presses == 0) continue;
    out += "key " + std::to_string(code) + " " + std::to_string(presses) + "\r\n";
  }
  return out;
}

bool parseStatsFile(std::string_view bytes, StatsCounts& counts) {
  counts = StatsCounts();
  bool haveTotal = false, havePeak = false;
  std::map<int32_t, uint32_t> keys;
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t end = bytes.find('\n', pos);
    std::string_view line = bytes.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    pos = end == std::string_view::npos ? bytes.size() : end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    uint32_t value = 0;
    if (takePrefix(line, "total ")) {
      if (haveTotal || !readCount(line, value)) return false;
      counts.total = value;
      haveTotal = true;
    } else if (takePrefix(line, "peak ")) {
      if (havePeak || !readCount(line, value)) return false;
      counts.peak = value;
      havePeak = true;
    } else if (takePrefix(line, "key ")) {
      size_t space = line.find(' ');
      uint32_t code = 0;
      if (space == std::string_view::npos || !readCount(line.substr(0, space), code) ||
          !readCount(line.substr(space + 1), value) || code == 0 ||
          code >= static_cast<uint32_t>(countedCodeLimit))  // a count no run would keep
        return false;
      if (!keys.emplace(static_cast<int32_t>(code), value).second) return false;
    } else {
      return false;
    }
  }
  for (const auto& entry : keys)
    if (entry.second != 0) counts.keys.push_back(entry);
  return true;
}

StatsLoad loadStatsFile(const std::wstring& path, StatsCounts& counts) {
  counts = StatsCounts();
  std::string bytes;
  FileReadResult result = FileReadResult::Unreadable;
  try {
    result = readFileUpTo(path, maxStatsFileBytes + 1, bytes);
  } catch (const std::bad_alloc&) {
    return StatsLoad::Unreadable;
  }
  if (result == FileReadResult::Missing) return StatsLoad::Missing;
  if (result == FileReadResult::Unreadable) return StatsLoad::Unreadable;
  if (bytes.size() <= maxStatsFileBytes && parseStatsFile(bytes, counts)) return StatsLoad::Read;
  counts = StatsCounts();
  // Kept for the user to look at; counting goes on from 0 either way.
  renameFileReplacing(path, path + damagedStatsSuffix);
  return StatsLoad::Damaged;
}

bool saveStatsFile(const std::wstring& path, const StatsCounts& counts) {
  return replaceFileContents(path, formatStatsFile(counts));
}

StatsLoad openStatsWriter(StatsWriter& writer, const std::wstring& path, const StatsSource& source) {
  std::lock_guard<std::mutex> lock(writer.writing);
  writer.path = path;
  writer.source = source;
  StatsCounts counts;
  const StatsLoad load = loadStatsFile(path, counts);
  writer.mayWrite = load != StatsLoad::Unreadable;
  if (source.load) source.load(source.context, counts);
  if (source.changeStamp) writer.writtenStamp = source.changeStamp(source.context);
  return load;
}

bool saveStatsNow(StatsWriter& writer) {
  std::lock_guard<std::mutex> lock(writer.writing);
  if (!writer.mayWrite || !writer.source.changeStamp || !writer.source.snapshot) return false;
  // Read before the copy: a change during the copy moves the stamp past this one, so the
  // next write takes it.
  uint32_t stamp = writer.source.changeStamp(writer.source.context);
  if (stamp == writer.writtenStamp) return true;
  StatsCounts counts;
  writer.source.snapshot(writer.source.context, counts);
  if (!saveStatsFile(writer.path, counts)) return false;
  writer.writtenStamp = stamp;
  return true;
}

int64_t steadyClockMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void startStatsWriter(StatsWriter& writer) {
  if (writer.thread.joinable()) return;
  int64_t firstDue;
  {
    std::lock_guard<std::mutex> lock(writer.waiting);
    writer.stopping = false;
    firstDue = writer.clockMs() + writer.intervalMs;  // from this call, not from when the thread runs
  }
  writer.thread = std::thread([&writer, firstDue] {
    std::unique_lock<std::mutex> lock(writer.waiting);
    int64_t due = firstDue;
    while (!writer.stopping) {
      const int64_t left = due - writer.clockMs();
      if (left > 0) {
        writer.wake.wait_for(lock, std::chrono::milliseconds(left));
        continue;
      }
      lock.unlock();
      saveStatsNow(writer);
      lock.lock();
      due = writer.clockMs() + writer.intervalMs;
    }
  });
}

void stopStatsWriter(StatsWriter& writer) {
  {
    std::lock_guard<std::mutex> lock(writer.waiting);
    writer.stopping = true;
  }
  writer.wake.notify_all();
  if (writer.thread.joinable()) writer.thread.join();
}
