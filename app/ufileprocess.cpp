#include "ufileprocess.h"

#include <QAtomicPointer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QAtomicPointer<UFileProcess> worker;
QThread *workerThread = nullptr;

} // namespace

UFileProcess *UFileProcess::instance()
{
    UFileProcess *process = worker.loadAcquire();
    if (process)
        return process;
    static QMutex mutex;
    QMutexLocker locker(&mutex);
    process = worker.loadAcquire();
    if (process)
        return process;

    process = new UFileProcess;
    workerThread = new QThread;
    // Freed on its own thread when that thread's loop ends.
    connect(workerThread, &QThread::finished, process, &QObject::deleteLater);
    workerThread->start(QThread::InheritPriority);
    process->moveToThread(workerThread);
    connect(process, &UFileProcess::copy, process, &UFileProcess::handleCopy);
    connect(process, &UFileProcess::remove, process, &UFileProcess::handleRemove);
    // The thread must be stopped and joined while the application object
    // still exists; a thread left running at exit is torn down mid-work.
    qAddPostRoutine(shutDown);
    worker.storeRelease(process);
    return process;
}

QString UFileProcess::privateTempFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::TempLocation) + QStringLiteral("/helvane-")
           + QString::number(geteuid());
}

void UFileProcess::handleCopy(const QString &originPath, const QString &destPath)
{
    if (originPath.isEmpty() || destPath.isEmpty() || !QFile::exists(originPath)
        || !makePrivateFolder(QFileInfo(destPath).absolutePath()) || !QFile::copy(originPath, destPath)) {
        emit copyError();
        return;
    }
    // A copy out of the resources is read-only and not executable; the
    // tool must be startable.
    if (!QFile::setPermissions(destPath, QFile::ReadOwner | QFile::ExeOwner)) {
        QFile::remove(destPath);
        emit copyError();
        return;
    }
    emit copySuccess();
}

void UFileProcess::handleRemove(const QString &filePath)
{
    if (filePath.isEmpty() || !QFile::exists(filePath)) {
        emit removeError();
        return;
    }
    QFile file(filePath);
    if (!file.setPermissions(file.permissions() | QFile::WriteOwner)) {
        emit removeError();
        return;
    }
    if (!file.exists()) {
        emit removeSuccess();
        return;
    }
    if (file.remove())
        emit removeSuccess();
    else
        emit removeError();
}

bool UFileProcess::makePrivateFolder(const QString &path)
{
    const QByteArray nativePath = QFile::encodeName(path);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    if (::mkdir(nativePath.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    // Another user may have made the folder first, to put a file of their
    // own in place of ours: only a real folder of ours will do.
    struct stat status;
    if (::lstat(nativePath.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != geteuid())
        return false;
    return (status.st_mode & 0077) == 0 || ::chmod(nativePath.constData(), 0700) == 0;
}

void UFileProcess::shutDown()
{
    UFileProcess *process = worker.fetchAndStoreOrdered(nullptr);
    if (!process)
        return;
    workerThread->quit();
    workerThread->wait();
    delete workerThread;
    workerThread = nullptr;
}
