#pragma once

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>

// Puts a scripted stand-in under the given tool names first on PATH. The
// stand-in records its arguments and writes the output the test sets.
class StandInTool
{
public:
    explicit StandInTool(const QStringList &names);
    ~StandInTool();

    bool isValid() const;
    QString directory() const;
    void setStdout(const QByteArray &bytes);
    void setStderr(const QByteArray &bytes);
    void setExit(const QString &codeOrCrash);
    void setSleep(double seconds);
    void reset();
    QStringList arguments() const;

private:
    void write(const QString &name, const QByteArray &bytes);

    QTemporaryDir m_dir;
    QStringList m_names;
    QByteArray m_oldPath;
    QByteArray m_oldDir;
};
