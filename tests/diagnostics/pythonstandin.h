#pragma once

#include <QProcess>
#include <QStringList>

// Runs one of the Python stand-ins of tests/diagnostics/data until the
// object goes: waits for its "ready" line, then gathers what it prints.
class PythonStandIn
{
public:
    PythonStandIn();
    ~PythonStandIn();
    PythonStandIn(const PythonStandIn &) = delete;
    PythonStandIn &operator=(const PythonStandIn &) = delete;

    bool start(const QString &script, const QStringList &arguments);
    // The lines printed after "ready", as far as the event loop has read them.
    QStringList lines() const;
    void clearLines();

private:
    void readLines();

    QProcess m_process;
    QStringList m_lines;
};
