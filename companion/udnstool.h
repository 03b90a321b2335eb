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

    // Reads the program's arguments, its own path first. False, before
    // anything has been asked of the system, for a missing or unknown verb
    // and for server values the verb cannot take.
    bool parse(const QStringList &arguments);
    // Runs the parsed verb; true when it succeeded.
    bool run(const UNetworkAdapters &adapters) const;

private:
    bool setAllDnsAutomatically(const UNetworkAdapters &adapters) const;
    bool setAllDnsManually(const UNetworkAdapters &adapters) const;
    static bool setDnsAutomatically(const UNetworkAdapters &adapters, const NetworkAdapterInfo &adapter);
    static bool setDnsManually(const UNetworkAdapters &adapters, const NetworkAdapterInfo &adapter,
                               const QString &preferred, const QString &alternate);
    // Reads the adapter again until it passes the test; a service may apply
    // a change a moment after accepting it.
    template<typename Test>
    static bool check(const UNetworkAdapters &adapters, const QString &name, bool changeAccepted, Test test);

    Verb m_verb = NoVerb;
    int m_adapterIndex = 0;
    QString m_preferred;
    QString m_alternate;
};
