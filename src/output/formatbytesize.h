#pragma once

#include <QString>

// A byte count for progress and rate texts, with one decimal: mode 0 "k" steps of 1000,
// mode 1 "K" steps of 1024, mode 2 "ki" steps of 1024 (other modes count as 0); above
// base × base the prefix is "M" ("Mi" in mode 2). With plainBelowBase, counts below the base
// read "1 byte" or "%1 bytes". The unit word is not used: callers pass "bytes".
// formatByteSize(1536, 1, "bytes", "B", true, false) == "1.5 KB".
QString formatByteSize(unsigned value,
                       int mode,
                       const QString &unitWord,
                       const QString &unit,
                       bool spaceBeforeUnit,
                       bool plainBelowBase);

// A memory size in the environment's size unit mode: 0 decimal ("MB", steps of 1000), 1
// binary ("MB", steps of 1024), 2 binary ("MiB"). From one mega unit up with at most one
// decimal: 1572864 in mode 2 is "1.5 MiB", 2000000 in mode 0 "2 MB"; below it
// formatByteSize's form with a blank and "B" ("999.9 kB"), or "1 byte" and "%1 bytes" below
// one kilo unit when bytesForm is set.
QString formatMemorySize(quint64 value, int mode, bool bytesForm);
