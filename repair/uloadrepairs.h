#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include "utroubleshootingcontainer.h"

class UHelvaneApiManager;
class UHelvaneNetworkReply;

// Restores the ticket list from the local store: fetches every stored ticket
// at once, retries failed fetches, puts the stored token into each record and
// hands all records back in the stored order with one signal.
class ULoadRepairs : public QObject
{
    Q_OBJECT

public:
    // The highest retry number: a ticket is fetched at most maxReload + 1 times.
    static constexpr int maxReload = 3;
    // The wait before the first retry; it doubles for each one after, so
    // that a short outage of the service does not use them all up.
    static constexpr int FirstRetryDelay = 1000;

    // Without a service client the loader makes its own.
    explicit ULoadRepairs(UHelvaneApiManager *apiManager, QObject *parent = nullptr);
    ~ULoadRepairs() override;

    // Starts over; with no stored tickets nothing is sent and nothing emitted.
    void load();

signals:
    // Every stored ticket, newest first. One the service does not know
    // stands there with its id alone; one that could not be fetched now
    // has its id and stored token, and its id is among unreadIds.
    void success(const QList<UTroubleshootingContainer::Troubleshooting> &contents,
                 const QStringList &unreadIds);
    void fail();
    // At most once per load: the first ticket that could not be fetched.
    void error(int errorCode, const QString &message);
    void finish();

private:
    // One fetch: which try it is and which stored ticket it is for.
    struct Request
    {
        int reloadNumber = 0;
        int slot = 0;
        QString id;
        QString token;
    };

    void ensureApiManager();
    // Each fetch's outcome arrives with the request it was made for.
    void loadRepair(const Request &request);
    void retryLater(const Request &request);
    void handleLoadRepairSuccess(UHelvaneNetworkReply *reply, const Request &request,
                                 const UTroubleshootingContainer::Troubleshooting &content);
    void handleLoadRepairFail(UHelvaneNetworkReply *reply, Request request, int errorCode,
                              const QString &message);
    // Drops the finished fetch's reply from the fetches in flight.
    void release(UHelvaneNetworkReply *reply);
    void fill(int slot, const UTroubleshootingContainer::Troubleshooting &record);
    void abortAll();

    UHelvaneApiManager *m_apiManager = nullptr;
    QList<UHelvaneNetworkReply *> m_replies;
    // One entry per stored ticket, in the stored order.
    QVector<UTroubleshootingContainer::Troubleshooting> m_contents;
    QStringList m_unreadIds;
    int m_pending = 0;
    // Retries of an earlier load find another number here and stay at home.
    int m_generation = 0;
    bool m_errorReported = false;
};
