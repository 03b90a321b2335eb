#pragma once

#include "uapiprocessor.h"

#include <QDateTime>

// GET of the base URL: probes whether the ticket service itself is under
// maintenance (503 with the window); any other outcome means it is not.
class USystemMaintenanceProcessor : public UApiProcessor
{
    Q_OBJECT

public:
    explicit USystemMaintenanceProcessor(QObject *parent = nullptr);

    bool isSuccessStatusCode(int status) const override;
    void handleReply(const QByteArray &body) override;
    void handleAlternativeReply(const QByteArray &body) override;

signals:
    void troubleshootingSystemUnderMaintenance(const QDateTime &start, const QDateTime &end);
    void troubleshootingSystemMaintenanceFinished();
};
