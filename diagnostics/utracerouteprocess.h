#pragma once

#include "ucommandprocess.h"

// Runs traceroute towards one IPv4 address or host name.
class UTraceRouteProcess : public UCommandProcess
{
    Q_OBJECT
public:
    explicit UTraceRouteProcess(QObject *parent = nullptr);
    UTraceRouteProcess(const QString &target, QObject *parent = nullptr);

    void setTarget(const QString &target);

protected:
    bool isValid() const override;
    Command command() const override;

private:
    QString m_target;
};
