#include "udnstool.h"

#include "udnsbackend.h"
#include "udnsrecord.h"
#include "udnsrecordlock.h"
#include "unetworkadapters.h"

#include <QThread>

#include <map>
#include <memory>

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
        return areDnsServerAddresses(m_preferred, m_alternate);
    case SetDnsManually:
        return isDnsServer(m_preferred) && isDnsServer(m_alternate);
    default:
        return true;
    }
}

bool UDnsTool::run(const UNetworkAdapters &adapters, int lockWaitMs)
{
    UDnsRecord record;
    UDnsRecordLock lock(record.folder());
    if (!record.makeFolder())
        return false;
    if (!lock.acquire(lockWaitMs)) {
        m_report.append(QStringLiteral("Another run of the tool is still changing DNS settings; nothing was changed."));
        return false;
    }
    record.load();
    return run(adapters, record);
}

bool UDnsTool::run(const UNetworkAdapters &adapters, UDnsRecord &record)
{
    m_report.clear();
    NetworkAdapterInfo adapter;
    bool acted = false;
    switch (m_verb) {
    case SetAllDnsAutomatically:
        // What the tool changed goes back as it was; with nothing of its own
        // to put back, the machine's own adapter takes its servers from DHCP.
        if (!restore(adapters, record, record.adapters(), acted))
            return false;
        return acted || (adapters.current(adapter) && setAutomatically(adapters, adapter));
    case SetDnsAutomatically:
        if (!adapters.findByIndex(uint(m_adapterIndex), adapter))
            return false;
        if (record.contains(adapter.adapterName) && !restore(adapters, record, {adapter.adapterName}, acted))
            return false;
        return acted || setAutomatically(adapters, adapter);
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

QStringList UDnsTool::report() const
{
    return m_report;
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
    record.keep(adapter.adapterName, adapter.index, adapters.kind(adapter), backend.name(), before);
    if (!record.save())
        return false;

    const bool accepted = backend.setManual(adapter, preferred, alternate);
    if (check(adapters, adapter.adapterName, accepted, [&](const NetworkAdapterInfo &now) {
            return now.dnsStatic && now.preferredDns == preferred && now.alternateDns == alternate;
        }))
        return true;
    // Should the undo fail, the adapter may hold the new servers, and the
    // record is the only place that still knows what it had.
    if (backend.restoreSettings(adapter, before) && firstChange) {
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
    if (check(adapters, adapter.adapterName, accepted,
              [](const NetworkAdapterInfo &now) { return !now.dnsStatic && hasServers(now); }))
        return true;
    backend.restoreSettings(adapter, before);
    return false;
}

bool UDnsTool::restore(const UNetworkAdapters &adapters, UDnsRecord &record, const QStringList &names, bool &acted)
{
    acted = false;
    // The services the record names beside the one in charge, asked once.
    std::map<QString, std::unique_ptr<UDnsBackend>> otherServices;
    struct Change
    {
        NetworkAdapterInfo adapter;
        const UDnsBackend *service;
        QJsonObject before;
    };
    QList<Change> changed;
    QStringList restored;
    // What was done is told only once all of it stands.
    QStringList done;
    bool succeeded = true;
    for (const QString &name : names) {
        // After a restart another adapter may have the recorded index, and
        // one of another kind the recorded name.
        NetworkAdapterInfo adapter;
        const QString kind = record.kind(name);
        if (!adapters.findByAdapterName(name, adapter) || (!kind.isEmpty() && kind != adapters.kind(adapter))) {
            say(name, QStringLiteral("not here as it was recorded; its entry stays in the record."));
            continue;
        }
        // Settings go back through the service that gave them, as long as it
        // runs; otherwise the service now in charge sets the adapter to
        // automatic servers and the entry waits for its own service.
        const QString service = record.service(name);
        const UDnsBackend *recordedService = &adapters.backend();
        if (service != adapters.backend().name()) {
            if (otherServices.count(service) == 0)
                otherServices[service] = UDnsBackend::running(service);
            recordedService = otherServices[service].get();
        }
        const UNetworkAdapters through = recordedService ? adapters.withBackend(*recordedService) : adapters;
        if (!isChangeable(through, adapter)) {
            say(name, QStringLiteral("not one this tool may change; its entry stays in the record."));
            continue;
        }
        acted = true;
        QJsonObject before;
        if (!through.backend().saveSettings(adapter, before)) {
            succeeded = false;
        } else if (!recordedService) {
            changed.append({adapter, &through.backend(), before});
            succeeded = setAutomatically(through, adapter);
            done.append(QStringLiteral("set to automatic servers through %1; the settings kept under %2, which is "
                                       "not running, stay in the record.")
                            .arg(through.backend().name(), service));
        } else {
            changed.append({adapter, &through.backend(), before});
            succeeded = through.backend().restoreSettings(adapter, record.settings(name))
                        && check(through, name, true, hasServers);
            restored.append(name);
            done.append(QStringLiteral("the settings it had before the first change are back (%1).").arg(service));
        }
        if (!succeeded) {
            say(name, QStringLiteral("could not be put back; every adapter was left as it was."));
            break;
        }
    }
    if (!succeeded) {
        for (auto it = changed.crbegin(); it != changed.crend(); ++it)
            it->service->restoreSettings(it->adapter, it->before);
        return false;
    }
    for (int i = 0; i < changed.size(); ++i)
        say(changed.at(i).adapter.adapterName, done.at(i));
    for (const QString &name : qAsConst(restored))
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
        if (!adapters.findByAdapterName(name, now))
            return false;
        if (test(now))
            return true;
    }
    return false;
}

void UDnsTool::say(const QString &adapter, const QString &what)
{
    // Interface names may hold control characters; a terminal shows none.
    QString shown = adapter;
    for (QChar &c : shown) {
        if (!c.isPrint())
            c = QLatin1Char('?');
    }
    m_report.append(shown + QStringLiteral(": ") + what);
}
