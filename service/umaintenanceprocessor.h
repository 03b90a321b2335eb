/*
 * Declares the request whose array reply is read through a container and handed on as one signal
 * with the whole list.
 */
#pragma once

#include "uapiprocessor.h"
#include "utroubleshootingcontainer.h"

// GET /maintenance: the maintenance windows of the platform's games.
class UMaintenanceProcessor : public UApiProcessor
{
    Q_OBJECT

public:
    explicit UMaintenanceProcessor(QObject *parent = nullptr);

    bool isReadableReply(const QByteArray &body) const override;
    void handleReply(const QByteArray &body) override;

signals:
    void sendMaintenanceInfoList(const QList<UTroubleshootingContainer::MaintenanceInfo> &list);

private:
    // Null until a reply has been handled.
    UTroubleshootingContainer *m_container = nullptr;
};
