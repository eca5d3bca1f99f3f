// The press counts and the stats file, connected: the counts as the file's plain code/count
// pairs and back, and the source the stats writer reads them through. Neither side knows
// the other; the program joins them here.
#pragma once
#include "config/stats_file.h"
#include "input/press_counts.h"

void copyPressCounts(const PressCounts& counts, StatsCounts& out);
// Every count replaced by the file's; codes no run counts are left out.
void loadPressCounts(PressCounts& counts, const StatsCounts& in);
// The counts as the stats writer reads and loads them.
StatsSource pressCountsSource(PressCounts& counts);
