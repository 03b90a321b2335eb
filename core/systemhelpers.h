#pragma once

#include <QString>
#include <QtGlobal>

// Facts about the machine for the diagnosis data. Each is a plain
// synchronous call and gives a neutral value (empty text, 0) when the system
// does not answer.

// The folder the system lives in; its file system is the "system drive".
QString systemDirectory();
// Total and free bytes of the system folder's file system; 0 and 0 on failure.
void systemDiskSpace(qint64 &total, qint64 &free);
quint64 totalPhysicalMemory();
// The system's display name followed by " Build " and its build.
QString systemBrandName();
QString cpuBrandName();
int processorCount();

// Display name of a Windows version number (major * 10 + minor) followed by
// " Build " and the build: the naming a Windows implementation gives.
QString windowsBrandName(int versionNumber, int build);
