#pragma once

#include <QObject>
#include <QString>

class UDownload;
class UScreenshotControler;

// One remote-support request carried out on this machine: the download of
// the program with its repeats, its run, the capture of its window, and the
// state a panel shows of them. It lives apart from the panel, so that a
// download under way goes on, and reports once, while no panel shows it.
// The download may start by itself; the program runs only when the user
// presses the panel's button, whatever the service asks.
class URemoteSupportRun : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY urlChanged)
    // The program's file name and the host it comes from, as shown before
    // it runs; empty when the address names no file that can be kept.
    Q_PROPERTY(QString fileName READ fileName NOTIFY urlChanged)
    Q_PROPERTY(QString host READ host NOTIFY urlChanged)
    Q_PROPERTY(QString fileHash READ fileHash WRITE setFileHash NOTIFY fileHashChanged)
    Q_PROPERTY(bool autoDownload READ autoDownload WRITE setAutoDownload NOTIFY autoDownloadChanged)
    Q_PROPERTY(bool autoExecute READ autoExecute WRITE setAutoExecute NOTIFY autoExecuteChanged)
    Q_PROPERTY(bool finished READ finished WRITE setFinished NOTIFY finishedChanged)
    Q_PROPERTY(Phase phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(Tip tip READ tip NOTIFY tipChanged)
    Q_PROPERTY(bool progressShown READ progressShown NOTIFY progressChanged)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(int retryDownloadTimes READ retryDownloadTimes NOTIFY retryDownloadTimesChanged)
    Q_PROPERTY(int maxDownloadTimes READ maxDownloadTimes CONSTANT)

public:
    // What the control button offers, or what stands in its place.
    enum Phase {
        Ready,       // "Download"
        Downloading, // "Cancel download"
        Execute,     // "Execute"
        Executed,    // the program was started
        Answered,    // the request was answered before this run
        Refused,     // the address is not fetched from
    };
    Q_ENUM(Phase)

    // The line under the progress bar.
    enum Tip { NoTip, Percent, DownloadFinish, DownloadError, AddressRefused };
    Q_ENUM(Tip)

    explicit URemoteSupportRun(QObject *parent = nullptr);

    QString url() const { return m_url; }
    void setUrl(const QString &url);
    QString fileName() const;
    QString host() const;
    QString fileHash() const;
    void setFileHash(const QString &hash);
    bool autoDownload() const { return m_autoDownload; }
    void setAutoDownload(bool autoDownload);
    bool autoExecute() const { return m_autoExecute; }
    void setAutoExecute(bool autoExecute);
    // The request has been answered.
    bool finished() const { return m_finished; }
    void setFinished(bool finished);

    Phase phase() const { return m_phase; }
    Tip tip() const { return m_tip; }
    bool progressShown() const { return m_progressShown; }
    double progress() const { return m_progress; }
    int retryDownloadTimes() const { return m_retries; }
    static int maxDownloadTimes() { return 3; }

public slots:
    // Carries the request out: offers the program that is here already,
    // or fetches it when asked to. A download under way goes on.
    void start();
    // An answered request whose program is here offers to run it; nothing
    // runs.
    void offerPresentProgram();
    // The control button: runs the program (and captures its window when
    // the service asked for a run), cancels the download or starts one.
    void pressControl();

signals:
    // The download's outcome as a short JSON text; once at most.
    void downloadFinished(const QString &result);
    // The window picture's path, or "" when none was taken.
    void teamviewerScreenShotFinished(const QString &path);

    void urlChanged();
    void fileHashChanged();
    void autoDownloadChanged();
    void autoExecuteChanged();
    void finishedChanged();
    void phaseChanged();
    void tipChanged();
    void progressChanged();
    void retryDownloadTimesChanged();

private:
    // The program is here: the button runs it.
    bool canExecute() const { return m_phase == Execute || m_phase == Executed; }
    void readyState();
    void downloadingState();
    void executeState();
    void download();
    bool isRefused() const;
    // Nothing is fetched from the address: the request is answered as
    // given up.
    void refuse();
    void closeProgress();
    void setPhase(Phase phase);
    void setTip(Tip tip);
    void report(const QString &result);
    void reportGivenUp();
    void handleSuccess(int timeUsed);
    void handleError(int errorCode);
    void handleProgress(double percentage);

    UDownload *m_download;
    UScreenshotControler *m_capture;
    QString m_url;
    bool m_autoDownload = false;
    bool m_autoExecute = false;
    bool m_finished = false;
    // This run carries the request out: its own report answers it, and
    // where the service asked for a run, the user's run is captured.
    bool m_carryingOut = false;
    bool m_reported = false;
    Phase m_phase = Ready;
    Tip m_tip = NoTip;
    bool m_progressShown = false;
    double m_progress = 0;
    int m_retries = 0;
};
