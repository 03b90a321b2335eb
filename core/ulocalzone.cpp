#include "ulocalzone.h"

#include <QByteArray>

#include <ctime>

void ULocalZone::pin()
{
    if (qEnvironmentVariableIsSet("TZ"))
        return;
    // glibc's own default; Qt reads this value as "the system's zone".
    qputenv("TZ", QByteArrayLiteral(":/etc/localtime"));
    tzset();
}
