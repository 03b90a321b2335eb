#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlListProperty>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include "ureplyanalyze.h"
#include "urequireanalyze.h"
#include "usuggestanalyze.h"

// The raw payload of one ticket message: its reply, suggestions,
// requirements and payload message, as objects for the ticket item and QML.
// Also builds the payload of an outgoing comment.
class URaw : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
    Q_PROPERTY(UReplyAnalyze *reply READ reply NOTIFY replyChanged)
    Q_PROPERTY(QQmlListProperty<USuggestAnalyze> suggestList READ suggestList
                   NOTIFY suggestListChanged)
    Q_PROPERTY(QQmlListProperty<URequireAnalyze> requireList READ requireList
                   NOTIFY requireListChanged)

public:
    explicit URaw(QObject *parent = nullptr);
    ~URaw() override;

    // Replaces the content from a payload map; an empty map changes nothing.
    void setMap(const QVariantMap &payload);
    void setMap(const QVariant &payload);
    // {"raw": payload} for a comment; the payload holds at most "message"
    // and "reply".
    QVariantMap toMap() const;

    // Creates an empty reply when there is none.
    UReplyAnalyze *reply();
    QString message() const { return m_message; }
    void setMessage(const QString &message);

    QList<USuggestAnalyze *> suggestItems() const { return m_suggestions; }
    QList<URequireAnalyze *> requireItems() const { return m_requirements; }
    QQmlListProperty<USuggestAnalyze> suggestList();
    QQmlListProperty<URequireAnalyze> requireList();

    void setReply(const QVariantMap &reply);
    void setReply(const QVariant &reply);
    void setSuggestList(const QVariantList &suggestions);
    void setSuggestList(const QVariant &suggestions);
    void setRequireList(const QVariantList &requirements);
    void setRequireList(const QVariant &requirements);
    void clearReply();
    void clearSuggestList();
    void clearRequireList();

signals:
    void replyChanged();
    void suggestListChanged();
    void requireListChanged();
    void messageChanged();

private:
    using Signal = void (URaw::*)();
    template <typename T>
    void appendItems(QList<T *> &list, const QVariantList &elements, Signal changed);
    template <typename T>
    void clearItems(QList<T *> &list, Signal changed);

    // Others may delete the reply; reply() then makes a new one.
    QPointer<UReplyAnalyze> m_reply;
    QList<USuggestAnalyze *> m_suggestions;
    QList<URequireAnalyze *> m_requirements;
    QString m_message;
};
