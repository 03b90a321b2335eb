/*
 * Finds a tool on PATH, runs it in the C locale with a time limit, and reports success only for a
 * normal exit with code 0.
 */
#include "usystemcommand.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

bool USystemCommand::run(const QString &program, const QStringList &arguments, QByteArray *output, int timeoutMs)
{
    const QString executable = QStandardPaths::findExecutable(program);
    if (executable.isEmpty())
        return false;

    QProcess process;
    // The output is parsed: it must not be translated.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    // A tool that asks for input meets end of file at once and does not wait for an answer.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(executable, arguments, QIODevice::ReadOnly);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        // Waits for the killed tool to end before the QProcess is destroyed.
        process.waitForFinished();
        return false;
    }
    // Filled even when the exit code then makes the result false.
    if (output)
        *output = process.readAllStandardOutput();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}
