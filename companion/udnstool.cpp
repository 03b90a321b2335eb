#include "udnstool.h"

#include "udnsbackend.h"
#include "unetworkadapters.h"

#include <QThread>

namespace {

const int CheckAttempts = 6;
const int CheckIntervalMs = 500;

} // namespace

bool UDnsTool::parse(const QStringList &arguments)
{
    m_verb = NoVerb;
    m_adapterIndex = 0;
    m_preferred.clear();
    m_alternate.clear();
    if (arguments.size() < 2)
        return false;

    // The first argument, the program's path, plays no part.
    const QStringList verbs{QStringLiteral("SetAllDnsAutomatically"), QStringLiteral("SetDnsAutomatically"),
                            QStringLiteral("SetAllDnsManually"), QStringLiteral("SetDnsManually")};
    for (int i = 0; i < verbs.size(); ++i) {
        if (arguments.at(1).compare(verbs.at(i), Qt::CaseInsensitive) == 0)
            m_verb = Verb(i + 1);
    }
    if (m_verb == NoVerb)
        return false;

    // Each option takes the next argument; anything else is skipped.
    for (int i = 2; i + 1 < arguments.size(); ++i) {
        const QString &option = arguments.at(i);
        if (option.compare(QLatin1String("--adapter-index"), Qt::CaseInsensitive) == 0)
            m_adapterIndex = arguments.at(++i).toInt();
        else if (option.compare(QLatin1String("--preferred-dns-server"), Qt::CaseInsensitive) == 0)
            m_preferred = arguments.at(++i);
        else if (option.compare(QLatin1String("--alternate-dns-server"), Qt::CaseInsensitive) == 0)
            m_alternate = arguments.at(++i);
    }

    // The values reach commands run as the administrator: only server
    // addresses pass.
    switch (m_verb) {
    case SetAllDnsManually:
        return areDnsServerAddresses(m_preferred, m_alternate);
    case SetDnsManually:
        return !m_alternate.isEmpty() && areDnsServerAddresses(m_preferred, m_alternate);
    default:
        return true;
    }
}

bool UDnsTool::run(const UNetworkAdapters &adapters) const
{
    NetworkAdapterInfo adapter;
    switch (m_verb) {
    case SetAllDnsAutomatically:
        return setAllDnsAutomatically(adapters);
    case SetDnsAutomatically:
        return adapters.findByIndex(uint(m_adapterIndex), adapter) && setDnsAutomatically(adapters, adapter);
    case SetAllDnsManually:
        return setAllDnsManually(adapters);
    case SetDnsManually:
        return adapters.findByIndex(uint(m_adapterIndex), adapter)
               && setDnsManually(adapters, adapter, m_preferred, m_alternate);
    case NoVerb:
        break;
    }
    return false;
}

bool UDnsTool::setAllDnsAutomatically(const UNetworkAdapters &adapters) const
{
    QList<NetworkAdapterInfo> listed;
    if (!adapters.list(listed))
        return false;
    // Only what the DNS service manages: bridges and virtual links of
    // containers would otherwise fail every change.
    bool result = true;
    for (const NetworkAdapterInfo &adapter : adapters.backend().managedAdapters(listed))
        result = setDnsAutomatically(adapters, adapter);
    return result;
}

bool UDnsTool::setAllDnsManually(const UNetworkAdapters &adapters) const
{
    QList<NetworkAdapterInfo> listed;
    if (m_preferred.isEmpty() || !adapters.list(listed))
        return false;
    int succeeded = 0;
    bool failed = false;
    for (const NetworkAdapterInfo &adapter : adapters.backend().managedAdapters(listed)) {
        if (adapter.ipAddress.isEmpty() || adapter.ipAddress == QLatin1String("0.0.0.0"))
            continue;
        QString alternate = m_alternate;
        if (alternate.isEmpty())
            alternate = adapter.alternateDns;
        if (alternate.isEmpty())
            alternate = QStringLiteral("0.0.0.0");
        if (setDnsManually(adapters, adapter, m_preferred, alternate))
            ++succeeded;
        else
            failed = true;
    }
    return succeeded > 0 && !failed;
}

bool UDnsTool::setDnsAutomatically(const UNetworkAdapters &adapters, const NetworkAdapterInfo &adapter)
{
    if (adapter.friendlyName.isEmpty())
        return false;
    const bool accepted = adapters.backend().setAutomatic(adapter);
    return check(adapters, adapter.friendlyName, accepted, [](const NetworkAdapterInfo &now) {
        return !now.dnsStatic;
    });
}

bool UDnsTool::setDnsManually(const UNetworkAdapters &adapters, const NetworkAdapterInfo &adapter,
                              const QString &preferred, const QString &alternate)
{
    if (adapter.friendlyName.isEmpty())
        return false;
    const bool accepted = adapters.backend().setManual(adapter, preferred, alternate);
    return check(adapters, adapter.friendlyName, accepted, [&](const NetworkAdapterInfo &now) {
        return now.dnsStatic && now.preferredDns == preferred && now.alternateDns == alternate;
    });
}

template<typename Test>
bool UDnsTool::check(const UNetworkAdapters &adapters, const QString &name, bool changeAccepted, Test test)
{
    // A refused change is read once: the adapter may already be as asked.
    const int attempts = changeAccepted ? CheckAttempts : 1;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (attempt > 0)
            QThread::msleep(CheckIntervalMs);
        NetworkAdapterInfo now;
        if (!adapters.findByName(name, now))
            return false;
        if (test(now))
            return true;
    }
    return false;
}
