#pragma once

#include <QtGlobal>

// While it lives, the C library keeps the local time zone it last read.
// Without TZ, glibc checks /etc/localtime again for every local time Qt
// converts (two file look-ups per date); with TZ naming that same file it
// only compares the variable. Reads of many dates hold one, so a zone that
// changes is seen by the next read. Nests: only the outermost pins.
class UTimeZonePin
{
public:
    UTimeZonePin();
    ~UTimeZonePin();

private:
    Q_DISABLE_COPY(UTimeZonePin)

    bool m_pinned = false;
};
