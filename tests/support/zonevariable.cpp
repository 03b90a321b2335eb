#include "zonevariable.h"

#include <ctime>

ZoneVariable::ZoneVariable(bool set, const QByteArray &zone)
    : m_wasSet(qEnvironmentVariableIsSet("TZ"))
    , m_was(qgetenv("TZ"))
{
    apply(set, zone);
}

ZoneVariable::~ZoneVariable()
{
    apply(m_wasSet, m_was);
}

void ZoneVariable::apply(bool set, const QByteArray &zone)
{
    set ? qputenv("TZ", zone) : qunsetenv("TZ");
    tzset();
}
