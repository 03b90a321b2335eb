/*
 * Redirects the tools that child processes find by changing this process's environment for the
 * lifetime of one object, and exchanges JSON files with them in a temporary folder. A test calls
 * write() before a run and looks at the outcome with read() and runs(). The environment is
 * process-wide, so two objects alive at once would overwrite each other's settings.
 */
#include "standinstate.h"

#include "testpaths.h"

#include <QFile>
#include <QJsonDocument>

StandinState::StandinState()
    : m_oldPath(qgetenv("PATH"))
{
    qputenv("HELVANE_STANDIN_STATE", QFile::encodeName(m_directory.path()));
    qputenv("PATH", QFile::encodeName(standinDirectory()) + ':' + m_oldPath);
}

StandinState::~StandinState()
{
    qputenv("PATH", m_oldPath);
    qunsetenv("HELVANE_STANDIN_STATE");
}

QString StandinState::path() const
{
    return m_directory.path();
}

QString StandinState::standinDirectory() const
{
    return TestPaths::sourceDir() + QStringLiteral("/tests/diagnostics/standin");
}

void StandinState::write(const QString &program, const QJsonObject &state) const
{
    QFile file(m_directory.filePath(program + QStringLiteral(".json")));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(QJsonDocument(state).toJson());
}

QJsonObject StandinState::read(const QString &program) const
{
    QFile file(m_directory.filePath(program + QStringLiteral(".json")));
    // A missing file and one that holds no JSON object both read as an empty object.
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
}

QList<QStringList> StandinState::runs(const QString &program) const
{
    QList<QStringList> result;
    QFile file(m_directory.filePath(QStringLiteral("log")));
    if (!file.open(QIODevice::ReadOnly))
        return result;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QJsonObject entry = QJsonDocument::fromJson(line).object();
        // Each line is a JSON object of its own. The empty piece after the last line break parses
        // to an empty object, which matches no named program.
        if (entry.value(QStringLiteral("program")).toString() != program)
            continue;
        QStringList arguments;
        for (const QJsonValue &argument : entry.value(QStringLiteral("args")).toArray())
            arguments.append(argument.toString());
        result.append(arguments);
    }
    return result;
}

void StandinState::clearLog() const
{
    QFile::remove(m_directory.filePath(QStringLiteral("log")));
}
