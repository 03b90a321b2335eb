#include "uremotesupportrun.h"

#include "udownload.h"
#include "uscreenshotcontroler.h"

#include <QUrl>

URemoteSupportRun::URemoteSupportRun(QObject *parent)
    : QObject(parent)
    , m_download(new UDownload(this))
    , m_capture(new UScreenshotControler(this))
{
    m_download->setObjectName(QStringLiteral("download"));
    m_capture->setObjectName(QStringLiteral("capture"));
    connect(m_download, &UDownload::fileHashChanged, this, &URemoteSupportRun::fileHashChanged);
    connect(m_download, &UDownload::success, this, &URemoteSupportRun::handleSuccess);
    // Some errors come during the call that caused them (a start that fails
    // at once, a file of another digest); like later ones, they are handled
    // once the step under way has finished.
    connect(m_download, &UDownload::error, this, &URemoteSupportRun::handleError, Qt::QueuedConnection);
    connect(m_download, &UDownload::progress, this, &URemoteSupportRun::handleProgress);
    connect(m_capture, &UScreenshotControler::teamviewerScreenShotFinished, this,
            &URemoteSupportRun::teamviewerScreenShotFinished);
}

void URemoteSupportRun::setUrl(const QString &url)
{
    if (m_url == url)
        return;
    m_url = url;
    emit urlChanged();
}

QString URemoteSupportRun::fileName() const
{
    return UDownload::fileNameOf(QUrl(m_url));
}

QString URemoteSupportRun::host() const
{
    // As the resolver sees it: a name in other scripts shows in its ASCII
    // form, so that it cannot pass for another.
    return fileName().isEmpty() ? QString() : QUrl(m_url).host(QUrl::EncodeUnicode);
}

QString URemoteSupportRun::fileHash() const
{
    return m_download->fileHash();
}

void URemoteSupportRun::setFileHash(const QString &hash)
{
    m_download->setFileHash(hash);
}

void URemoteSupportRun::setAutoDownload(bool autoDownload)
{
    if (m_autoDownload == autoDownload)
        return;
    m_autoDownload = autoDownload;
    emit autoDownloadChanged();
}

void URemoteSupportRun::setAutoExecute(bool autoExecute)
{
    if (m_autoExecute == autoExecute)
        return;
    m_autoExecute = autoExecute;
    emit autoExecuteChanged();
}

void URemoteSupportRun::setFinished(bool finished)
{
    if (m_finished == finished)
        return;
    m_finished = finished;
    emit finishedChanged();
}

void URemoteSupportRun::start()
{
    if (m_finished) {
        setPhase(Answered);
        return;
    }
    if (m_phase == Downloading)
        return;
    m_carryingOut = true;
    if (isRefused()) {
        refuse();
    } else if (m_download->isFileExist(m_url)) {
        executeState();
        report(QStringLiteral(R"({"timeused": 0, "retry": 0,"success": true})"));
    } else if (m_autoDownload) {
        download();
    }
}

void URemoteSupportRun::offerPresentProgram()
{
    if (m_finished && !isRefused() && m_download->isFileExist(m_url))
        executeState();
}

void URemoteSupportRun::pressControl()
{
    if (canExecute()) {
        setPhase(Executed);
        m_download->executeFile(m_url);
        if (m_autoExecute && m_carryingOut)
            m_capture->start();
    } else if (m_phase == Downloading) {
        m_download->cancel();
        closeProgress();
        readyState();
    } else {
        download();
    }
}

void URemoteSupportRun::readyState()
{
    setTip(NoTip);
    setPhase(Ready);
}

void URemoteSupportRun::downloadingState()
{
    setTip(NoTip);
    setPhase(Downloading);
}

void URemoteSupportRun::executeState()
{
    // What the service chose is run only once the user asks for it.
    if (!canExecute())
        setPhase(Execute);
}

void URemoteSupportRun::download()
{
    if (isRefused()) {
        refuse();
        return;
    }
    downloadingState();
    m_download->start(m_url);
}

bool URemoteSupportRun::isRefused() const
{
    return UDownload::isRefused(QUrl(m_url));
}

void URemoteSupportRun::refuse()
{
    closeProgress();
    setTip(AddressRefused);
    setPhase(Refused);
    reportGivenUp();
}

void URemoteSupportRun::closeProgress()
{
    if (!m_progressShown && m_progress == 0)
        return;
    m_progressShown = false;
    m_progress = 0;
    emit progressChanged();
}

void URemoteSupportRun::setPhase(Phase phase)
{
    if (m_phase == phase)
        return;
    m_phase = phase;
    emit phaseChanged();
}

void URemoteSupportRun::setTip(Tip tip)
{
    if (m_tip == tip)
        return;
    m_tip = tip;
    emit tipChanged();
}

void URemoteSupportRun::report(const QString &result)
{
    if (m_finished || m_reported)
        return;
    m_reported = true;
    emit downloadFinished(result);
}

void URemoteSupportRun::reportGivenUp()
{
    report(QStringLiteral(R"({"timeused": 0,"retry":%1,"success": false})").arg(m_retries));
}

void URemoteSupportRun::handleSuccess(int timeUsed)
{
    setTip(DownloadFinish);
    executeState();
    report(QStringLiteral(R"({"timeused":%1,"retry":%2,"success": true})").arg(timeUsed).arg(m_retries));
}

void URemoteSupportRun::handleError(int errorCode)
{
    if (errorCode == UDownload::FileAlreadyExist) {
        executeState();
        return;
    }
    closeProgress();
    readyState();
    setTip(DownloadError);
    if (m_retries == maxDownloadTimes()) {
        reportGivenUp();
    } else if (m_retries < maxDownloadTimes()) {
        ++m_retries;
        emit retryDownloadTimesChanged();
        download();
    }
}

void URemoteSupportRun::handleProgress(double percentage)
{
    m_progressShown = true;
    m_progress = percentage;
    emit progressChanged();
    setTip(Percent);
}
