/*
 * Gives the process network, mount and host-name namespaces of its own and fills them from a
 * Setup. enter() runs the steps in order and keeps the first failure's text in a static string,
 * which error() returns later; an empty text means success.
 */
#include "privatenetwork.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>

#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Joins the step's name with the reason from errno, as in "unshare: Operation not permitted".
QString failure(const char *what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

bool bringLoopbackUp()
{
    // The socket carries no traffic; it only serves as a handle for the interface ioctls.
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    ifreq request;
    std::memset(&request, 0, sizeof request);
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    // The flags are read first because setting them replaces the whole set; IFF_UP is then added
    // to what was there.
    bool ok = ::ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    request.ifr_flags |= IFF_UP;
    ok = ok && ::ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    ::close(fd);
    return ok;
}

// The file's text stays reachable through the mount after the file is gone.
bool replaceFile(const char *target, const QByteArray &content)
{
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/privatenetwork-XXXXXX"));
    if (!file.open() || file.write(content) != content.size() || !file.flush())
        return false;
    // The bind mount covers the target only in this mount namespace; the real file is never
    // written.
    return ::mount(QFile::encodeName(file.fileName()).constData(), target, nullptr, MS_BIND, nullptr) == 0;
}

}

QString PrivateNetwork::s_error;

QString PrivateNetwork::error()
{
    return s_error;
}

bool PrivateNetwork::enter(const Setup &setup)
{
    s_error = enterNamespaces(setup);
    return s_error.isEmpty();
}

// The order matters: mounts come only after unshare() and the switch to private propagation. A
// failed step does not undo the earlier ones.
QString PrivateNetwork::enterNamespaces(const Setup &setup)
{
    if (::unshare(CLONE_NEWNET | CLONE_NEWNS | CLONE_NEWUTS) != 0)
        return failure("unshare");
    // Without this the mounts below would show in the machine's namespace.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return failure("making mounts private");
    // A new network namespace has only a loopback link, and that link starts down.
    if (!bringLoopbackUp())
        return failure("bringing lo up");
    if (!replaceFile("/etc/resolv.conf", setup.resolvConf))
        return failure("replacing /etc/resolv.conf");
    if (!replaceFile("/etc/hosts", setup.hosts))
        return failure("replacing /etc/hosts");
    // An empty name keeps the one copied from the machine when the namespace was made.
    if (!setup.hostName.isEmpty() && ::sethostname(setup.hostName.constData(), size_t(setup.hostName.size())) != 0)
        return failure("setting the host name");
    return QString();
}
