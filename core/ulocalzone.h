#pragma once

#include <QProcessEnvironment>

// While TZ is unset, glibc checks /etc/localtime again for every local time
// it converts, two file look-ups per date; a reply of many dates spends a
// third of its read there. With TZ naming that same file it compares the
// variable and keeps the zone it read. A zone changed while the program runs
// is then seen at its next start.
class ULocalZone
{
public:
    // Names the system's zone file in TZ unless TZ is set. Call first in
    // main(), before any thread starts: the environment must not change
    // while another thread may read it.
    static void pin();
    // The environment for a program this one starts: its own, with TZ as
    // the user had it, so that the program sees a zone change as usual.
    static QProcessEnvironment userEnvironment();
};
