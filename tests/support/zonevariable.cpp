/*
 * Changes TZ for the whole process and puts the earlier state back on destruction, with a flag to
 * tell unset from empty.
 */
#include "zonevariable.h"

#include <QTest>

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

void ZoneVariable::addRows()
{
    QTest::addColumn<bool>("set");
    QTest::addColumn<QByteArray>("zone");
    QTest::newRow("no zone set") << false << QByteArray();
    QTest::newRow("a zone of the user's") << true << QByteArray("America/New_York");
}

void ZoneVariable::apply(bool set, const QByteArray &zone)
{
    set ? qputenv("TZ", zone) : qunsetenv("TZ");
    // The C library keeps the zone it has read, so it must be told to read TZ again.
    tzset();
}
