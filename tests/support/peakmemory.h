#pragma once

#include <QtGlobal>

// The process's peak resident memory, for bounded checks of what a test
// lets in: reset it, run the step, read the growth.
namespace PeakMemory {
// Starts the peak afresh at the present figure; false when the system does
// not allow it.
bool reset();
// The peak since the last reset, in bytes; -1 when unknown.
qint64 bytes();
}
