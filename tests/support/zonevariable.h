#pragma once

#include <QByteArray>

// TZ as a user may have started the program with it, set or unset, for as
// long as the object lives; the test's own comes back when it goes.
class ZoneVariable
{
public:
    // Unset when set is false.
    ZoneVariable(bool set, const QByteArray &zone);
    ~ZoneVariable();

    // The test columns "set" (bool) and "zone" (QByteArray): a row without
    // TZ, and one with a zone of the user's.
    static void addRows();

    ZoneVariable(const ZoneVariable &) = delete;
    ZoneVariable &operator=(const ZoneVariable &) = delete;

private:
    static void apply(bool set, const QByteArray &zone);

    const bool m_wasSet;
    const QByteArray m_was;
};
