#pragma once

#include "testhome.h"

#include <QObject>

#include <memory>

class PageProbeInterceptor;
class QQmlEngine;
class StandInService;
class UNodeListInterceptor;
class UPictureNetworkAccessFactory;
class UHelvaneController;
class WarningGuard;

// The set-up of every QML test: the program's QML types and resources, a
// home folder of its own, the stand-in ticket service as the service, the
// two context objects of the main window ("helvaneController",
// "repairController") and the test helpers "standIn", "testSupport" and
// "remoteSupport".
// Any QML warning a test did not expect fails it.
class QmlTestSetup : public QObject
{
    Q_OBJECT

public:
    // Made before the application, so the home folder is in place first.
    QmlTestSetup();
    ~QmlTestSetup() override;

public slots:
    void applicationAvailable();
    void qmlEngineAvailable(QQmlEngine *engine);
    void cleanupTestCase();

private:
    TestHome m_home;
    std::unique_ptr<StandInService> m_service;
    std::unique_ptr<UNodeListInterceptor> m_nodeList;
    std::unique_ptr<UPictureNetworkAccessFactory> m_pictures;
    std::unique_ptr<PageProbeInterceptor> m_probes;
    QObject *m_objects = nullptr;
    UHelvaneController *m_helvaneController = nullptr;
    QObject *m_standIn = nullptr;
    QObject *m_testSupport = nullptr;
    WarningGuard *m_warningGuard = nullptr;
    QObject *m_remoteSupport = nullptr;
};
