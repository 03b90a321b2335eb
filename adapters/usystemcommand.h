#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Runs one system tool and waits for it. The tool is looked up on PATH and
// started by its absolute path with an argument list, so no value ever
// passes through a shell.
class USystemCommand
{
public:
    // Long enough for a tool that waits on a system service, short enough
    // that a hung one does not stop the caller for good.
    static constexpr int DefaultTimeoutMs = 30000;

    // True when the tool ran and exited with 0; its standard output goes to
    // output when given.
    static bool run(const QString &program, const QStringList &arguments, QByteArray *output = nullptr,
                    int timeoutMs = DefaultTimeoutMs);
};
