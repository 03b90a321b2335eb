#pragma once

#include "ujsonpaser.h"

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

// The records in which the ticket service's replies reach the program, and
// the parsers that fill them. Parsers never fail: whatever cannot be read
// keeps its default (empty text, 0, null time, empty list).
class UTroubleshootingContainer : public QObject
{
    Q_OBJECT

public:
    struct Change
    {
        QString name;
        QString nameString;
        int origin = 0;
        QString originString;
        int modified = 0;
        QString modifiedString;
    };

    struct Event
    {
        int id = 0;
        int type = 0;
        int source = 0;
        QString user;
        QString message;
        QVariantMap raw;
        QDateTime create;
        QList<Change> changes;
        QStringList attachmentAddresses;
    };

    struct Requirement
    {
        int id = 0;
        QVariantMap requirement;
        QString reply;
        bool replied = false;
    };

    struct Troubleshooting
    {
        QString id;
        // Never in a reply; filled in from the local store.
        QString token;
        int category = 0;
        int game = 0;
        int status = 0;
        QString url;
        QDateTime create;
        QDateTime update;
        QDateTime resolve;
        QList<Event> events;
        QList<Requirement> requirements;
    };

    struct MaintenanceInfo
    {
        // 1000 is the whole portal.
        int category = 0;
        QDateTime start;
        QDateTime end;
    };

    explicit UTroubleshootingContainer(QObject *parent = nullptr);

    Troubleshooting parseTroubleshooting(const QByteArray &body);
    QList<Event> parseEvents(const QByteArray &body);
    QList<Event> parseEvents(const QScriptValue &array);
    QList<Change> parseChanges(const QScriptValue &array);
    QList<Requirement> parseRequirements(const QScriptValue &array);
    QList<MaintenanceInfo> parseMaintenanceInfoList(const QByteArray &body);

private:
    // One record per element of a script array, in order.
    template<typename Record, typename Read>
    QList<Record> readList(const QScriptValue &array, Read read);

    UJsonPaser m_parser;
};

Q_DECLARE_METATYPE(UTroubleshootingContainer::Change)
Q_DECLARE_METATYPE(UTroubleshootingContainer::Event)
Q_DECLARE_METATYPE(UTroubleshootingContainer::Requirement)
Q_DECLARE_METATYPE(UTroubleshootingContainer::Troubleshooting)
Q_DECLARE_METATYPE(UTroubleshootingContainer::MaintenanceInfo)
