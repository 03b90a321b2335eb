#include "bbrowserpath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString parentOf(const QString &path)
{
    return QDir::cleanPath(path + QStringLiteral("/.."));
}

}

BBrowserPath *BBrowserPath::instance()
{
    static BBrowserPath *path = new BBrowserPath;
    return path;
}

BBrowserPath::BBrowserPath()
    : m_applicationFolderName(QStringLiteral("HELVANE"))
    , m_maintenanceToolName(QStringLiteral("VeVoziruzarodEdiv"))
    , m_organisationName(QStringLiteral("Ri-zov"))
{
    QString program = QCoreApplication::arguments().value(0);
    int separator = program.lastIndexOf(QLatin1Char('\\'));
    if (separator < 0)
        separator = program.lastIndexOf(QLatin1Char('/'));
    m_executableFolder = program.left(qMax(separator, 0)).replace(QLatin1Char('\\'), QLatin1Char('/'));
    m_executableName = program.mid(separator + 1);

    m_dataPath = findDataPath();
}

QString BBrowserPath::findDataPath() const
{
    QString path = QDir::cleanPath(
        QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));

    // The location ends in the organisation and application names; put ours
    // in their place.
    const QString applicationName = QCoreApplication::applicationName();
    const bool needsApplicationFolder =
        !applicationName.isEmpty() && applicationName != m_applicationFolderName;
    if (needsApplicationFolder)
        path = parentOf(path);

    const QString organisationName = QCoreApplication::organizationName();
    if (!organisationName.isEmpty() && organisationName != m_organisationName) {
        path = parentOf(path) + QLatin1Char('/') + m_organisationName;
        makePrivateFolder(path);
    }
    if (needsApplicationFolder)
        path += QLatin1Char('/') + m_applicationFolderName;
    // It holds the store and the tokens' key: owner-only, also when an
    // earlier version left it open.
    makePrivateFolder(path);
    return QDir(path).absolutePath();
}

bool BBrowserPath::makePath(const QString &path)
{
    return QDir().mkpath(path);
}

bool BBrowserPath::makePrivateFolder(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    if (!QFileInfo::exists(path)) {
        QDir().mkpath(parentOf(path));
        ::mkdir(name.constData(), 0700);
    }
    // Checked and changed through one descriptor, so a link put in its
    // place meanwhile is never followed.
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info;
    const bool ours = ::fstat(fd, &info) == 0 && info.st_uid == ::geteuid();
    // The umask may have taken bits from a new folder: set the mode exactly.
    const bool closed = ours && ((info.st_mode & 07777) == 0700 || ::fchmod(fd, 0700) == 0);
    ::close(fd);
    return closed;
}
