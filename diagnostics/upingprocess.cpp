/*
 * Builds the ping command line for one target, accepting only counts from 1 to 1024 and targets
 * that pass the IPv4 or host name check.
 */
#include "upingprocess.h"

#include "utargetcheck.h"

UPingProcess::UPingProcess(QObject *parent)
    : UCommandProcess(parent)
{
}

UPingProcess::UPingProcess(const QString &target, int count, QObject *parent)
    : UCommandProcess(parent)
    , m_target(target)
    , m_count(count)
{
}

void UPingProcess::setTarget(const QString &target)
{
    m_target = target;
}

void UPingProcess::setCount(int count)
{
    m_count = count;
}

bool UPingProcess::isValid() const
{
    return m_count >= 1 && m_count <= 1024 && UTargetCheck::isIpv4OrHostName(m_target);
}

// Ping reads no options after "--", so m_target is taken as the destination even with a leading
// dash.
UCommandProcess::Command UPingProcess::command() const
{
    // Without -c Linux ping never ends; -W bounds the wait for each reply.
    return {QStringLiteral("ping"),
            {QStringLiteral("-c"), QString::number(m_count), QStringLiteral("-W"), QStringLiteral("4"),
             QStringLiteral("--"), m_target}};
}
