#include "udnstool.h"

#include "udnsbackend.h"
#include "udnsrecord.h"
#include "unetworkadapters.h"

#include <QThread>

#include <utility>

namespace {

const int CheckAttempts = 6;
const int CheckIntervalMs = 500;

bool hasServers(const NetworkAdapterInfo &adapter)
{
    return !adapter.preferredDns.isEmpty();
}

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
        return isDnsServer(m_preferred) && (m_alternate.isEmpty() || isDnsServer(m_alternate));
    case SetDnsManually:
        return isDnsServer(m_preferred) && isDnsServer(m_alternate);
    default:
        return true;
    }
}

bool UDnsTool::run(const UNetworkAdapters &adapters) const
{
    UDnsRecord record;
    record.load();
    return run(adapters, record);
}

bool UDnsTool::run(const UNetworkAdapters &adapters, UDnsRecord &record) const
{
    NetworkAdapterInfo adapter;
    switch (m_verb) {
    case SetAllDnsAutomatically:
        // What the tool changed goes back as it was; without a record, the
        // machine's own adapter takes its servers from DHCP.
        if (!record.isEmpty())
            return restore(adapters, record, record.adapters());
        return adapters.current(adapter) && setAutomatically(adapters, adapter);
    case SetDnsAutomatically:
        if (!adapters.findByIndex(uint(m_adapterIndex), adapter))
            return false;
        if (record.contains(adapter.adapterName))
            return restore(adapters, record, {adapter.adapterName});
        return setAutomatically(adapters, adapter);
    case SetAllDnsManually:
        // The adapter that traffic to the public internet leaves through.
        return adapters.current(adapter) && !adapter.ipAddress.isEmpty()
               && adapter.ipAddress != QLatin1String("0.0.0.0")
               && setManually(adapters, record, adapter, m_preferred,
                              alternateDnsFor(adapter, m_preferred, m_alternate));
    case SetDnsManually:
        return adapters.findByIndex(uint(m_adapterIndex), adapter)
               && setManually(adapters, record, adapter, m_preferred, m_alternate);
    case NoVerb:
        break;
    }
    return false;
}

bool UDnsTool::isChangeable(const UNetworkAdapters &adapters, const NetworkAdapterInfo &adapter)
{
    return !adapter.friendlyName.isEmpty() && !adapters.carriesOtherNetworks(adapter)
           && !adapters.backend().managedAdapters({adapter}).isEmpty();
}

bool UDnsTool::setManually(const UNetworkAdapters &adapters, UDnsRecord &record, const NetworkAdapterInfo &adapter,
                           const QString &preferred, const QString &alternate)
{
    const UDnsBackend &backend = adapters.backend();
    QJsonObject before;
    if (!isChangeable(adapters, adapter) || !backend.saveSettings(adapter, before))
        return false;
    // Kept before anything changes, and only the first time: what came
    // before the first change is what going back restores.
    const bool firstChange = !record.contains(adapter.adapterName);
    record.keep(adapter.adapterName, adapter.index, backend.name(), before);
    if (!record.save())
        return false;

    const bool accepted = backend.setManual(adapter, preferred, alternate);
    if (check(adapters, adapter.friendlyName, accepted, [&](const NetworkAdapterInfo &now) {
            return now.dnsStatic && now.preferredDns == preferred && now.alternateDns == alternate;
        }))
        return true;
    backend.restoreSettings(adapter, before);
    if (firstChange) {
        record.forget(adapter.adapterName);
        record.save();
    }
    return false;
}

bool UDnsTool::setAutomatically(const UNetworkAdapters &adapters, const NetworkAdapterInfo &adapter)
{
    const UDnsBackend &backend = adapters.backend();
    QJsonObject before;
    if (!isChangeable(adapters, adapter) || !backend.saveSettings(adapter, before))
        return false;
    // An adapter left without any server would leave the machine without
    // names: that is no success, and the servers it had come back.
    const bool accepted = backend.setAutomatic(adapter);
    if (check(adapters, adapter.friendlyName, accepted,
              [](const NetworkAdapterInfo &now) { return !now.dnsStatic && hasServers(now); }))
        return true;
    backend.restoreSettings(adapter, before);
    return false;
}

bool UDnsTool::restore(const UNetworkAdapters &adapters, UDnsRecord &record, const QStringList &names)
{
    const UDnsBackend &backend = adapters.backend();
    // Each adapter present, with its settings before this run, to put back
    // should a later one fail.
    QList<std::pair<NetworkAdapterInfo, QJsonObject>> changed;
    bool restored = true;
    for (const QString &name : names) {
        if (record.service(name) != backend.name()) {
            restored = false;
            break;
        }
        NetworkAdapterInfo adapter;
        const bool present = adapters.findByName(name, adapter);
        if (!present) {
            adapter.friendlyName = name;
            adapter.adapterName = name;
            adapter.index = record.index(name);
        }
        QJsonObject before;
        if (present && !backend.saveSettings(adapter, before)) {
            restored = false;
            break;
        }
        if (present)
            changed.append({adapter, before});
        // An adapter that is gone cannot be read back; what its settings
        // were kept in is put back all the same.
        if (!backend.restoreSettings(adapter, record.settings(name))
            || (present && !check(adapters, name, true, hasServers))) {
            restored = false;
            break;
        }
    }
    if (!restored) {
        for (auto it = changed.crbegin(); it != changed.crend(); ++it)
            backend.restoreSettings(it->first, it->second);
        return false;
    }
    for (const QString &name : names)
        record.forget(name);
    return record.save();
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
