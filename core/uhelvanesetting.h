#pragma once

#include <QList>
#include <QObject>
#include <QString>

class BStorageEngine;

struct RecentTroubleshooting
{
    QString id;
    // Plain form.
    QString token;
};

// The list of tickets this user filed or looked up, kept in the local store:
// entries are only appended, and only the last five are read; an entry
// without an id is skipped. Reading writes nothing, except that a token an
// earlier version kept in clear text is protected in its entry. Each write
// appends to what the file holds at that moment, so that instances side by
// side keep each other's entries. A ticket or DNS server that could not be
// written stays in memory, is read back as stored, and is written again with
// the next write.
class UHelvaneSetting : public QObject
{
    Q_OBJECT

public:
    explicit UHelvaneSetting(QObject *parent = nullptr);

    // False when the id is among the last five entries.
    bool isNewTroubleshooting(const QString &id);
    // The last five entries that hold an id, newest first.
    QList<RecentTroubleshooting> recentTroubleshootings();
    // The newest token stored for the id in any entry; empty when none is.
    QString storedToken(const QString &id);
    BStorageEngine *storageEngine();

    // True once after a write of the store failed, until a write succeeds
    // again.
    static bool takeWriteFailure();

    // Index 0 is the preferred server, 1 the alternate; others are ignored.
    void setDnsServer(int index, const QString &server);
    QString dnsServer(int index);

public slots:
    // Appends the ticket unless it is among the last five; an empty token
    // stands for a ticket looked up by its number, which keeps the token an
    // older entry holds for it. An empty id is no ticket and is ignored.
    void handleAddTroubleshooting(const QString &id, const QString &token);
};
