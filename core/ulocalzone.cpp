#include "ulocalzone.h"

#include <QByteArray>

#include <ctime>

namespace {

// glibc's own default; Qt reads this value as "the system's zone".
const QByteArray PinnedZone = QByteArrayLiteral(":/etc/localtime");
// TZ holds the pinned zone, not the user's.
bool zonePinned = false;

}

void ULocalZone::pin()
{
    if (qEnvironmentVariableIsSet("TZ")) {
        // The user's choice, unless an earlier call set it.
        zonePinned = zonePinned && qgetenv("TZ") == PinnedZone;
        return;
    }
    qputenv("TZ", PinnedZone);
    zonePinned = true;
    tzset();
}

QProcessEnvironment ULocalZone::userEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (zonePinned)
        environment.remove(QStringLiteral("TZ"));
    return environment;
}
