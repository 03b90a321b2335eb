#pragma once

#include <QtGlobal>

// One sampling tick of a download speed test.
struct SpeedSample
{
    qint64 elapsedNs = 1;      // since the previous sample, or since the GET for the first; at least 1
    qint64 totalElapsedNs = 1; // this and all earlier samples
    qint64 bytes = 0;          // taken from the reply at this tick
    qint64 totalBytes = 0;     // this and all earlier samples
};
