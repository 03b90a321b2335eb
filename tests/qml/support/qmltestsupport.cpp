/*
 * Gives QML tests one object through which they steer and observe what lies outside a page: local
 * HTTP servers, command line tools, files, links, the clipboard and the file dialog. Some settings
 * go into environment variables of the test process and stay in force until changed. Opened links
 * and probe calls pile up in members until cleared. The HTTP server and the elevation set-up are
 * made on first need and then kept. Several methods report trouble with a qWarning and still
 * return their value.
 */
#include "qmltestsupport.h"

#include "testfiles.h"
#include "filedialoganswerer.h"

#include "httpstandin.h"
#include "pageprobeinterceptor.h"
#include "standinelevation.h"
#include "standinstate.h"
#include "standintool.h"
#include "udnsprocess.h"
#include "warningguard.h"

#include <QTcpServer>
#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QQuickItem>

#include <algorithm>

namespace {

const char *const CaughtSchemes[] = {"http", "https", "file", "ftp", "mailto"};

// A path in the Pictures folder of the test's home, which is made if missing.
QString picturePath(const QString &name)
{
    const QString folder = QDir::homePath() + QStringLiteral("/Pictures");
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + name;
}

}

QmlTestSupport::QmlTestSupport(PageProbeInterceptor *probes, WarningGuard *warnings, QObject *parent)
    : QObject(parent)
    , m_probes(probes)
    , m_warnings(warnings)
    , m_dialogs(new FileDialogAnswerer(this))
    , m_tools(std::make_unique<StandInTool>(
          QStringList{QStringLiteral("ping"), QStringLiteral("traceroute"), QStringLiteral("nslookup")}))
    , m_standins(std::make_unique<StandinState>())
{
    // Qt calls the handler by name, so openUrl must stay a slot or invokable method that takes a
    // QUrl.
    for (const char *scheme : CaughtSchemes)
        QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "openUrl");
}

void QmlTestSupport::ignoreWarning(const QString &message)
{
    m_warnings->expect(message);
}

void QmlTestSupport::ignoreWarningMatching(const QString &pattern)
{
    m_warnings->expectMatching(QRegularExpression(pattern));
}

bool QmlTestSupport::appendZeros(const QString &path, int count)
{
    QFile file(path);
    return file.open(QIODevice::Append) && file.write(QByteArray(count, '\0')) == count;
}

void QmlTestSupport::usePageProbes()
{
    m_probes->setEnabled(true);
}

QmlTestSupport::~QmlTestSupport()
{
    for (const char *scheme : CaughtSchemes)
        QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    if (m_catalogueInstalled)
        QCoreApplication::removeTranslator(&m_catalogue);
}

void QmlTestSupport::useCatalogue(bool use)
{
    // Returning here keeps the same translator from being installed twice.
    if (use == m_catalogueInstalled)
        return;
    if (use) {
        if (m_catalogue.isEmpty() && !m_catalogue.load(QStringLiteral("zv_zh_CN"), QStringLiteral(":/translations/")))
            qWarning("the program's catalogue did not load");
        // The flag takes the result of the installation, so after a failed one useCatalogue(true)
        // tries again instead of returning early.
        m_catalogueInstalled = QCoreApplication::installTranslator(&m_catalogue);
    } else {
        QCoreApplication::removeTranslator(&m_catalogue);
        m_catalogueInstalled = false;
    }
}

void QmlTestSupport::sendPreedit(const QString &text)
{
    QInputMethodEvent event(text, {});
    if (QObject *target = QGuiApplication::focusObject())
        QCoreApplication::sendEvent(target, &event);
}

void QmlTestSupport::commitText(const QString &text)
{
    // The event is made without preedit text, which is what clears a composition begun by
    // sendPreedit(). With no focus object nothing is sent.
    QInputMethodEvent event;
    event.setCommitString(text);
    if (QObject *target = QGuiApplication::focusObject())
        QCoreApplication::sendEvent(target, &event);
}

void QmlTestSupport::setClipboardText(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
}

QString QmlTestSupport::slowDownloadUrl()
{
    // hold is in milliseconds: 120000 makes the two minutes.
    return httpUrl(QStringLiteral("/helvane/dd64.zip?size=100000000&sent=1000&hold=120000"));
}

QString QmlTestSupport::httpUrl(const QString &pathAndQuery)
{
    if (!m_httpServer) {
        m_httpServer = std::make_unique<HttpStandIn>();
        if (!m_httpServer->start())
            qWarning("the local HTTP server did not start");
    }
    return m_httpServer->url(pathAndQuery);
}

QStringList QmlTestSupport::startNodeServers(const QStringList &answers)
{
    setSpeedTestNodes(QString());
    QStringList hosts;
    for (const QString &answer : answers) {
        if (answer == QLatin1String("refuse")) {
            // A port that was free a moment ago and that nothing listens on.
            QTcpServer probe;
            // No port is given, so the system picks a free one; the probe closes when it leaves
            // this block, and the port is left without a listener.
            probe.listen(QHostAddress::LocalHost);
            hosts.append(QStringLiteral("127.0.0.1:%1").arg(probe.serverPort()));
            continue;
        }
        auto server = std::make_unique<HttpStandIn>();
        if (!server->start())
            qWarning("a local node server did not start");
        server->setRoute(QStringLiteral("/helvane/dd64.zip"), QStringLiteral("/helvane/dd64.zip?") + answer);
        // The host is read before the move below, after which server is null.
        hosts.append(server->host());
        m_nodeServers.push_back(std::move(server));
    }
    qputenv("HELVANE_SPEEDTEST_NODES", hosts.join(QLatin1Char(',')).toUtf8());
    return hosts;
}

