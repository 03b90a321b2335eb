#include "utargetcheck.h"

#include "networkadapterinfo.h"

#include <QRegularExpression>

namespace {

const int MaxHostNameLength = 253;

// The patterns are anchored: the whole text must match.
bool matchesWhole(const QRegularExpression &expression, const QString &text)
{
    return expression.match(text).hasMatch();
}

}

bool UTargetCheck::isIpv4Address(const QString &text)
{
    // Without leading zeros: the system tools read "010" as octal.
    return isDottedIpv4(text);
}

bool UTargetCheck::isHostName(const QString &text)
{
    // Labels of 1 to 63 letters, digits and inner hyphens, 253 characters in
    // all; the last label is letters only, so that no address reads as a name.
    static const QRegularExpression hostName(QRegularExpression::anchoredPattern(QStringLiteral(
        R"((?:[a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?\.)+[a-zA-Z]{2,63})")));
    return text.size() <= MaxHostNameLength && matchesWhole(hostName, text);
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
    return isPort(text.mid(colon + 1)) && isIpv4OrHostName(text.left(colon));
}

bool UTargetCheck::isPort(const QString &text)
{
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,5}")));
    if (!matchesWhole(digits, text))
        return false;
    const int number = text.toInt();
    return number >= 1 && number <= 65535;
}
