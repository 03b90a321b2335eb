#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVector>

class PageProbeInterceptor;
class SlowDownloadServer;
class WarningGuard;

// What QML tests need beside the stand-in service ("testSupport").
class QmlTestSupport : public QObject
{
    Q_OBJECT

public:
    QmlTestSupport(PageProbeInterceptor *probes, WarningGuard *warnings, QObject *parent = nullptr);

    // Expects this QML warning once in the running test; any other fails it.
    Q_INVOKABLE void ignoreWarning(const QString &message);
    // From now on the frame loads tests/qml/probes/UPageProbe.qml in place
    // of each of its pages; call it before the first page loads.
    Q_INVOKABLE void usePageProbes();
    // A local file that downloads for as long as one cares to wait.
    Q_INVOKABLE QString slowDownloadUrl();

    // The calls the probe pages received, whether still loaded or not.
    Q_INVOKABLE void recordProbeCall(const QString &name, const QVariantList &arguments);
    Q_INVOKABLE int probeCallCount(const QString &name) const;
    // The arguments of the latest call of that name; empty without one.
    Q_INVOKABLE QVariantList lastProbeCall(const QString &name) const;
    Q_INVOKABLE void clearProbeCalls();

private:
    PageProbeInterceptor *m_probes;
    WarningGuard *m_warnings;
    SlowDownloadServer *m_slowServer = nullptr;
    QVector<QPair<QString, QVariantList>> m_probeCalls;
};
