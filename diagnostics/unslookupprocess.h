#pragma once

#include "ucommandprocess.h"

// Runs nslookup for one domain, optionally with one option such as -type=A.
class UNslookupProcess : public UCommandProcess
{
    Q_OBJECT
public:
    explicit UNslookupProcess(QObject *parent = nullptr);
    UNslookupProcess(const QString &domain, const QString &extra, QObject *parent = nullptr);

    void setDomain(const QString &domain);
    void setExtra(const QString &extra);

protected:
    bool isValid() const override;
    Command command() const override;

private:
    QString m_domain;
    QString m_extra;
};
