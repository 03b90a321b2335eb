#include "unslookupprocess.h"

#include "utargetcheck.h"

#include <QRegularExpression>

UNslookupProcess::UNslookupProcess(QObject *parent)
    : UCommandProcess(parent)
{
}

UNslookupProcess::UNslookupProcess(const QString &domain, const QString &extra, QObject *parent)
    : UCommandProcess(parent)
    , m_domain(domain)
    , m_extra(extra)
{
}

void UNslookupProcess::setDomain(const QString &domain)
{
    m_domain = domain;
}

void UNslookupProcess::setExtra(const QString &extra)
{
    m_extra = extra;
}

bool UNslookupProcess::isValid() const
{
    // The extra text may only be one option; a second operand would name the
    // server to ask, and "-" alone makes nslookup wait for input for ever.
    static const QRegularExpression option(
        QRegularExpression::anchoredPattern(QStringLiteral("-[A-Za-z][A-Za-z0-9=]*")));
    return UTargetCheck::isIpv4OrHostName(m_domain)
        && (m_extra.isEmpty() || option.match(m_extra).hasMatch());
}

UCommandProcess::Command UNslookupProcess::command() const
{
    Command toRun{QStringLiteral("nslookup"), {}};
    if (!m_extra.isEmpty())
        toRun.arguments << m_extra;
    toRun.arguments << m_domain;
    return toRun;
}
