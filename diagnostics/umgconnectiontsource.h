#pragma once

#include <QObject>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

// Fetches a page that states where the connection comes from and extracts
// that statement ("I am ..."). Each startDetect() gives one detectResult()
// and then finished(). A request has a time limit, and its page is read
// only up to the page size bound.
class UMGConnectiontSource : public QObject
{
    Q_OBJECT
public:
    static constexpr int DefaultTimeoutMs = 30000;

    explicit UMGConnectiontSource(const QString &url, QObject *parent = nullptr);

    // Bounds each request started afterwards.
    void setTimeout(int msec);

    static QString connectionSource(const QString &page);

public slots:
    void startDetect();
    void handleReplyFinish(QNetworkReply *reply);

signals:
    void finished();
    void detectResult(const QString &message);

private:
    QUrl m_url;
    QNetworkAccessManager *m_manager = nullptr;
    int m_timeoutMs = DefaultTimeoutMs;
};
