#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

// Times the fetch of a site host's test page and reads which server of the
// site answered. Reports one result text and then finished(). The whole
// probe, redirects included, has a time limit, and a page is read only up
// to the page size bound.
class UFetchProcess : public QObject
{
    Q_OBJECT
public:
    static constexpr int RedirectLimit = 4;
    static constexpr int DefaultTimeoutMs = 30000;

    explicit UFetchProcess(QObject *parent = nullptr);
    // Starts the fetch at once; host is "name" or "name:port".
    UFetchProcess(const QString &host, QObject *parent = nullptr);

    // Bounds the whole probe, redirects included.
    void setTimeout(int msec);

    static QString serverAlias(const QString &body);
    static QString resultText(const QString &alias, qint64 elapsedMs, bool success);

signals:
    void finished();
    void result(const QString &message);

private:
    void startFetch(const QString &host);
    void requestUrl(const QUrl &url);
    void handleReplyFinished(QNetworkReply *reply);
    // Ends the probe under way as a failure.
    void giveUp();
    void report(const QString &alias);

    QElapsedTimer m_elapsed;
    QNetworkAccessManager *m_manager = nullptr;
    QPointer<QNetworkReply> m_reply;
    QTimer m_timeout;
    int m_redirects = 0;
};
