/*
 * Swaps five fixed page addresses for the probe address while enabled and passes other requests
 * along the interceptor chain.
 */
#include "pageprobeinterceptor.h"

#include <QStringList>

PageProbeInterceptor::PageProbeInterceptor(const QUrl &probe, QQmlAbstractUrlInterceptor *next)
    : m_probe(probe)
    , m_next(next)
{
}

QUrl PageProbeInterceptor::intercept(const QUrl &url, DataType type)
{
    static const QStringList pages = {
        QStringLiteral("qrc:/UMainPage.qml"),
        QStringLiteral("qrc:/UMaintenancePage.qml"),
        QStringLiteral("qrc:/UDiagnosisPage.qml"),
        QStringLiteral("qrc:/repair/URepairList.qml"),
        QStringLiteral("qrc:/repair/URepairInfo.qml"),
    };
    // The whole address is compared, so a page opened under another spelling goes to m_next.
    if (m_enabled && type == QmlFile && pages.contains(url.toString()))
        return m_probe;
    return m_next->intercept(url, type);
}
