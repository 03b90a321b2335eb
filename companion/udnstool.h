#pragma once

#include "networkadapterinfo.h"

#include <QStringList>

class UNetworkAdapters;

// The companion tool's command line and verbs: sets the DNS servers of the
// machine's adapters and checks, by reading the adapters again, that the
// change took effect.
class UDnsTool
{
public:
    enum Verb {
        NoVerb = 0,
        SetAllDnsAutomatically = 1,
        SetDnsAutomatically = 2,
        SetAllDnsManually = 3,
        SetDnsManually = 4,
    };

    explicit UDnsTool(const UNetworkAdapters &adapters);

    // The program's arguments, its own path first; true when the verb
    // succeeded.
    bool run(const QStringList &arguments);

private:
    bool parse(const QStringList &arguments);
    bool serversAreAddresses() const;
    bool setAllDnsAutomatically() const;
    bool setAllDnsManually() const;
    bool setDnsAutomatically(const NetworkAdapterInfo &adapter) const;
    bool setDnsManually(const NetworkAdapterInfo &adapter, const QString &preferred, const QString &alternate) const;
    // Reads the adapter again until it passes the test; a service may apply
    // a change a moment after accepting it.
    template<typename Test>
    bool check(const QString &name, bool changeAccepted, Test test) const;

    const UNetworkAdapters &m_adapters;
    QString m_program;
    Verb m_verb = NoVerb;
    int m_adapterIndex = 0;
    QString m_preferred;
    QString m_alternate;
};
