#include "udownload.h"

#include "bbrowserpath.h"
#include "udeployment.h"
#include "ulocalzone.h"
#include "uredirect.h"
#include "uscreenshotcontroler.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryFile>
#include <QTimer>

namespace {

const int DefaultStallSeconds = 60;
const qint64 CopyBlockSize = 1 << 20;
// What the reply may hold unread: a sender faster than the disk waits on
// TCP instead of filling memory.
const qint64 ReadBufferBytes = 1 << 20;
// The name itself and the fresh names tried beside it.
const int MaxCopies = 10;

// Files this process saved itself. Only these are ever removed again, so a
// failed check or start never deletes a user's own file of the same name.
QSet<QString> &savedFiles()
{
    static QSet<QString> files;
    return files;
}

QString messageOf(UDownload::DownloadError code)
{
    switch (code) {
    case UDownload::DownloadFaild:
        return UDownload::tr("Download faild");
    case UDownload::FileNotExist:
        return UDownload::tr("File not exist");
    case UDownload::FileAlreadyExist:
        return UDownload::tr("File already exist");
    case UDownload::SaveFileError:
        return UDownload::tr("Save file error");
    case UDownload::ExecuteFaild:
        return UDownload::tr("Execute faild");
    }
    return QString();
}

}

UDownload::UDownload(QObject *parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
    , m_stallTimer(new QTimer(this))
    , m_deadlineTimer(new QTimer(this))
{
    m_stallTimer->setSingleShot(true);
    m_stallTimer->setInterval(DefaultStallSeconds * 1000);
    connect(m_stallTimer, &QTimer::timeout, this, [this] { giveUp(DownloadFaild); });
    m_deadlineTimer->setSingleShot(true);
    connect(m_deadlineTimer, &QTimer::timeout, this, [this] { giveUp(DownloadFaild); });
}

UDownload::~UDownload()
{
    releaseReply();
}

QString UDownload::fileHash() const
{
    return m_fileHash;
}

void UDownload::setFileHash(const QString &hash)
{
    if (hash == m_fileHash)
        return;
    m_fileHash = hash;
    emit fileHashChanged(m_fileHash);
}

QString UDownload::fileNameOf(const QUrl &url)
{
    // The address comes from outside: it may only fetch over HTTP and may only
    // name a plain file directly in the home folder. A leading dot would make
    // it one of the shell's start-up files, a leading dash an option.
    static const QRegularExpression plainName(QStringLiteral("\\A[A-Za-z0-9_][A-Za-z0-9._-]*\\z"));
    if (!URedirect::isWebUrl(url))
        return QString();
    QString name = QFileInfo(url.path()).fileName();
    if (name.isEmpty())
        name = QStringLiteral("index.html");
    if (!plainName.match(name).hasMatch())
        return QString();
    return name;
}

bool UDownload::isRefused(const QUrl &url)
{
    if (fileNameOf(url).isEmpty())
        return true;
    // Anyone on the way can swap a program fetched over plain HTTP, digest
    // and all; only the service's own host may send it so.
    const QString serviceHost = QUrl(QStringLiteral("https://") + UDeployment::serviceHost()).host();
    return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0
           && url.host().compare(serviceHost, Qt::CaseInsensitive) != 0;
}

int UDownload::timeUsed(qint64 elapsedMs)
{
    return int(qMax<qint64>(elapsedMs / 1000, 1));
}

void UDownload::setStallTimeout(int seconds)
{
    m_stallTimer->setInterval(seconds * 1000);
}

void UDownload::start(const QString &url)
{
    if (url.isEmpty() || m_reply)
        return;
    const QUrl address(url);
    const QString name = fileNameOf(address);
    if (isRefused(address)) {
        fail(DownloadFaild);
        return;
    }
    if (!checkedCopy(name).isEmpty()) {
        fail(FileAlreadyExist);
        return;
    }
    // Whatever holds the name already is not ours to replace.
    m_target.clear();
    for (const QString &copy : copyNames(name)) {
        if (!QFileInfo::exists(filePath(copy))) {
            m_target = copy;
            break;
        }
    }
    if (m_target.isEmpty()) {
        fail(SaveFileError);
        return;
    }
    const QString folder = UScreenshotControler::pictureFolder();
    auto part = std::make_unique<QTemporaryFile>(folder + QStringLiteral("/download-XXXXXX.part"));
    if (!BBrowserPath::makePrivateFolder(folder) || !part->open()) {
        fail(SaveFileError);
        return;
    }
    m_part = std::move(part);
    m_digest.reset();
    m_received = 0;
    m_maxBytes = UDeployment::remoteSupportMaxBytes();
    m_clock.start();
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    m_reply = m_manager->get(request);
    m_reply->setReadBufferSize(ReadBufferBytes);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &UDownload::handleMetaDataChanged);
    connect(m_reply, &QNetworkReply::readyRead, this, &UDownload::takeArrivedBytes);
    connect(m_reply, &QNetworkReply::finished, this, &UDownload::handleReplyFinish);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &UDownload::handleDownloadProgress);
    m_stallTimer->start();
    m_deadlineTimer->start(UDeployment::remoteSupportDeadlineMs());
}

