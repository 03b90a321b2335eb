/*
 * Holds the request that a subclass describes in its constructor, and the verdict on its reply.
 * The static helpers read members out of a JSON body without touching the object. Two things can
 * spoil a call: a refusal, set by pathSegment() while the path is built, and a rejection, set by
 * rejectReply() from a reply handler. Nothing here clears either, so an object serves one call.
 */
#include "uapiprocessor.h"

#include "udeployment.h"
#include "ujsonpaser.h"

#include <QScriptValue>

namespace {

QVariant errorMember(const QByteArray &body)
{
    return UApiProcessor::replyMember(body, QStringLiteral("error"));
}

}

UApiProcessor::UApiProcessor(QObject *parent)
    : QObject(parent)
{
}

QString UApiProcessor::serviceBaseUrl()
{
    return QLatin1String("https://") + UDeployment::serviceHost() + QLatin1String("/api/v1");
}

void UApiProcessor::setVerb(Verb verb)
{
    m_verb = verb;
}

UApiProcessor::Verb UApiProcessor::verb() const
{
    return m_verb;
}

void UApiProcessor::setPath(const QString &path)
{
    m_path = path;
}

QString UApiProcessor::path() const
{
    return m_path;
}

QUrl UApiProcessor::url() const
{
    const QString separator = m_path.startsWith(QLatin1Char('/')) ? QString()
                                                                  : QStringLiteral("/");
    // The segments are already percent-encoded. Strict parsing does not repair malformed text but
    // gives an invalid URL.
    return QUrl(serviceBaseUrl() + separator + m_path, QUrl::StrictMode);
}

void UApiProcessor::setSuccessStatusCode(int status)
{
    m_successStatusCode = status;
}

void UApiProcessor::setAlternativeStatusCode(int status)
{
    m_alternativeStatusCode = status;
    m_hasAlternativeStatusCode = true;
}

bool UApiProcessor::isAlternativeStatusCode(int status) const
{
    return status == m_alternativeStatusCode;
}

bool UApiProcessor::hasAlternativeStatusCode() const
{
    return m_hasAlternativeStatusCode;
}

void UApiProcessor::setUploadFile(const QString &path)
{
    m_uploadFile = path;
    m_hasUploadFile = true;
}

QString UApiProcessor::uploadFile() const
{
    return m_uploadFile;
}

bool UApiProcessor::hasUploadFile() const
{
    return m_hasUploadFile;
}

QString UApiProcessor::boolToString(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

QMap<QString, QString> UApiProcessor::parameters() const
{
    return m_parameters;
}

void UApiProcessor::addParameter(const QString &key, const QString &value)
{
    // A key added twice keeps the later value, and the map is ordered by key, not by the order of
    // adding.
    m_parameters.insert(key, value);
}

QVariant UApiProcessor::replyMember(const QByteArray &body, const QString &key)
{
    // One key gives exactly one member, so constFirst() has an element even for an unreadable
    // body.
    return replyMembers(body, {key}).constFirst();
}

QVariantList UApiProcessor::replyMembers(const QByteArray &body, const QStringList &keys)
{
    UJsonPaser parser;
    const QScriptValue root = parser.parse(body);
    QVariantList members;
    for (const QString &key : keys)
        members << root.property(key).toVariant();
    return members;
}

bool UApiProcessor::isErrorFreeReply(const QByteArray &body)
{
    // A numeric error of 0 still counts as an error, since its text is "0".
    return errorMember(body).toString().isEmpty();
}

int UApiProcessor::replyErrorCode(const QByteArray &body)
{
    const QVariant error = errorMember(body);
    // canConvert() looks at the type only, so text passes and toInt() decides: "3003" gives 3003,
    // "busy" gives 0. A result of 0 therefore does not mean that there was no error;
    // isErrorFreeReply() tells that.
    if (error.toString().isEmpty() || !error.canConvert<int>())
        return 0;
    return error.toInt();
}

bool UApiProcessor::isArrayReply(const QByteArray &body)
{
    UJsonPaser parser;
    return parser.parse(body).isArray();
}

bool UApiProcessor::isRefused() const
{
    return m_refused;
}

int UApiProcessor::refusalCode() const
{
    return m_refusalCode;
}

int UApiProcessor::rejectionCode() const
{
    return m_rejectionCode;
}

bool UApiProcessor::isReplyRejected() const
{
    return m_replyRejected;
}

bool UApiProcessor::isSuccessStatusCode(int status) const
{
    return status == m_successStatusCode;
}

bool UApiProcessor::isReadableReply(const QByteArray &) const
{
    return true;
}

void UApiProcessor::handleAlternativeReply(const QByteArray &)
{
}

QString UApiProcessor::pathSegment(const QString &value)
{
    // The dots are returned all the same and the constructor runs on, so isRefused() has to be
    // asked before sending.
    if (value == QLatin1String(".") || value == QLatin1String("..")) {
        m_refused = true;
        m_refusalCode = UErrorCode::InvalidParameter;
    }
    // A slash is encoded too, so "a/b" becomes "a%2Fb" and stays one segment.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

void UApiProcessor::rejectReply(UErrorCode::Code code)
{
    m_rejectionCode = code;
    m_replyRejected = true;
}
