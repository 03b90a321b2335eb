#pragma once

#include "networkadapterinfo.h"

#include <QStringList>

class UDnsRecord;
class UNetworkAdapters;

// The companion tool's command line and verbs: sets the DNS servers of the
// machine's own adapter and checks, by reading the adapter again, that the
// change took effect. What a change replaces is kept in the record first,
// a failed change is undone, and going back to automatic servers restores
// what the record holds.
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
    // Runs the parsed verb with the installed tool's record once no other
    // run holds it, waiting lockWaitMs at most; true when it succeeded.
    bool run(const UNetworkAdapters &adapters, int lockWaitMs);
    bool run(const UNetworkAdapters &adapters, UDnsRecord &record);
    // What the run has to tell whoever started the tool by hand: what going
    // back did with each recorded adapter, or that another run held the
    // record. One line each.
    QStringList report() const;

private:
    // Only the machine's own adapter that the DNS service runs is changed:
    // never a tunnel, a bridge or a device another program set up.
    static bool isChangeable(const UNetworkAdapters &adapters, const NetworkAdapterInfo &adapter);
    static bool setManually(const UNetworkAdapters &adapters, UDnsRecord &record, const NetworkAdapterInfo &adapter,
                            const QString &preferred, const QString &alternate);
    static bool setAutomatically(const UNetworkAdapters &adapters, const NetworkAdapterInfo &adapter);
    // Puts back the recorded settings of the named adapters, all or none,
    // and drops them from the record. An adapter no longer there as it was
    // recorded, or one the tool may not change, is left alone and keeps its
    // entry; acted tells whether any was not.
    bool restore(const UNetworkAdapters &adapters, UDnsRecord &record, const QStringList &names, bool &acted);
    // Reads the adapter again until it passes the test; a service may apply
    // a change a moment after accepting it.
    template<typename Test>
    static bool check(const UNetworkAdapters &adapters, const QString &name, bool changeAccepted, Test test);
    void say(const QString &adapter, const QString &what);

    Verb m_verb = NoVerb;
    int m_adapterIndex = 0;
    QString m_preferred;
    QString m_alternate;
    QStringList m_report;
};
