/*
 * Runs a Python script as a child process and collects its output lines. start() blocks until the
 * first line, which must be "ready"; from then on the event loop delivers further lines to
 * readLines().
 */
#include "pythonstandin.h"

#include "testpaths.h"

PythonStandIn::PythonStandIn()
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

PythonStandIn::~PythonStandIn()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(10000);
}

bool PythonStandIn::start(const QString &script, const QStringList &arguments)
{
    m_process.start(QStringLiteral("python3"),
                    QStringList{TestPaths::sourceDir() + QStringLiteral("/tests/diagnostics/data/") + script}
                        + arguments);
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(30000))
            return false;
    }
    if (m_process.readLine().trimmed() != "ready")
        return false;
    QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &m_process, [this]() { readLines(); });
    // Lines that arrived together with "ready" are already buffered and might bring no further
    // signal, so they are fetched here.
    readLines();
    return true;
}

void PythonStandIn::readLines()
{
    while (m_process.canReadLine())
        m_lines << QString::fromUtf8(m_process.readLine().trimmed());
}

QStringList PythonStandIn::lines() const
{
    return m_lines;
}

void PythonStandIn::clearLines()
{
    m_lines.clear();
}
