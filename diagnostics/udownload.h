#pragma once

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QTemporaryFile;
class QTimer;

// Downloads the remote-support program named by the service, checks it
// against the MD5 digest the service gives, keeps it in the home folder and
// starts it when asked to. A download is bounded in size, in its silence
// and in its whole time.
class UDownload : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString fileHash READ fileHash WRITE setFileHash NOTIFY fileHashChanged)

public:
    enum DownloadError {
        DownloadFaild = 0,
        FileNotExist = 1,
        FileAlreadyExist = 2,
        SaveFileError = 3,
        ExecuteFaild = 4,
    };
    Q_ENUM(DownloadError)

    explicit UDownload(QObject *parent = nullptr);
    ~UDownload() override;

    QString fileHash() const;
    void setFileHash(const QString &hash);

    // The name the file of a download address is kept under in the home
    // folder, or an empty text when the address names no acceptable file.
    static QString fileNameOf(const QUrl &url);
    // Whether nothing is fetched from the address: it names no acceptable
    // file, or it comes over plain HTTP from a host other than the ticket
    // service's own.
    static bool isRefused(const QUrl &url);
    // Whole seconds reported for a download that took elapsedMs, at least 1.
    static int timeUsed(qint64 elapsedMs);
    // How long a download may go without a byte arriving; 60 s unless set.
    void setStallTimeout(int seconds);

public slots:
    // Downloads the program unless a checked copy is present already
    // (FileAlreadyExist). A file of the name that does not match the digest
    // is left alone: the download goes to a fresh name beside it.
    void start(const QString &url);
    // Whether a copy of the program of that address whose digest matches
    // fileHash is in the home folder.
    bool isFileExist(const QString &path) const;
    // Runs that checked copy; a file of another digest is never run.
    void executeFile(const QString &path);
    void cancel();

signals:
    void success(int timeused);
    void error(int errorCode, const QString &errorMessage);
    void progress(double percentage);
    void fileHashChanged(const QString &hash);

protected slots:
    void handleReplyFinish();
    void handleDownloadProgress(qint64 bytesReceived, qint64 bytesTotal);

private:
    void handleMetaDataChanged();
    // Takes what has arrived into the partial file; false once the download
    // has been given up.
    bool takeArrivedBytes();
    // Ends the download without a result: the reply is dropped, the partial
    // file removed and the error reported.
    void giveUp(DownloadError code);
    void releaseReply();
    void fail(DownloadError code);
    void save(QTemporaryFile &part);
    void removeIfSavedHere(const QString &fileName);
    // The names a download of that file name may be kept under: the name
    // itself, then "base-1.suffix" and so on.
    static QStringList copyNames(const QString &name);
    // The path of the first copy whose digest matches fileHash; empty when
    // there is none.
    QString checkedCopy(const QString &name) const;
    static QString filePath(const QString &fileName);
    static QString md5Of(const QString &path);

    QNetworkAccessManager *m_manager;
    QTimer *m_stallTimer;
    // Ends a download that keeps trickling in.
    QTimer *m_deadlineTimer;
    QPointer<QNetworkReply> m_reply;
    // The body as it arrives, in the private remote-support folder; it
    // goes to the home folder only once its digest matches.
    std::unique_ptr<QTemporaryFile> m_part;
    QCryptographicHash m_digest{QCryptographicHash::Md5};
    qint64 m_received = 0;
    qint64 m_maxBytes = 0;
    // The copy name the current download is saved under.
    QString m_target;
    QElapsedTimer m_clock;
    QString m_fileHash;
};
