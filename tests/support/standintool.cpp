/*
 * Links one script under several tool names in a temporary folder at the head of PATH, and steers
 * it by small files there. The setters each write one such file and arguments() reads back "argv";
 * the files carry no tool name, so the linked names share them.
 */
#include "standintool.h"

#include "testpaths.h"

#include <QFile>
#include <QFileInfo>

StandInTool::StandInTool(const QStringList &names)
    : m_names(names)
    , m_oldPath(qgetenv("PATH"))
    , m_oldDir(qgetenv("HELVANE_STANDIN_DIR"))
{
    const QString script = TestPaths::sourceDir() + QStringLiteral("/tests/support/data/standin-tool");
    for (const QString &name : names)
        QFile::link(script, m_dir.filePath(name));
    qputenv("PATH", QFile::encodeName(m_dir.path()) + ':' + m_oldPath);
    qputenv("HELVANE_STANDIN_DIR", QFile::encodeName(m_dir.path()));
}

StandInTool::~StandInTool()
{
    qputenv("PATH", m_oldPath);
    // Null means the variable was unset before, which differs from set but empty.
    if (m_oldDir.isNull())
        qunsetenv("HELVANE_STANDIN_DIR");
    else
        qputenv("HELVANE_STANDIN_DIR", m_oldDir);
}

bool StandInTool::isValid() const
{
    // The constructor does not report a failed link; it shows here, as the check follows each link
    // to the script.
    for (const QString &name : m_names) {
        if (!QFileInfo(m_dir.filePath(name)).isExecutable())
            return false;
    }
    return m_dir.isValid();
}

QString StandInTool::directory() const
{
    return m_dir.path();
}

void StandInTool::setStdout(const QByteArray &bytes)
{
    write(QStringLiteral("stdout"), bytes);
}

void StandInTool::setStderr(const QByteArray &bytes)
{
    write(QStringLiteral("stderr"), bytes);
}

void StandInTool::setExit(const QString &codeOrCrash)
{
    write(QStringLiteral("exit"), codeOrCrash.toUtf8());
}

void StandInTool::setSleep(double seconds)
{
    write(QStringLiteral("sleep"), QByteArray::number(seconds));
}

void StandInTool::reset()
{
    for (const char *name : {"stdout", "stderr", "exit", "sleep", "argv"})
        QFile::remove(m_dir.filePath(QLatin1String(name)));
}

QStringList StandInTool::arguments() const
{
    QFile file(m_dir.filePath(QStringLiteral("argv")));
    // Keeps a missing record apart from an empty one, which gives an empty list.
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("<not run>")};
    QStringList arguments;
    const QList<QByteArray> parts = file.readAll().split('\0');
    // Each argument ends in a NUL byte, so the piece after the last NUL is left out; empty
    // arguments are kept.
    for (int i = 0; i + 1 < parts.size(); ++i)
        arguments << QString::fromUtf8(parts.at(i));
    return arguments;
}

void StandInTool::write(const QString &name, const QByteArray &bytes)
{
    QFile file(m_dir.filePath(name));
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}
