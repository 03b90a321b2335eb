#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// The "reply" member of a message's raw payload: the answer to a requirement
// or suggestion of an earlier message. Read from the service's payloads, and
// written by the client for its automatic answers.
class UReplyAnalyze : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString id READ id NOTIFY idChanged)
    Q_PROPERTY(QVariantMap result READ result WRITE setResult NOTIFY resultChanged)
    Q_PROPERTY(QString message READ message WRITE setMessage NOTIFY messageChanged)
    Q_PROPERTY(QVariantMap require READ require NOTIFY requireChanged)
    Q_PROPERTY(QVariantMap suggest READ suggest NOTIFY suggestChanged)
    Q_PROPERTY(QVariantMap map READ map)

public:
    explicit UReplyAnalyze(QObject *parent = nullptr);
    UReplyAnalyze(const QVariantMap &reply, QObject *parent);
    UReplyAnalyze(const QVariant &reply, QObject *parent);

    // Reads a received reply object; false, and nothing changes, unless it
    // has both "result" and "message".
    bool setMap(const QVariantMap &reply);
    bool setMap(const QVariant &reply);

    void setValue(const QString &key, const QString &text);
    void setValue(const QString &key, const QVariantMap &map);

    QString id() const { return m_id; }
    QVariantMap result() const { return m_result; }
    QString message() const { return m_message; }
    QVariantMap require() const { return m_require; }
    QVariantMap suggest() const { return m_suggest; }

    // {"reply": {...}} as a comment's payload carries it; empty until the
    // reply has both a message and a result.
    QVariantMap map() const;

    void setId(const QString &id);
    void setResult(const QVariantMap &result);
    // A non-empty text becomes {"result": text}; an empty one changes nothing.
    void setResult(const QString &text);
    void setMessage(const QString &message);
    void setRequire(const QVariantMap &require);
    void setSuggest(const QVariantMap &suggest);
    // Sets the suggestion echo only when all four texts are non-empty.
    void setDnsSuggest(const QString &type, const QString &name, const QString &preferred,
                       const QString &alternate);
    void setRequireInfo(const QString &type, const QString &second, const QString &ip);

signals:
    void idChanged(const QString &id);
    void resultChanged(const QVariantMap &result);
    void messageChanged(const QString &message);
    void requireChanged(const QVariantMap &require);
    void suggestChanged(const QVariantMap &suggest);

private:
    QString m_id;
    QVariantMap m_result;
    QString m_message;
    QVariantMap m_require;
    QVariantMap m_suggest;
};
