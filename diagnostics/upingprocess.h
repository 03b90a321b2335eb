#pragma once

#include "ucommandprocess.h"

// Runs ping against one address or host name a given number of times.
class UPingProcess : public UCommandProcess
{
    Q_OBJECT
public:
    explicit UPingProcess(QObject *parent = nullptr);
    UPingProcess(const QString &target, int count, QObject *parent = nullptr);

    void setTarget(const QString &target);
    void setCount(int count);

protected:
    bool isValid() const override;
    Command command() const override;

private:
    QString m_target;
    int m_count = 4;
};
