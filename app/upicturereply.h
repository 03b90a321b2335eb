#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

#include <functional>

// A picture fetched for the interface, bounded: the replies of the network
// underneath are read as they arrive and the picture ends as a failed one
// when its body grows past maxBytes, nothing arrives for stallMs, a redirect
// leaves http and https (or there are more than MaxRedirects), or the
// finished body declares more than maxPixels (or no size at all). The
// decoder only ever sees a body that passed.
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

    static constexpr int MaxRedirects = 5;
    // Makes the reply underneath for an address; it must not follow
    // redirects itself.
    using Fetch = std::function<QNetworkReply *(const QUrl &url)>;

    UPictureReply(const Fetch &fetcher, const QUrl &url, const Limits &limits, QObject *parent = nullptr);

    void abort() override;
    qint64 bytesAvailable() const override;
    bool isSequential() const override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;

private:
    void fetch(const QUrl &url);
    void takeMetaData();
    void takeArrivedBytes();
    // True when the reply underneath was a redirect, now followed or refused.
    bool redirected();
    void finishFromReply();
    // The one way this reply ends.
    void finish(NetworkError code, const QString &text);
    void fail(NetworkError code, const QString &text);
    bool declaresTooManyPixels(QString *text) const;

    const Fetch m_fetch;
    QPointer<QNetworkReply> m_reply;
    const Limits m_limits;
    int m_redirects = 0;
    QTimer m_stallTimer;
    QByteArray m_body;
    qint64 m_readPosition = 0;
};
