#pragma once

#include <QObject>
#include <QScriptValue>
#include <QStringList>
#include <QVariant>

class QScriptEngine;

// Reads the ticket service's JSON and writes the JSON of outgoing payloads
// through a script engine of its own. Values read with an instance must be
// handled by that same instance.
class UJsonPaser : public QObject
{
    Q_OBJECT

public:
    explicit UJsonPaser(QObject *parent = nullptr);

    // The body is read as Latin-1 up to its first zero byte; text that is not
    // JSON, or nests deeper than 512 levels, gives the thrown error value,
    // whose members are all undefined.
    QScriptValue parse(const QByteArray &data);
    QString stringify(const QScriptValue &value);
    // Gives back the memory of values no longer held, such as a parsed reply
    // whose records have been read.
    void releaseUnused();
    int length(const QScriptValue &value);
    QStringList keys(const QScriptValue &value);

    // Every scalar becomes a script string; non-empty maps nest as objects,
    // non-empty lists as arrays, members in ascending key order.
    QScriptValue toScriptValue(const QVariantMap &map);
    QScriptValue toScriptValue(const QVariantList &list);

    void appendJsonPair(const QString &key, const QString &value);

    // QVariant::toString as the service expects it: reals keep 15
    // significant digits ("0.3", not "0.30000000000000004").
    static QString toText(const QVariant &value);
    // QVariant::toStringList with the element texts of toText.
    static QStringList toTextList(const QVariant &value);

private:
    QScriptValue callGlobal(const QString &function, const QScriptValue &thisObject);

    QString m_pairBuffer;
    QScriptEngine *m_engine;
};
