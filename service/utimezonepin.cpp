#include "utimezonepin.h"

#include <QByteArray>

namespace {

// glibc's own default, so the zone read is the one it reads without TZ.
constexpr char systemZone[] = ":/etc/localtime";

}

UTimeZonePin::UTimeZonePin()
{
    // Through qputenv: Qt's own time zone calls take the same lock.
    if (!qEnvironmentVariableIsSet("TZ"))
        m_pinned = qputenv("TZ", QByteArray(systemZone));
}

UTimeZonePin::~UTimeZonePin()
{
    if (m_pinned)
        qunsetenv("TZ");
}
