/*
 * Keeps one reply as separate fields and converts it both ways: setMap() splits a received object
 * into them, and map() builds the payload form from whatever they hold. Received entries pass
 * through the two setValue() overloads, one for texts and one for nested maps, and end in the same
 * setters that fill in an answer written here. Those setters store first and then emit, and only
 * on a real change.
 */
#include "ureplyanalyze.h"

#include "ujsonpaser.h"

UReplyAnalyze::UReplyAnalyze(QObject *parent)
    : QObject(parent)
{
}

UReplyAnalyze::UReplyAnalyze(const QVariantMap &reply, QObject *parent)
    : QObject(parent)
{
    setMap(reply);
}

UReplyAnalyze::UReplyAnalyze(const QVariant &reply, QObject *parent)
    : QObject(parent)
{
    setMap(reply);
}

bool UReplyAnalyze::setMap(const QVariant &reply)
{
    if (reply.isNull() || !reply.canConvert<QVariantMap>())
        return false;
    return setMap(reply.toMap());
}

bool UReplyAnalyze::setMap(const QVariantMap &reply)
{
    // Both keys must be present, though their texts may be empty. Nothing is reset first, so a key
    // absent from a later map leaves the field as an earlier call set it.
    if (reply.isEmpty() || !reply.contains(QStringLiteral("result"))
        || !reply.contains(QStringLiteral("message")))
        return false;

    // QVariantMap iterates in key order, so messageChanged is emitted before requireChanged and
    // resultChanged. A slot on an early signal still sees the old values of the later fields.
    for (auto it = reply.cbegin(); it != reply.cend(); ++it) {
        if (it.value().canConvert<QString>())
            setValue(it.key(), UJsonPaser::toText(it.value()));
        else if (it.value().canConvert<QVariantMap>())
            setValue(it.key(), it.value().toMap());
    }
    return true;
}

void UReplyAnalyze::setValue(const QString &key, const QString &text)
{
    if (key == QLatin1String("id"))
        setId(text);
    else if (key == QLatin1String("result"))
        setResult(text);
    else if (key == QLatin1String("message"))
        setMessage(text);
}

void UReplyAnalyze::setValue(const QString &key, const QVariantMap &map)
{
    if (key == QLatin1String("require"))
        setRequire(map);
    else if (key == QLatin1String("suggest"))
        setSuggest(map);
}

QVariantMap UReplyAnalyze::map() const
{
    if (m_message.isEmpty() || m_result.isEmpty())
        return QVariantMap();

    QVariantMap reply;
    // m_result holds its value under an inner "result" key, which is taken off here so that the
    // payload is not nested twice: a field of {"result": "Success"} goes out as "result":
    // "Success".
    reply.insert(QStringLiteral("result"), m_result.value(QStringLiteral("result")));
    reply.insert(QStringLiteral("message"), m_message);
    if (!m_id.isEmpty())
        reply.insert(QStringLiteral("id"), m_id);
    if (!m_suggest.isEmpty())
        reply.insert(QStringLiteral("suggest"), m_suggest);
    if (!m_require.isEmpty())
        reply.insert(QStringLiteral("require"), m_require);
    return QVariantMap{{QStringLiteral("reply"), reply}};
}

void UReplyAnalyze::setId(const QString &id)
{
    if (m_id == id)
        return;
    m_id = id;
    emit idChanged(m_id);
}

void UReplyAnalyze::setResult(const QVariantMap &result)
{
    if (m_result == result)
        return;
    m_result = result;
    emit resultChanged(m_result);
}

void UReplyAnalyze::setResult(const QString &text)
{
    if (text.isEmpty())
        return;
    setResult(QVariantMap{{QStringLiteral("result"), text}});
}

void UReplyAnalyze::setMessage(const QString &message)
{
    if (m_message == message)
        return;
    m_message = message;
    emit messageChanged(m_message);
}

void UReplyAnalyze::setRequire(const QVariantMap &require)
{
    if (m_require == require)
        return;
    m_require = require;
    emit requireChanged(m_require);
}

void UReplyAnalyze::setSuggest(const QVariantMap &suggest)
{
    if (m_suggest == suggest)
        return;
    m_suggest = suggest;
    emit suggestChanged(m_suggest);
}

void UReplyAnalyze::setDnsSuggest(const QString &type, const QString &name,
                                  const QString &preferred, const QString &alternate)
{
    if (type.isEmpty() || name.isEmpty() || preferred.isEmpty() || alternate.isEmpty())
        return;
    setSuggest(QVariantMap{{QStringLiteral("type"), type},
                           {QStringLiteral("name"), name},
                           {QStringLiteral("preferred"), preferred},
                           {QStringLiteral("alternate"), alternate}});
}

// The key for second depends on ip: without an ip it is written as "domainname", with one as
// "name" beside "ip". The whole map is replaced, so no key of an earlier call lingers.
void UReplyAnalyze::setRequireInfo(const QString &type, const QString &second,
                                   const QString &ip)
{
    if (type.isEmpty() || second.isEmpty())
        return;
    if (ip.isEmpty())
        setRequire(QVariantMap{{QStringLiteral("type"), type},
                               {QStringLiteral("domainname"), second}});
    else
        setRequire(QVariantMap{{QStringLiteral("type"), type},
                               {QStringLiteral("name"), second},
                               {QStringLiteral("ip"), ip}});
}