bool UDownload::isFileExist(const QString &path) const
{
    const QString name = fileNameOf(QUrl(path));
    return !name.isEmpty() && !checkedCopy(name).isEmpty();
}

void UDownload::executeFile(const QString &path)
{
    const QString name = fileNameOf(QUrl(path));
    const QString file = name.isEmpty() ? QString() : checkedCopy(name);
    if (file.isEmpty()) {
        // Files of another digest are not run; those saved here go.
        bool present = false;
        for (const QString &copy : name.isEmpty() ? QStringList() : copyNames(name)) {
            if (QFileInfo::exists(filePath(copy))) {
                present = true;
                removeIfSavedHere(filePath(copy));
            }
        }
        fail(present ? ExecuteFaild : FileNotExist);
        return;
    }
    // A saved file carries no execute permission on this platform.
    QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::ExeOwner);

    // Detached, so the program outlives this object and the panel that owns it.
    QProcess process;
    process.setProgram(file);
    process.setWorkingDirectory(QDir::homePath());
    process.setProcessEnvironment(ULocalZone::userEnvironment());
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    if (!process.startDetached()) {
        removeIfSavedHere(file);
        fail(ExecuteFaild);
    }
}

void UDownload::cancel()
{
    if (m_reply)
        m_reply->abort();
}

void UDownload::handleReplyFinish()
{
    if (!m_reply)
        return;
    const QNetworkReply::NetworkError code = m_reply->error();
    if (code == QNetworkReply::NoError && !takeArrivedBytes())
        return;
    releaseReply();
    const std::unique_ptr<QTemporaryFile> part = std::move(m_part);

    if (code != QNetworkReply::NoError) {
        if (code != QNetworkReply::OperationCanceledError)
            fail(DownloadFaild);
        return;
    }
    const QString digest = QString::fromLatin1(m_digest.result().toHex());
    if (digest != m_fileHash) {
        fail(DownloadFaild);
        return;
    }
    save(*part);
}

void UDownload::handleMetaDataChanged()
{
    // A body announced too large is not fetched at all.
    if (m_reply && m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > m_maxBytes)
        giveUp(DownloadFaild);
}

bool UDownload::takeArrivedBytes()
{
    if (!m_reply)
        return false;
    const QByteArray data = m_reply->readAll();
    if (data.isEmpty())
        return true;
    m_stallTimer->start();
    m_received += data.size();
    if (m_received > m_maxBytes) {
        giveUp(DownloadFaild);
        return false;
    }
    if (m_part->write(data) != data.size()) {
        giveUp(SaveFileError);
        return false;
    }
    m_digest.addData(data);
    return true;
}

void UDownload::handleDownloadProgress(qint64 bytesReceived, qint64 bytesTotal)
{
    // Without a known length there is no fraction to report. Qt still gives
    // a last report with the total once such a download ends.
    if (bytesTotal > 0 && m_reply && m_reply->header(QNetworkRequest::ContentLengthHeader).isValid())
        emit progress(double(bytesReceived) / double(bytesTotal));
}

void UDownload::giveUp(DownloadError code)
{
    releaseReply();
    m_part.reset();
    fail(code);
}

void UDownload::releaseReply()
{
    m_stallTimer->stop();
    m_deadlineTimer->stop();
    if (!m_reply)
        return;
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

void UDownload::fail(DownloadError code)
{
    emit error(code, messageOf(code));
}

void UDownload::save(QTemporaryFile &part)
{
    // NewOnly: a file that appeared since the check at start is never truncated.
    QFile file(filePath(m_target));
    if (!part.flush() || !part.seek(0) || !file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        fail(SaveFileError);
        return;
    }
    savedFiles().insert(file.fileName());
    bool written = true;
    QByteArray block;
    while (written && !part.atEnd()) {
        block = part.read(CopyBlockSize);
        written = !block.isEmpty() && file.write(block) == block.size();
    }
    written = written && file.flush();
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
        removeIfSavedHere(file.fileName());
        fail(SaveFileError);
        return;
    }
    emit success(timeUsed(m_clock.elapsed()));
}

void UDownload::removeIfSavedHere(const QString &fileName)
{
    if (savedFiles().remove(fileName))
        QFile::remove(fileName);
}

QStringList UDownload::copyNames(const QString &name)
{
    const QFileInfo info(name);
    const QString suffix = info.completeSuffix().isEmpty() ? QString() : QLatin1Char('.') + info.completeSuffix();
    QStringList names{name};
    for (int i = 1; i < MaxCopies; ++i)
        names.append(info.baseName() + QLatin1Char('-') + QString::number(i) + suffix);
    return names;
}

QString UDownload::checkedCopy(const QString &name) const
{
    // Bounded work: a file larger than any download is not read.
    const qint64 maxBytes = UDeployment::remoteSupportMaxBytes();
    for (const QString &copy : copyNames(name)) {
        const QString path = filePath(copy);
        const QFileInfo info(path);
        if (!info.isFile() || info.size() > maxBytes)
            continue;
        const QString digest = md5Of(path);
        if (!digest.isEmpty() && digest == m_fileHash)
            return path;
    }
    return QString();
}

QString UDownload::filePath(const QString &fileName)
{
    return QDir::homePath() + QLatin1Char('/') + fileName;
}

QString UDownload::md5Of(const QString &path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Md5);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}
