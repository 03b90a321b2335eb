#include "qmltestsupport.h"

#include "httpstandin.h"
#include "pageprobeinterceptor.h"
#include "warningguard.h"

#include <QTcpServer>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>

#include <algorithm>

QmlTestSupport::QmlTestSupport(PageProbeInterceptor *probes, WarningGuard *warnings, QObject *parent)
    : QObject(parent)
    , m_probes(probes)
    , m_warnings(warnings)
{
}

void QmlTestSupport::ignoreWarning(const QString &message)
{
    m_warnings->expect(message);
}

void QmlTestSupport::usePageProbes()
{
    m_probes->setEnabled(true);
}

QmlTestSupport::~QmlTestSupport()
{
    if (m_catalogueInstalled)
        QCoreApplication::removeTranslator(&m_catalogue);
}

void QmlTestSupport::useCatalogue(bool use)
{
    if (use == m_catalogueInstalled)
        return;
    if (use) {
        if (m_catalogue.isEmpty() && !m_catalogue.load(QStringLiteral("zv_zh_CN"), QStringLiteral(":/translations/")))
            qWarning("the program's catalogue did not load");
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
    if (!m_httpServer) {
        m_httpServer = std::make_unique<HttpStandIn>();
        if (!m_httpServer->start())
            qWarning("the local HTTP server did not start");
    }
    return m_httpServer->url(QStringLiteral("/helvane/dd64.zip?size=100000000&sent=1000&hold=120000"));
}

QStringList QmlTestSupport::startNodeServers(const QStringList &answers)
{
    setSpeedTestNodes(QString());
    QStringList hosts;
    for (const QString &answer : answers) {
        if (answer == QLatin1String("refuse")) {
            // A port that was free a moment ago and that nothing listens on.
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost);
            hosts.append(QStringLiteral("127.0.0.1:%1").arg(probe.serverPort()));
            continue;
        }
        auto server = std::make_unique<HttpStandIn>();
        if (!server->start())
            qWarning("a local node server did not start");
        server->setRoute(QStringLiteral("/helvane/dd64.zip"), QStringLiteral("/helvane/dd64.zip?") + answer);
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
