#pragma once

#include "utroubleshootingcontainer.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QStringList>

class QNetworkReply;
class QTimer;
class UApiProcessor;

// What every asynchronous service call returns. It owns the network reply
// and the request object, enforces the time-out (that long without a byte
// sent or received), the deadline of the whole call and the size bound of
// its answer, and ends every call with exactly one finish(), after the
// success signal or error(). Nothing is emitted after finish(); the caller
// releases the wrapper after it.
class UHelvaneNetworkReply : public QObject
{
    Q_OBJECT

public:
    // A null network reply stands for a request that was never issued
    // because its request object refused it; the refusal arrives as error().
    UHelvaneNetworkReply(QNetworkReply *networkReply, UApiProcessor *processor,
                         int timeoutSeconds, QObject *parent = nullptr);
    ~UHelvaneNetworkReply() override;

    // The error code of an HTTP status of 400 or more without a member
    // "error", as callers and the message table know them.
    static int errorCodeForHttpStatus(int status);
    // The HTTP status of the answer, also when it ends in error(); 0 when
    // no answer came (refused, cut off before its headers, timed out).
    int httpStatus() const { return m_httpStatus; }

signals:
    void finish();
    void error(int errorCode, const QString &errorMessage);
    void addTroubleshootingSuccess(const QString &id, const QString &token);
    void getTroubleshootingSuccess(const UTroubleshootingContainer::Troubleshooting &troubleshooting);
    void addTroubleshootingCommentSuccess(int id);
    void modifyTroubleshootingStatusSuccess();
    void getTroubleshootingEventsSuccess(const QList<UTroubleshootingContainer::Event> &events);
    void sendMaintenanceInfoList(const QList<UTroubleshootingContainer::MaintenanceInfo> &list);
    void getRecentTroubleshootingIdSuccess(const QStringList &ids);
    void verifyUrlFinish(bool isUrlAvailable);
    void troubleshootingSystemUnderMaintenance(const QDateTime &start, const QDateTime &end);
    void troubleshootingSystemMaintenanceFinished();
    void addTroubleshootingRequirementSuccess();
    void getMinimumVersionSupportSuccess(const QString &minimumVersion);

public slots:
    void analyzeReply();
    void abort();
    void handleTimeout();
    void handleNetworkReplyDestoryed(QObject *obj);

private:
    // The error of the connection itself, as against one the HTTP layer
    // raises for an error status; NoError when the whole reply arrived.
    static int transportErrorCode(const QNetworkReply *reply, int status, qint64 bodySize);
    void startTimeoutTimer(int seconds);
    void restartTimeout();
    // Ends a call whose answer grows past the size bound, before more of it
    // is read.
    void giveUpTooLarge();
    void reportError(int code, const QString &message);
    void emitFinish();

    QNetworkReply *m_networkReply;
    UApiProcessor *m_processor;
    QTimer *m_timer = nullptr;
    // Ends the call however its bytes keep coming.
    QTimer *m_deadline = nullptr;
    int m_httpStatus = 0;
    bool m_timedOut = false;
    bool m_tooLarge = false;
    bool m_finished = false;
};
