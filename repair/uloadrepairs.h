#pragma once

#include <QList>
#include <QObject>
#include <QString>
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
    // The service's code for a ticket it does not know.
    static constexpr int NotFoundError = 3003;

    // Without a service client the loader makes its own.
    explicit ULoadRepairs(UHelvaneApiManager *apiManager, QObject *parent = nullptr);
    ~ULoadRepairs() override;

    // Starts over; with no stored tickets nothing is sent and nothing emitted.
    void load();

signals:
    // Every stored ticket, newest first; one that could not be fetched
    // stands there with its id alone.
    void success(const QList<UTroubleshootingContainer::Troubleshooting> &contents);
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
    int m_pending = 0;
    bool m_errorReported = false;
};
