#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

// A picture fetched for the interface, bounded: the reply of the network
// underneath is read as it arrives and the picture ends as a failed one when
// its body grows past maxBytes, nothing arrives for stallMs, a redirect
// leaves http and https, or the finished body declares more than maxPixels
// (or no size at all). The decoder only ever sees a body that passed.
class UPictureReply : public QNetworkReply
{
    Q_OBJECT

public:
    struct Limits
    {
        qint64 maxBytes = 0;
        qint64 maxPixels = 0;
        int stallMs = 0;
    };

    // Takes reply over as its child; it must follow redirects only when told.
    UPictureReply(QNetworkReply *reply, const Limits &limits, QObject *parent = nullptr);

    void abort() override;
    qint64 bytesAvailable() const override;
    bool isSequential() const override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;

private:
    void takeMetaData();
    void takeArrivedBytes();
    void checkRedirect(const QUrl &target);
    void finishFromReply();
    // The one way this reply ends.
    void finish(NetworkError code, const QString &text);
    void fail(NetworkError code, const QString &text);
    bool declaresTooManyPixels(QString *text) const;

    QPointer<QNetworkReply> m_reply;
    const Limits m_limits;
    QTimer m_stallTimer;
    QByteArray m_body;
    qint64 m_readPosition = 0;
};
