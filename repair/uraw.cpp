#include "uraw.h"

namespace {

// The sender of destroyed() is no longer of its own class, so it is matched
// by address only.
template <typename T>
void forget(QList<T *> &list, const QObject *gone)
{
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i) == gone) {
            list.removeAt(i);
            return;
        }
    }
}

} // namespace

URaw::URaw(QObject *parent)
    : QObject(parent)
{
}

URaw::~URaw()
{
    clearReply();
    clearSuggestList();
    clearRequireList();
}

void URaw::setMap(const QVariant &payload)
{
    if (payload.isNull() || !payload.canConvert<QVariantMap>())
        return;
    setMap(payload.toMap());
}

void URaw::setMap(const QVariantMap &payload)
{
    if (payload.isEmpty())
        return;

    clearReply();
    clearSuggestList();
    clearRequireList();
    if (payload.contains(QStringLiteral("suggest")))
        setSuggestList(payload.value(QStringLiteral("suggest")));
    if (payload.contains(QStringLiteral("require")))
        setRequireList(payload.value(QStringLiteral("require")));
    if (payload.contains(QStringLiteral("reply")))
        setReply(payload.value(QStringLiteral("reply")));
    if (payload.contains(QStringLiteral("message")))
        setMessage(payload.value(QStringLiteral("message")).toString());
}

QVariantMap URaw::toMap() const
{
    QVariantMap payload;
    if (!m_message.isEmpty())
        payload.insert(QStringLiteral("message"), m_message);
    // Written even when the reply is incomplete: the member then holds an
    // invalid value, which goes out as an empty string.
    if (m_reply)
        payload.insert(QStringLiteral("reply"), m_reply->map().value(QStringLiteral("reply")));
    return QVariantMap{{QStringLiteral("raw"), payload}};
}

UReplyAnalyze *URaw::reply()
{
    if (!m_reply) {
        m_reply = new UReplyAnalyze(this);
        connect(m_reply, &QObject::destroyed, this, &URaw::handleReplyDestroyed);
    }
    return m_reply;
}

void URaw::setMessage(const QString &message)
{
    if (m_message == message)
        return;
    m_message = message;
    emit messageChanged();
}

QQmlListProperty<USuggestAnalyze> URaw::suggestList()
{
    return QQmlListProperty<USuggestAnalyze>(this, &m_suggestions);
}

QQmlListProperty<URequireAnalyze> URaw::requireList()
{
    return QQmlListProperty<URequireAnalyze>(this, &m_requirements);
}

void URaw::setReply(const QVariant &reply)
{
    if (reply.isNull() || !reply.canConvert<QVariantMap>())
        return;
    setReply(reply.toMap());
}

void URaw::setReply(const QVariantMap &reply)
{
    if (reply.isEmpty())
        return;
    if (m_reply)
        m_reply->deleteLater();
    m_reply = new UReplyAnalyze(reply, this);
    connect(m_reply, &QObject::destroyed, this, &URaw::handleReplyDestroyed);
    connect(m_reply, &UReplyAnalyze::idChanged, this, &URaw::replyChanged);
    connect(m_reply, &UReplyAnalyze::messageChanged, this, &URaw::replyChanged);
    connect(m_reply, &UReplyAnalyze::requireChanged, this, &URaw::replyChanged);
    connect(m_reply, &UReplyAnalyze::resultChanged, this, &URaw::replyChanged);
}

void URaw::setSuggestList(const QVariant &suggestions)
{
    if (suggestions.isNull() || !suggestions.canConvert<QVariantList>())
        return;
    setSuggestList(suggestions.toList());
}

void URaw::setSuggestList(const QVariantList &suggestions)
{
    // Every element gets an entry, usable or not, so the list matches the
    // payload's array.
    for (const QVariant &element : suggestions) {
        auto *suggestion = new USuggestAnalyze(element, this);
        connect(suggestion, &QObject::destroyed, this, &URaw::handleSuggestDestroyed);
        m_suggestions.append(suggestion);
        emit suggestListChanged();
    }
}

void URaw::setRequireList(const QVariant &requirements)
{
    if (requirements.isNull() || !requirements.canConvert<QVariantList>())
        return;
    setRequireList(requirements.toList());
}

void URaw::setRequireList(const QVariantList &requirements)
{
    for (const QVariant &element : requirements) {
        auto *requirement = new URequireAnalyze(element, this);
        connect(requirement, &QObject::destroyed, this, &URaw::handleRequireDestroyed);
        m_requirements.append(requirement);
        emit requireListChanged();
    }
}

void URaw::clearReply()
{
    if (!m_reply)
        return;
    disconnect(m_reply, &QObject::destroyed, this, &URaw::handleReplyDestroyed);
    m_reply->deleteLater();
    m_reply = nullptr;
}

void URaw::clearSuggestList()
{
    while (!m_suggestions.isEmpty()) {
        USuggestAnalyze *suggestion = m_suggestions.takeFirst();
        disconnect(suggestion, &QObject::destroyed, this, &URaw::handleSuggestDestroyed);
        suggestion->deleteLater();
        emit suggestListChanged();
    }
}

void URaw::clearRequireList()
{
    while (!m_requirements.isEmpty()) {
        URequireAnalyze *requirement = m_requirements.takeFirst();
        disconnect(requirement, &QObject::destroyed, this, &URaw::handleRequireDestroyed);
        requirement->deleteLater();
        emit requireListChanged();
    }
}

void URaw::handleReplyDestroyed()
{
    if (m_reply == sender())
        m_reply = nullptr;
}

void URaw::handleSuggestDestroyed()
{
    forget(m_suggestions, sender());
}

void URaw::handleRequireDestroyed()
{
    forget(m_requirements, sender());
}
