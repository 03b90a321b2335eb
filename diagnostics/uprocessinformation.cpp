#include "uprocessinformation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {
const QString procRoot = QStringLiteral("/proc");
}

UProcessInformation::UProcessInformation(QObject *parent)
    : QObject(parent)
{
}

QList<qint64> UProcessInformation::processIds() const
{
    QList<qint64> ids;
    const QStringList entries = QDir(procRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool numeric = false;
        const qint64 id = entry.toLongLong(&numeric);
        if (numeric && id > 0)
            ids.append(id);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

QString UProcessInformation::processName(qint64 processId) const
{
    const QString executable = QFile::symLinkTarget(procRoot + QLatin1Char('/') + QString::number(processId) + QStringLiteral("/exe"));
    return executable.isEmpty() ? QString() : QFileInfo(executable).fileName();
}

qint64 UProcessInformation::processIdByName(const QString &name) const
{
    if (name.isEmpty())
        return 0;
    const QString wanted = name.toCaseFolded();
    const QList<qint64> ids = processIds();
    for (qint64 id : ids) {
        if (processName(id).toCaseFolded() == wanted)
            return id;
    }
    return 0;
}

QList<WId> UProcessInformation::windowsOfProcess(qint64 processId)
{
    QList<WId> windows;
    const QList<quint32> clients = m_windows.clientWindows();
    for (quint32 window : clients) {
        if (m_windows.processId(window) == processId)
            windows.append(window);
    }
    return windows;
}

WId UProcessInformation::mainWindowOfProcess(qint64 processId)
{
    const QList<WId> windows = windowsOfProcess(processId);
    for (WId window : windows) {
        if (m_windows.owner(quint32(window)) == 0 && m_windows.isVisible(quint32(window))
            && !windowTitle(window).isEmpty())
            return window;
    }
    return 0;
}

QString UProcessInformation::windowTitle(WId window)
{
    return m_windows.title(quint32(window));
}
