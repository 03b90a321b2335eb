/*
 * Supplies the base class with a traceroute command line whose one operand is the target, and
 * reports itself valid only while that target passes as an IPv4 address or host name.
 */
#include "utracerouteprocess.h"

#include "utargetcheck.h"

UTraceRouteProcess::UTraceRouteProcess(QObject *parent)
    : UCommandProcess(parent)
{
}

UTraceRouteProcess::UTraceRouteProcess(const QString &target, QObject *parent)
    : UCommandProcess(parent)
    , m_target(target)
{
}

void UTraceRouteProcess::setTarget(const QString &target)
{
    m_target = target;
}

bool UTraceRouteProcess::isValid() const
{
    return UTargetCheck::isIpv4OrHostName(m_target);
}

UCommandProcess::Command UTraceRouteProcess::command() const
{
    return {QStringLiteral("traceroute"), {m_target}};
}
