#include "udnstool.h"

#include "udnsbackend.h"
#include "unetworkadapters.h"

#include <QThread>

namespace {

const int CheckAttempts = 6;
const int CheckIntervalMs = 500;

} // namespace

UDnsTool::UDnsTool(const UNetworkAdapters &adapters)
    : m_adapters(adapters)
{
}

bool UDnsTool::run(const QStringList &arguments)
{
    if (!parse(arguments))
        return false;
    switch (m_verb) {
    case SetAllDnsAutomatically:
        return setAllDnsAutomatically();
    case SetDnsAutomatically: {
        NetworkAdapterInfo adapter;
        return m_adapters.findByIndex(uint(m_adapterIndex), adapter) && setDnsAutomatically(adapter);
    }
    case SetAllDnsManually:
        return serversAreAddresses() && setAllDnsManually();
    case SetDnsManually: {
        if (m_preferred.isEmpty() || m_alternate.isEmpty() || !serversAreAddresses())
            return false;
        NetworkAdapterInfo adapter;
        return m_adapters.findByIndex(uint(m_adapterIndex), adapter)
               && setDnsManually(adapter, m_preferred, m_alternate);
    }
    case NoVerb:
        break;
    }
    return false;
}

bool UDnsTool::parse(const QStringList &arguments)
{
    m_program.clear();
    m_verb = NoVerb;
    m_adapterIndex = 0;
    m_preferred.clear();
    m_alternate.clear();
    if (arguments.size() < 2)
        return false;

    m_program = arguments.at(0);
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
    return true;
}

bool UDnsTool::serversAreAddresses() const
{
    // The values reach commands run as the administrator: only server
    // addresses pass, before anything runs.
    return isDottedIpv4(m_preferred) && (m_alternate.isEmpty() || isDottedIpv4(m_alternate));
}

bool UDnsTool::setAllDnsAutomatically() const
{
    QList<NetworkAdapterInfo> adapters;
    if (!m_adapters.list(adapters))
        return false;
    // Only what the DNS service manages: bridges and virtual links of
    // containers would otherwise fail every change.
    bool result = true;
    for (const NetworkAdapterInfo &adapter : m_adapters.backend().managedAdapters(adapters))
        result = setDnsAutomatically(adapter);
    return result;
}

bool UDnsTool::setAllDnsManually() const
{
    QList<NetworkAdapterInfo> adapters;
    if (m_preferred.isEmpty() || !m_adapters.list(adapters))
        return false;
    int succeeded = 0;
    bool failed = false;
    for (const NetworkAdapterInfo &adapter : m_adapters.backend().managedAdapters(adapters)) {
        if (adapter.ipAddress.isEmpty() || adapter.ipAddress == QLatin1String("0.0.0.0"))
            continue;
        QString alternate = m_alternate;
        if (alternate.isEmpty())
            alternate = adapter.alternateDns;
        if (alternate.isEmpty())
            alternate = QStringLiteral("0.0.0.0");
        if (setDnsManually(adapter, m_preferred, alternate))
            ++succeeded;
        else
            failed = true;
    }
    return succeeded > 0 && !failed;
}

bool UDnsTool::setDnsAutomatically(const NetworkAdapterInfo &adapter) const
{
    if (adapter.friendlyName.isEmpty())
        return false;
    const bool accepted = m_adapters.backend().setAutomatic(adapter);
    return check(adapter.friendlyName, accepted, [](const NetworkAdapterInfo &now) { return !now.dnsStatic; });
}

bool UDnsTool::setDnsManually(const NetworkAdapterInfo &adapter, const QString &preferred,
                              const QString &alternate) const
{
    if (adapter.friendlyName.isEmpty())
        return false;
    const bool accepted = m_adapters.backend().setManual(adapter, preferred, alternate);
    return check(adapter.friendlyName, accepted, [&](const NetworkAdapterInfo &now) {
        return now.dnsStatic && now.preferredDns == preferred && now.alternateDns == alternate;
    });
}

template<typename Test>
bool UDnsTool::check(const QString &name, bool changeAccepted, Test test) const
{
    // A refused change is read once: the adapter may already be as asked.
    const int attempts = changeAccepted ? CheckAttempts : 1;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (attempt > 0)
            QThread::msleep(CheckIntervalMs);
        NetworkAdapterInfo now;
        if (!m_adapters.findByName(name, now))
            return false;
        if (test(now))
            return true;
    }
    return false;
}
