#pragma once

#include <QString>

// Checks for the names that the service hands us to probe. They go into
// command lines and request URLs, so only a plain IPv4 address or host name
// is let through: nothing that a tool could read as an option or a second
// operand.
class UTargetCheck
{
public:
    static bool isIpv4Address(const QString &text);
    static bool isHostName(const QString &text);
    static bool isIpv4OrHostName(const QString &text);
    // An IPv4 address or host name, optionally followed by ":port".
    static bool isHostWithOptionalPort(const QString &text);
    // A port number, 1-65535, in decimal digits alone.
    static bool isPort(const QString &text);
};
