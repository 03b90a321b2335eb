#include "utargetcheck.h"

#include <QRegularExpression>

namespace {

// The whole text must match; \d stays ASCII-only without the Unicode option.
bool matchesWhole(const QRegularExpression &expression, const QString &text)
{
    return expression.match(text).hasMatch();
}

}

bool UTargetCheck::isIpv4Address(const QString &text)
{
    static const QRegularExpression ipv4(QRegularExpression::anchoredPattern(QStringLiteral(
        R"(((2[0-4]\d|25[0-5]|[01]?\d\d?)\.){3}(2[0-4]\d|25[0-5]|[01]?\d\d?))")));
    return matchesWhole(ipv4, text);
}

bool UTargetCheck::isHostName(const QString &text)
{
    static const QRegularExpression hostName(QRegularExpression::anchoredPattern(QStringLiteral(
        R"((?:[a-zA-Z0-9][a-zA-Z0-9-]{0,61}[a-zA-Z0-9]\.)+[a-zA-Z]{2,})")));
    return matchesWhole(hostName, text);
}

bool UTargetCheck::isIpv4OrHostName(const QString &text)
{
    return isIpv4Address(text) || isHostName(text);
}

bool UTargetCheck::isHostWithOptionalPort(const QString &text)
{
    const int colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon < 0)
        return isIpv4OrHostName(text);
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,5}")));
    const QString port = text.mid(colon + 1);
    if (!matchesWhole(digits, port))
        return false;
    const int number = port.toInt();
    return number >= 1 && number <= 65535 && isIpv4OrHostName(text.left(colon));
}
