#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>

// The state and argument log of the stand-in nmcli, resolvectl and pkexec
// (standin/standin.py): a temporary folder that the stand-ins find through
// HELVANE_STANDIN_STATE, and the stand-ins first on PATH.
class StandinState
{
public:
    StandinState();
    ~StandinState();

    QString path() const;
    QString standinDirectory() const;
    void write(const QString &program, const QJsonObject &state) const;
    QJsonObject read(const QString &program) const;
    // Each run's arguments, in order, as one list per run of that program.
    QList<QStringList> runs(const QString &program) const;
    void clearLog() const;

private:
    QTemporaryDir m_directory;
    QByteArray m_oldPath;
};
