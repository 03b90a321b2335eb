#pragma once

#include <QByteArray>
#include <QHttpPart>
#include <QMap>
#include <QNetworkRequest>
#include <QObject>
#include <QString>

class QFileInfo;
class QHttpMultiPart;
class QNetworkAccessManager;
class QNetworkReply;
class UApiProcessor;
class UHelvaneNetworkReply;

// Puts a request object on the wire with its verb (GET with a query, PATCH
// with a form-encoded body, POST as a multipart form) and hands back the
// wrapper that judges the answer. The wrapper takes the request object and
// the body.
class UHelvaneNetworkSender : public QObject
{
    Q_OBJECT

public:
    explicit UHelvaneNetworkSender(QObject *parent = nullptr);

    // A refused request is not sent; its wrapper reports the refusal.
    UHelvaneNetworkReply *send(UApiProcessor *processor);

    void setTimeout(int seconds);

    // "key=value&..." in ascending key order, both percent-encoded as UTF-8;
    // empty but not null for no parameters.
    static QByteArray encodeParameters(const QMap<QString, QString> &parameters);

private:
    UHelvaneNetworkReply *get(UApiProcessor *processor);
    UHelvaneNetworkReply *patch(UApiProcessor *processor);
    UHelvaneNetworkReply *post(UApiProcessor *processor);
    QNetworkRequest createRequest(const QUrl &url) const;
    QHttpMultiPart *createMultiPart(UApiProcessor *processor) const;
    static QHttpPart createTextPart(const QString &key, const QString &value);
    static QHttpPart createImagePart(const QFileInfo &file);
    UHelvaneNetworkReply *wrap(QNetworkReply *networkReply, UApiProcessor *processor,
                               QObject *body = nullptr) const;

    QNetworkAccessManager *m_manager;
    int m_timeout = 30;
};
