#pragma once

#include "addtroubleshootingform.h"
#include "uhelvanesetting.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

class UHelvaneNetworkReply;
class UHelvaneNetworkSender;

// Entry point of the ticket service client, one per client object. Every
// operation but recentTroubleshootings() sends a request at once and returns
// a new wrapper without a parent; connect its success signal, error() and
// finish(), and release it after finish().
class UHelvaneApiManager : public QObject
{
    Q_OBJECT

public:
    explicit UHelvaneApiManager(QObject *parent = nullptr);

    UHelvaneNetworkReply *addTroubleshooting(const AddTroubleshootingForm &form);
    UHelvaneNetworkReply *getTroubleshooting(const QString &id, const QString &token, bool reading);
    UHelvaneNetworkReply *addTroubleshootingComment(const QString &id, const QString &message,
                                                    const QVariantMap &raw,
                                                    const QString &imagePath, bool autoReply,
                                                    const QString &token);
    UHelvaneNetworkReply *modifyTroubleshootingStatus(const QString &id, const QString &token);
    UHelvaneNetworkReply *getTroubleshootingEvents(const QString &id, const QDateTime &since,
                                                   const QString &token, bool reading);
    UHelvaneNetworkReply *getMaintenanceInfo();
    UHelvaneNetworkReply *getRecentTroubleshootingId();
    UHelvaneNetworkReply *verifyUrl(const QString &url);
    UHelvaneNetworkReply *checkSystemMaintenance();
    UHelvaneNetworkReply *addTroubleshootingRequirement(const QString &id, int requirementId,
                                                        const QString &reply,
                                                        const QString &token);
    UHelvaneNetworkReply *getMinimumVersionSupport();

    // The last five stored tickets, newest first; no request.
    QList<RecentTroubleshooting> recentTroubleshootings() const;

    void setTimeout(int seconds);

private:
    // Sends the request and relays its success signal through the wrapper's
    // signal of the same arguments; every operation is wired this way.
    template <typename Processor, typename... Arguments>
    UHelvaneNetworkReply *send(Processor *processor, void (Processor::*success)(Arguments...),
                               void (UHelvaneNetworkReply::*signal)(Arguments...));
    // Relays one more success signal of a request with two outcomes.
    template <typename Processor, typename... Arguments>
    static void relay(Processor *processor, void (Processor::*success)(Arguments...),
                      UHelvaneNetworkReply *reply, void (UHelvaneNetworkReply::*signal)(Arguments...));

    UHelvaneNetworkSender *m_sender;
    UHelvaneSetting *m_setting;
};
