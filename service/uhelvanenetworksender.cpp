/*
 * Turns a request object into a running network request and the wrapper that follows it. send()
 * chooses the path by verb; that path builds the URL or body, takes the common headers from
 * createRequest() and hands the network reply to wrap(). Request bodies are read while the request
 * runs, so they live on the heap and end up as children of the wrapper. The time-out is read when
 * a wrapper is created, so a change affects later requests only.
 */
#include "uhelvanenetworksender.h"

#include "helvaneconfig.h"
#include "uapiprocessor.h"
#include "uhelvanenetworkreply.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <memory>

namespace {

// A file name goes into a quoted header value: quotes and line breaks are
// escaped as browsers do, so a name cannot end the value or add headers.
QString quotedFileName(const QString &name)
{
    // As an example, a"b.png becomes a%22b.png.
    QString escaped = name;
    escaped.replace(QLatin1Char('"'), QLatin1String("%22"));
    escaped.replace(QLatin1Char('\r'), QLatin1String("%0D"));
    escaped.replace(QLatin1Char('\n'), QLatin1String("%0A"));
    return escaped;
}

}

UHelvaneNetworkSender::UHelvaneNetworkSender(QObject *parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
{
}

UHelvaneNetworkReply *UHelvaneNetworkSender::send(UApiProcessor *processor)
{
    // This comes before any URL or body is built. The wrapper queues its report through the event
    // loop, so the caller still has time to connect.
    if (processor->isRefused())
        return wrap(nullptr, processor);
    switch (processor->verb()) {
    case UApiProcessor::Verb::Patch:
        return patch(processor);
    case UApiProcessor::Verb::Post:
        return post(processor);
    // Leaving the switch here lets the last line return a wrapper for an unlisted verb value too.
    case UApiProcessor::Verb::Get:
        break;
    }
    return get(processor);
}

UHelvaneNetworkReply *UHelvaneNetworkSender::get(UApiProcessor *processor)
{
    // The parameters arrive already percent-encoded, a value a&b as a%26b. Setting them replaces
    // any query the request object's own URL carried.
    QUrl url = processor->url();
    // An empty query is still set, so the target ends in "?".
    url.setQuery(QString::fromLatin1(encodeParameters(processor->parameters())),
                 QUrl::StrictMode);
    return wrap(m_manager->get(createRequest(url)), processor);
}

UHelvaneNetworkReply *UHelvaneNetworkSender::patch(UApiProcessor *processor)
{
    // It has no parent until wrap() adopts it, and cannot be a local object because the request
    // reads it after this method returns.
    auto *buffer = new QBuffer;
    buffer->setData(encodeParameters(processor->parameters()));
    // The data must go in before this call, since QBuffer ignores setData() once it is open.
    buffer->open(QIODevice::ReadOnly);
    QNetworkRequest request = createRequest(processor->url());
    // This counts encoded bytes, not characters: a=ü goes out as a=%C3%BC, which is 8.
    request.setHeader(QNetworkRequest::ContentLengthHeader, buffer->size());
    return wrap(m_manager->sendCustomRequest(request, "PATCH", buffer), processor, buffer);
}

UHelvaneNetworkReply *UHelvaneNetworkSender::post(UApiProcessor *processor)
{
    QHttpMultiPart *multiPart = createMultiPart(processor);
    return wrap(m_manager->post(createRequest(processor->url()), multiPart), processor,
                multiPart);
}

void UHelvaneNetworkSender::setTimeout(int seconds)
{
    m_timeout = seconds;
}

QByteArray UHelvaneNetworkSender::encodeParameters(const QMap<QString, QString> &parameters)
{
    // Starting from "" instead of a null array matters to get(): a null query would remove the "?"
    // from the target.
    QByteArray encoded("");
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it) {
        // Even an empty key with an empty value leaves "=", so only the first pair finds the
        // buffer empty.
        if (!encoded.isEmpty())
            encoded += '&';
        // With b = "x y" and a = "1&2" the result is a=1%262&b=x%20y; a space becomes %20, not a
        // plus sign.
        encoded += QUrl::toPercentEncoding(it.key()) + '=' + QUrl::toPercentEncoding(it.value());
    }
    return encoded;
}

QNetworkRequest UHelvaneNetworkSender::createRequest(const QUrl &url) const
{
    // No redirect policy is set, so a 3xx answer comes back unfollowed and the wrapper judges it.
    QNetworkRequest request(url);
    request.setRawHeader("User-Agent", QByteArrayLiteral("zarvoHelvane/" HELVANE_VERSION));
    return request;
}

QHttpMultiPart *UHelvaneNetworkSender::createMultiPart(UApiProcessor *processor) const
{
    auto *multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    const QMap<QString, QString> parameters = processor->parameters();
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
        multiPart->append(createTextPart(it.key(), it.value()));

    if (processor->hasUploadFile()) {
        // A missing or unreadable picture is left out; the text still goes.
        auto file = std::make_unique<QFile>(processor->uploadFile());
        if (file->exists() && file->open(QIODevice::ReadOnly)) {
            QHttpPart image = createImagePart(QFileInfo(*file));
            image.setBodyDevice(file.get());
            // The part only borrows the device. The form takes the file over here and the wrapper
            // later takes the form, which keeps the file open during the upload; if opening
            // failed, the unique_ptr deletes it instead.
            file.release()->setParent(multiPart);
            multiPart->append(image);
        }
    }
    return multiPart;
}

QHttpPart UHelvaneNetworkSender::createTextPart(const QString &key, const QString &value)
{
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QStringLiteral("form-data; name=\"%1\"").arg(key));
    part.setBody(value.toUtf8());
    return part;
}

QHttpPart UHelvaneNetworkSender::createImagePart(const QFileInfo &file)
{
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentTypeHeader,
                   QStringLiteral("image/%1").arg(file.completeSuffix()));
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QStringLiteral("form-data; name=\"attachments[]\"; filename=\"%1\"")
                       .arg(quotedFileName(file.fileName())));
    part.setHeader(QNetworkRequest::ContentLengthHeader, file.size());
    return part;
}

UHelvaneNetworkReply *UHelvaneNetworkSender::wrap(QNetworkReply *networkReply,
                                                  UApiProcessor *processor, QObject *body) const
{
    auto *reply = new UHelvaneNetworkReply(networkReply, processor, m_timeout);
    // Children are deleted after the wrapper's destructor has aborted the network reply, so
    // nothing reads the body any more when it goes.
    if (body)
        body->setParent(reply);
    return reply;
}
