#include "uscreenshotcontroler.h"

#include "bbrowserpath.h"
#include "udeployment.h"
#include "uteamviewerchecker.h"
#include "uwidsearcher.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QStandardPaths>
#include <QTimerEvent>

namespace {
constexpr int captureIntervalMs = 1000;
const QString pictureName = QStringLiteral("Teamviewer.png");
}

UScreenshotControler::UScreenshotControler(QObject *parent)
    : QObject(parent)
{
}

UScreenshotControler::~UScreenshotControler()
{
    stopTimer();
    releaseSearcher();
}

void UScreenshotControler::setTimeLimits(int searchSeconds, int captureSeconds)
{
    m_searchLimitSeconds = searchSeconds;
    m_captureLimitSeconds = captureSeconds;
}

QString UScreenshotControler::pictureFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/HELVANE/remote-support");
}

void UScreenshotControler::start()
{
    // A new run replaces one still going; only the new run reports.
    stopTimer();
    releaseSearcher();
    m_window = 0;

    m_searcher = new UWidSearcher(this);
    connect(m_searcher, &UWidSearcher::searchSuccess, this, &UScreenshotControler::handleProcessSearchSucceed);
    connect(m_searcher, &UWidSearcher::searchTimeout, this, &UScreenshotControler::handleProcessSearchTimeout);
    m_searcher->searchProcessWindow(UDeployment::remoteSupportProcess(), m_searchLimitSeconds);

    m_clock.start();
    m_timerId = startTimer(captureIntervalMs);
}

void UScreenshotControler::handleProcessSearchSucceed(WId windowsId)
{
    m_window = windowsId;
    releaseSearcher();
}

void UScreenshotControler::handleProcessSearchTimeout()
{
    releaseSearcher();
    if (m_timerId != 0)
        finish(QString());
}

void UScreenshotControler::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timerId || m_timerId == 0)
        return;
    if (captureWindow())
        return;
    if (m_clock.elapsed() >= qint64(m_captureLimitSeconds) * 1000)
        finish(QString());
}

bool UScreenshotControler::captureWindow()
{
    if (m_window == 0)
        return false;
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return false;
    // The client window itself, without the window manager's frame, so the
    // checker's regions line up with the program's own drawing.
    const QPixmap picture = screen->grabWindow(m_window, 0, 0, -1, -1);
    if (picture.isNull() || !UTeamviewerChecker().isReadyWindow(picture.toImage()))
        return false;

    const QString folder = pictureFolder();
    const QString path = folder + QLatin1Char('/') + pictureName;
    // A picture that cannot be kept is no proof; the service is told so. The
    // folder must be ours and closed to everybody else; a link could lead the
    // picture somewhere else.
    const bool saved = BBrowserPath::makePrivateFolder(folder) && picture.save(path, "PNG");
    finish(saved ? path : QString());
    return true;
}

void UScreenshotControler::stopTimer()
{
    if (m_timerId != 0) {
        killTimer(m_timerId);
        m_timerId = 0;
    }
}

void UScreenshotControler::finish(const QString &path)
{
    stopTimer();
    releaseSearcher();
    emit teamviewerScreenShotFinished(path);
}

void UScreenshotControler::releaseSearcher()
{
    if (m_searcher) {
        m_searcher->stopTimer();
        m_searcher->disconnect(this);
        m_searcher->deleteLater();
        m_searcher = nullptr;
    }
}