void QmlTestSupport::setSpeedTestNodes(const QString &value)
{
    m_nodeServers.clear();
    if (value.isEmpty())
        qunsetenv("HELVANE_SPEEDTEST_NODES");
    else
        qputenv("HELVANE_SPEEDTEST_NODES", value.toUtf8());
}

void QmlTestSupport::recordProbeCall(const QString &name, const QVariantList &arguments)
{
    m_probeCalls.append({name, arguments});
}

int QmlTestSupport::probeCallCount(const QString &name) const
{
    return int(std::count_if(m_probeCalls.cbegin(), m_probeCalls.cend(),
                             [&name](const auto &call) { return call.first == name; }));
}

// Searches from the newest call backwards. A call recorded without arguments gives an empty list
// too, so probeCallCount() is what tells it from no call.
QVariantList QmlTestSupport::lastProbeCall(const QString &name) const
{
    for (auto call = m_probeCalls.crbegin(); call != m_probeCalls.crend(); ++call) {
        if (call->first == name)
            return call->second;
    }
    return QVariantList();
}

void QmlTestSupport::clearProbeCalls()
{
    m_probeCalls.clear();
}

void QmlTestSupport::answerFileDialog(const QString &path)
{
    m_dialogs->answer(path);
}

int QmlTestSupport::fileDialogsAnswered() const
{
    return m_dialogs->answered();
}

void QmlTestSupport::openUrl(const QUrl &url)
{
    m_openedUrls << url.toString();
}

QString QmlTestSupport::homePath() const
{
    return QDir::homePath();
}

QString QmlTestSupport::writeBlackPng(const QString &name, int width, int height)
{
    const QString path = picturePath(name);
    if (!TestFiles::writeBlackPng(path, quint32(width), quint32(height)))
        qWarning("cannot write %s", qPrintable(path));
    return path;
}

QString QmlTestSupport::writePicture(const QString &name, int width, int height, const QString &colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(colour));
    // Set after fill(), which would overwrite it. PNG is lossless, so with "#ff0000" pixelColour()
    // reads "#000000" at 0, 0 and "#ff0000" elsewhere.
    image.setPixelColor(0, 0, Qt::black);
    const QString path = picturePath(name);
    if (!image.save(path, "PNG"))
        qWarning("cannot write %s", qPrintable(path));
    return path;
}

QString QmlTestSupport::writeText(const QString &name, const QString &text)
{
    QFile file(picturePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
        qWarning("cannot write %s", qPrintable(file.fileName()));
    return file.fileName();
}

bool QmlTestSupport::fileExists(const QString &path) const
{
    return QFile::exists(path);
}

QSize QmlTestSupport::pictureSize(const QString &path) const
{
    return QImage(path).size();
}

QString QmlTestSupport::pixelColour(const QString &path, int x, int y) const
{
    // An unreadable file or a point outside the picture gives an invalid colour, whose name is
    // "#000000", the same as for a black pixel.
    return QImage(path).pixelColor(x, y).name(QColor::HexRgb);
}

void QmlTestSupport::setToolOutput(const QString &text)
{
    m_tools->setStdout(text.toUtf8());
}

void QmlTestSupport::setToolError(const QString &text, const QString &exitCode)
{
    m_tools->setStderr(text.toUtf8());
    m_tools->setExit(exitCode);
}

void QmlTestSupport::setToolSleep(double seconds)
{
    m_tools->setSleep(seconds);
}

QStringList QmlTestSupport::toolArguments() const
{
    const QStringList arguments = m_tools->arguments();
    // The one-element marker list stands for no run and becomes an empty list for the tests.
    return arguments == QStringList{QStringLiteral("<not run>")} ? QStringList() : arguments;
}

// Removes the pkexec variables too, because the environment belongs to the whole test process and
// would carry over into the next test.
void QmlTestSupport::resetTools()
{
    m_tools->reset();
    m_standins->clearLog();
    qunsetenv("HELVANE_STANDIN_PKEXEC_EXIT");
    qunsetenv("HELVANE_STANDIN_PKEXEC_SLEEP");
}

// The elevation object is made on the first call and kept, so later calls do not set it up again.
bool QmlTestSupport::canElevate()
{
    // Made for the tests that change DNS servers only: it moves this thread
    // into a mount namespace of its own.
    if (!m_elevation) {
        m_elevation = std::make_unique<StandinElevation>();
        UDnsProcess::setToolPath(m_elevation->toolPath());
    }
    return m_elevation->isValid();
}

void QmlTestSupport::setPkexecExit(const QString &codeOrCrash)
{
    qputenv("HELVANE_STANDIN_PKEXEC_EXIT", codeOrCrash.toUtf8());
}

void QmlTestSupport::setPkexecSleep(double seconds)
{
    qputenv("HELVANE_STANDIN_PKEXEC_SLEEP", QByteArray::number(seconds));
}

QVariantList QmlTestSupport::pkexecRuns() const
{
    QVariantList runs;
    // Each argument list is appended as one QVariant, so two runs give two entries and not one
    // flat list.
    for (const QStringList &arguments : m_standins->runs(QStringLiteral("pkexec")))
        runs << arguments;
    return runs;
}
