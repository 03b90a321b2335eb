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
// entries are only appended, and only the last five are read. An entry that
// could not be written stays in memory, is listed as stored, and is written
// again with the next entry.
class UHelvaneSetting : public QObject
{
    Q_OBJECT

public:
    explicit UHelvaneSetting(QObject *parent = nullptr);

    // False when the id is among the last five entries.
    bool isNewTroubleshooting(const QString &id);
    // The last five entries, newest first.
    QList<RecentTroubleshooting> recentTroubleshootings();
    // The newest token stored for the id in any entry; empty when none is.
    QString storedToken(const QString &id);
    BStorageEngine *storageEngine();

    // True once after a ticket could not be written to the file, until a
    // write succeeds again.
    static bool takeWriteFailure();

    // Index 0 is the preferred server, 1 the alternate; others are ignored.
    void setDnsServer(int index, const QString &server);
    QString dnsServer(int index);

public slots:
    // Appends the ticket unless it is among the last five; an empty token
    // stands for a ticket looked up by its number, which keeps the token an
    // older entry holds for it.
    void handleAddTroubleshooting(const QString &id, const QString &token);

private:
    // The entries the file holds and those still to be written, newest first.
    static QList<RecentTroubleshooting> recentEntries(BStorageEngine *engine, bool readTokens);
    static bool isNew(BStorageEngine *engine, const QString &id);
    static void append(BStorageEngine *engine, const RecentTroubleshooting &entry);
    static QString storedToken(BStorageEngine *engine, const QString &id);
    static QString readToken(BStorageEngine *engine, const QString &key);
    static QVariant protectedToken(const QString &token);
};
