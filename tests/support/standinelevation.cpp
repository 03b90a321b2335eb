/*
 * Gives the calling thread a view of the mounts in which a script stands at /usr/bin/pkexec and
 * writes to /var/lib land in a temporary folder. setUp() works in steps and stops at the first
 * that fails, returning the reason; an empty string means success and is what isValid() tests. The
 * tool is installed before the thread leaves the machine's namespace, and the destructor takes the
 * thread back through the handle in m_machineNamespace.
 */
#include "standinelevation.h"

#include "testpaths.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// errno must still be that of the failed call when this runs.
QString failure(const QString &what)
{
    return what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

StandinElevation::StandinElevation()
    : m_root(QStringLiteral("/run/helvane-elevation-XXXXXX"))
{
    m_error = setUp();
}

StandinElevation::~StandinElevation()
{
    // At -1 the thread never left the machine's namespace. Otherwise setns() moves only the
    // calling thread, so the object must be destroyed in the thread that made it. m_root is
    // destroyed after this body, so its folder is removed once the thread no longer sees the
    // overlay.
    if (m_machineNamespace < 0)
        return;
    ::setns(m_machineNamespace, CLONE_NEWNS);
    ::close(m_machineNamespace);
}

bool StandinElevation::isValid() const
{
    return m_error.isEmpty();
}

QString StandinElevation::error() const
{
    return m_error;
}

QString StandinElevation::installRoot() const
{
    return m_root.filePath(QStringLiteral("install"));
}

QString StandinElevation::toolPath() const
{
    // The installed path is absolute, so the two are joined as plain text, just as DESTDIR is put
    // in front of it.
    return installRoot() + installedToolPath();
}

QString StandinElevation::installedToolPath()
{
    return QStringLiteral(HELVANE_INSTALLED_COMPANION);
}

QString StandinElevation::setUp()
{
    if (::geteuid() != 0)
        return QStringLiteral("installing the tool root-owned and replacing pkexec need root");
    if (!m_root.isValid())
        return QStringLiteral("no folder in /run: ") + m_root.errorString();
    // As an installed system's folders: anyone may look, root alone write.
    if (!QFile::setPermissions(m_root.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                  | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                                  | QFile::ExeOther))
        return QStringLiteral("cannot open ") + m_root.path();

    // The build's own install step, as an installer runs it.
    QProcess install;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // DESTDIR goes in front of the absolute paths the install step writes to, so the files land
    // below m_root and not in the system.
    environment.insert(QStringLiteral("DESTDIR"), installRoot());
    install.setProcessEnvironment(environment);
    install.setWorkingDirectory(m_root.path());
    // With both channels merged, readAll() below puts normal output and errors into the failure
    // message.
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(HELVANE_CMAKE_COMMAND),
                  {QStringLiteral("--install"), TestPaths::binaryDir(), QStringLiteral("--component"),
                   QStringLiteral("companion")});
    if (!install.waitForFinished(120000) || install.exitStatus() != QProcess::NormalExit || install.exitCode() != 0)
        return QStringLiteral("the install step failed: ") + QString::fromLocal8Bit(install.readAll());
    // Exit code 0 is not enough, since cmake --install also succeeds when the component has
    // nothing to install.
    if (!QFile::exists(toolPath()))
        return QStringLiteral("the install step put no tool at ") + toolPath();

    // Opened before unshare(), after which the same path would name the new namespace. It is
    // thread-self because each thread can have a mount namespace of its own.
    m_machineNamespace = ::open("/proc/thread-self/ns/mnt", O_RDONLY | O_CLOEXEC);
    if (m_machineNamespace < 0)
        return failure(QStringLiteral("opening the mount namespace"));
    // Only this thread moves; processes started from other threads still see the machine's mounts.
    // It also stops sharing its working directory with the other threads, which setns() requires
    // for the way back.
    if (::unshare(CLONE_NEWNS) != 0)
        return failure(QStringLiteral("unshare"));
    // Without this the mounts below would show in the machine's namespace.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return failure(QStringLiteral("making mounts private"));
    const QByteArray standin =
        QFile::encodeName(TestPaths::sourceDir() + QStringLiteral("/tests/support/standin/standin.sh"));
    // The bind mount covers the real file without changing it. The target must exist, and the
    // script's own permission bits apply, so it has to be executable.
    if (::mount(standin.constData(), "/usr/bin/pkexec", nullptr, MS_BIND, nullptr) != 0)
        return failure(QStringLiteral("putting the stand-in in pkexec's place"));
    // The machine's /var/lib as it is, with this namespace's writes kept apart.
    const QString upper = m_root.filePath(QStringLiteral("var-lib"));
    // An overlay needs its work folder on the same file system as the upper one, so both lie in
    // m_root.
    const QString work = m_root.filePath(QStringLiteral("var-lib-work"));
    if (!QDir().mkpath(upper) || !QDir().mkpath(work))
        return QStringLiteral("no folders for /var/lib's writes");
    // The lower folder is looked up before the overlay covers that path, so it still means the
    // machine's own /var/lib.
    const QByteArray options = "lowerdir=/var/lib,upperdir=" + QFile::encodeName(upper)
                               + ",workdir=" + QFile::encodeName(work);
    if (::mount("overlay", "/var/lib", "overlay", 0, options.constData()) != 0)
        return failure(QStringLiteral("keeping /var/lib's writes apart"));
    return QString();
}
