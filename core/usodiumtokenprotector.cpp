#include "usodiumtokenprotector.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <sodium.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char FormatVersion = 1;
const int KeySize = crypto_secretbox_KEYBYTES;
// How long an instance waits for another that makes or mends the key file.
const int LockWait = 10000;

// Reads or writes the whole buffer, retrying after signals.
bool transfer(int fd, char *data, size_t size, bool writing)
{
    while (size > 0) {
        const ssize_t done = writing ? ::write(fd, data, size) : ::read(fd, data, size);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return false;
        data += done;
        size -= size_t(done);
    }
    return true;
}

}

USodiumTokenProtector::USodiumTokenProtector(const QString &keyFilePath)
    : m_keyFilePath(keyFilePath)
    , m_ready(sodium_init() >= 0)
{
}

USodiumTokenProtector::~USodiumTokenProtector()
{
    if (!m_key.isEmpty())
        sodium_memzero(m_key.data(), size_t(m_key.size()));
}

QByteArray USodiumTokenProtector::protect(const QByteArray &plain)
{
    if (!loadKey(true))
        return QByteArray();
    QByteArray opaque(1 + crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(),
                      Qt::Uninitialized);
    auto *out = reinterpret_cast<unsigned char *>(opaque.data());
    out[0] = FormatVersion;
    unsigned char *nonce = out + 1;
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(plain.constData()),
                          quint64(plain.size()), nonce,
                          reinterpret_cast<const unsigned char *>(m_key.constData()));
    return opaque;
}

bool USodiumTokenProtector::unprotect(const QByteArray &opaque, QByteArray *plain)
{
    const int headerSize = 1 + crypto_secretbox_NONCEBYTES;
    if (opaque.size() < headerSize + int(crypto_secretbox_MACBYTES) || opaque.at(0) != FormatVersion)
        return false;
    if (!loadKey(false))
        return false;
    const auto *in = reinterpret_cast<const unsigned char *>(opaque.constData());
    const quint64 cipherSize = quint64(opaque.size() - headerSize);
    QByteArray result(int(cipherSize - crypto_secretbox_MACBYTES), Qt::Uninitialized);
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(result.data()),
                                   in + headerSize, cipherSize, in + 1,
                                   reinterpret_cast<const unsigned char *>(m_key.constData()))
        != 0)
        return false;
    *plain = result;
    return true;
}

bool USodiumTokenProtector::loadKey(bool create)
{
    if (!m_ready)
        return false;
    if (!m_key.isEmpty())
        return true;
    // Key files appear whole (see createKeyFile), so without the lock a
    // read finds the key or no file, also while another instance makes it.
    KeyFile state = readKeyFile();
    if (state == KeyFile::Read)
        return true;
    if (state == KeyFile::Unavailable || (state == KeyFile::Missing && !create))
        return false;
    // One instance at a time makes the key or sets a damaged one aside. The
    // file is judged again once the lock is ours: an instance that held it
    // may have just made the key, or already replaced the damaged one.
    if (create)
        makeFolder();
    QLockFile lock(m_keyFilePath + QStringLiteral(".lock"));
    if (!lock.tryLock(LockWait))
        return false;
    state = readKeyFile();
    // Kept, a damaged key would silently drop every later token.
    if (state == KeyFile::Damaged && setAsideDamagedKeyFile())
        state = KeyFile::Missing;
    if (state != KeyFile::Missing || !create)
        return state == KeyFile::Read;
    // One made meanwhile by a program that takes no lock is used as it is.
    return createKeyFile() || readKeyFile() == KeyFile::Read;
}

USodiumTokenProtector::KeyFile USodiumTokenProtector::readKeyFile()
{
    const int fd = ::open(QFile::encodeName(m_keyFilePath).constData(),
                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return KeyFile::Missing;
        // A link, or a file this user may not read.
        if (errno == ELOOP || errno == EACCES || errno == EPERM)
            return KeyFile::Damaged;
        return KeyFile::Unavailable;
    }
    QByteArray key(KeySize, Qt::Uninitialized);
    char extra;
    struct stat info;
    const bool complete = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)
        && transfer(fd, key.data(), size_t(KeySize), false) && ::read(fd, &extra, 1) == 0;
    ::close(fd);
    if (!complete) {
        sodium_memzero(key.data(), size_t(key.size()));
        return KeyFile::Damaged;
    }
    m_key = key;
    return KeyFile::Read;
}

bool USodiumTokenProtector::setAsideDamagedKeyFile()
{
    // An earlier damaged file keeps its name.
    const auto taken = [](const QString &path) {
        struct stat info;
        return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
    };
    QString kept = m_keyFilePath + QStringLiteral(".damaged");
    for (int n = 2; taken(kept); ++n)
        kept = m_keyFilePath + QStringLiteral(".damaged-%1").arg(n);
    const bool moved =
        ::rename(QFile::encodeName(m_keyFilePath).constData(), QFile::encodeName(kept).constData()) == 0;
    if (!m_damageReported) {
        m_damageReported = true;
        if (moved)
            qWarning("The token key file %s could not be used; it is kept as %s and a new key is made. "
                     "Tokens stored with the old key cannot be read.",
                     qPrintable(m_keyFilePath), qPrintable(kept));
        else
            qWarning("The token key file %s could not be used, nor moved aside", qPrintable(m_keyFilePath));
    }
    return moved;
}

void USodiumTokenProtector::makeFolder() const
{
    const QString folder = QFileInfo(m_keyFilePath).absolutePath();
    if (!QFileInfo::exists(folder)) {
        QDir().mkpath(QFileInfo(folder).absolutePath());
        ::mkdir(QFile::encodeName(folder).constData(), 0700);
    }
}

bool USodiumTokenProtector::createKeyFile()
{
    // Written whole under a name of its own and then given the key file's
    // name, so that no instance reads a key file half made.
    const QByteArray path = QFile::encodeName(m_keyFilePath);
    QByteArray temporary = path + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    QByteArray key(KeySize, Qt::Uninitialized);
    randombytes_buf(key.data(), size_t(KeySize));
    // The mode must not depend on the umask: 0600 exactly.
    bool made = ::fchmod(fd, 0600) == 0 && transfer(fd, key.data(), size_t(KeySize), true) && ::fsync(fd) == 0;
    made = ::close(fd) == 0 && made;
    // link() replaces nothing; where the file system has no links, the
    // lock keeps other instances of ours away.
    made = made
        && (::link(temporary.constData(), path.constData()) == 0
            || (errno != EEXIST && ::rename(temporary.constData(), path.constData()) == 0));
    ::unlink(temporary.constData());
    if (!made) {
        sodium_memzero(key.data(), size_t(key.size()));
        return false;
    }
    m_key = key;
    return true;
}
