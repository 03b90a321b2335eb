#include "udownload.h"

#include "uredirect.h"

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

namespace {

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
{
}

UDownload::~UDownload()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->deleteLater();
    }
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

int UDownload::timeUsed(qint64 elapsedMs)
{
    return int(qMax<qint64>(elapsedMs / 1000, 1));
}

void UDownload::start(const QString &url)
{
    if (url.isEmpty() || m_reply)
        return;
    const QUrl address(url);
    const QString name = fileNameOf(address);
    if (name.isEmpty()) {
        fail(DownloadFaild);
        return;
    }
    if (QFileInfo::exists(filePath(name))) {
        fail(FileAlreadyExist);
        return;
    }
    m_url = address;
    m_clock.start();
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    m_reply = m_manager->get(request);
    connect(m_reply, &QNetworkReply::finished, this, &UDownload::handleReplyFinish);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &UDownload::handleDownloadProgress);
}

bool UDownload::isFileExist(const QString &path) const
{
    const QString name = fileNameOf(QUrl(path));
    return !name.isEmpty() && QFileInfo::exists(filePath(name));
}

void UDownload::executeFile(const QString &path)
{
    const QString name = fileNameOf(QUrl(path));
    const QString file = name.isEmpty() ? QString() : filePath(name);
    if (file.isEmpty() || !QFileInfo::exists(file)) {
        fail(FileNotExist);
        return;
    }
    const QString digest = md5Of(file);
    if (digest.isEmpty() || digest != m_fileHash) {
        removeIfSavedHere(file);
        fail(ExecuteFaild);
        return;
    }
    // A saved file carries no execute permission on this platform.
    QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::ExeOwner);

    // Detached, so the program outlives this object and the panel that owns it.
    QProcess process;
    process.setProgram(file);
    process.setWorkingDirectory(QDir::homePath());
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
    QNetworkReply *reply = m_reply;
    if (!reply)
        return;
    m_reply = nullptr;
    reply->deleteLater();

    if (reply->error() != QNetworkReply::NoError) {
        if (reply->error() != QNetworkReply::OperationCanceledError)
            fail(DownloadFaild);
        return;
    }
    const QByteArray body = reply->readAll();
    const QString digest = QString::fromLatin1(QCryptographicHash::hash(body, QCryptographicHash::Md5).toHex());
    if (digest != m_fileHash) {
        fail(DownloadFaild);
        return;
    }
    save(body);
}

void UDownload::handleDownloadProgress(qint64 bytesReceived, qint64 bytesTotal)
{
    // Without a known length there is no fraction to report.
    if (bytesTotal > 0)
        emit progress(double(bytesReceived) / double(bytesTotal));
}

void UDownload::fail(DownloadError code)
{
    emit error(code, messageOf(code));
}

void UDownload::save(const QByteArray &body)
{
    // NewOnly: a file that appeared since the check at start is never truncated.
    QFile file(filePath(fileNameOf(m_url)));
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        fail(SaveFileError);
        return;
    }
    savedFiles().insert(file.fileName());
    const bool written = file.write(body) == body.size() && file.flush();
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
