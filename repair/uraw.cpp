#include "uraw.h"

#include "ujsonpaser.h"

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
        setMessage(UJsonPaser::toText(payload.value(QStringLiteral("message"))));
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
    if (!m_reply)
        m_reply = new UReplyAnalyze(this);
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
    clearReply();
    m_reply = new UReplyAnalyze(reply, this);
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
    appendItems(m_suggestions, suggestions, &URaw::suggestListChanged);
}

void URaw::setRequireList(const QVariant &requirements)
{
    if (requirements.isNull() || !requirements.canConvert<QVariantList>())
        return;
    setRequireList(requirements.toList());
}

void URaw::setRequireList(const QVariantList &requirements)
{
    appendItems(m_requirements, requirements, &URaw::requireListChanged);
}

// Every element gets an entry, usable or not, so the list matches the
// payload's array; one change signal per entry.
template <typename T>
void URaw::appendItems(QList<T *> &list, const QVariantList &elements, Signal changed)
{
    for (const QVariant &element : elements) {
        auto *item = new T(element, this);
        // An entry deleted from outside leaves the list.
        connect(item, &QObject::destroyed, this, [&list, item] { list.removeOne(item); });
        list.append(item);
        emit(this->*changed)();
    }
}

void URaw::clearReply()
{
    if (!m_reply)
        return;
    m_reply->deleteLater();
    m_reply = nullptr;
}

void URaw::clearSuggestList()
{
    clearItems(m_suggestions, &URaw::suggestListChanged);
}

void URaw::clearRequireList()
{
    clearItems(m_requirements, &URaw::requireListChanged);
}

template <typename T>
void URaw::clearItems(QList<T *> &list, Signal changed)
{
    while (!list.isEmpty()) {
        T *item = list.takeFirst();
        disconnect(item, &QObject::destroyed, this, nullptr);
        item->deleteLater();
        emit(this->*changed)();
    }
}
