#include "qmltestsetup.h"

#include "pageprobeinterceptor.h"
#include "qmltestsupport.h"
#include "remotesupportfixture.h"
#include "standincontrol.h"
#include "standinservice.h"
#include "testpaths.h"
#include "uhelvanecontroller.h"
#include "unodelistinterceptor.h"
#include "upicturenetworkaccessfactory.h"
#include "uqmltypes.h"
#include "urepaircontroller.h"
#include "warningguard.h"

#include <QQmlContext>
#include <QQmlEngine>

// Constructor and destructor are defined here because the unique_ptr members need the complete
// types.
QmlTestSetup::QmlTestSetup() = default;

QmlTestSetup::~QmlTestSetup() = default;

void QmlTestSetup::applicationAvailable()
{
    registerQmlTypes();

    m_service = std::make_unique<StandInService>();
    StandInService::trustTestCa();
    m_service->useAsServiceHost();

    // The program's own interceptor, as the main window has it.
    m_nodeList = std::make_unique<UNodeListInterceptor>();
    m_pictures = std::make_unique<UPictureNetworkAccessFactory>();
    // m_probes keeps a plain pointer to m_nodeList; being declared after it, it is destroyed
    // first.
    m_probes = std::make_unique<PageProbeInterceptor>(
        QUrl::fromLocalFile(TestPaths::sourceDir() + "/tests/qml/probes/UPageProbe.qml"), m_nodeList.get());
    m_objects = new QObject(this);
    m_helvaneController = new UHelvaneController(m_objects);
    m_standIn = new StandInControl(m_service.get(), m_objects);
    m_warningGuard = new WarningGuard(m_objects);
    m_testSupport = new QmlTestSupport(m_probes.get(), m_warningGuard, m_objects);
    m_remoteSupport = new RemoteSupportFixture(m_objects);
}

void QmlTestSetup::qmlEngineAvailable(QQmlEngine *engine)
{
    m_warningGuard->watch(engine);
    // The engine takes no ownership of the interceptor or the factory, so both stay members here.
    engine->setUrlInterceptor(m_probes.get());
    engine->setNetworkAccessManagerFactory(m_pictures.get());
    QQmlContext *context = engine->rootContext();
    context->setContextProperty("helvaneController", m_helvaneController);
    context->setContextProperty("repairController", URepairController::instance());
    context->setContextProperty("standIn", m_standIn);
    context->setContextProperty("testSupport", m_testSupport);
    context->setContextProperty("remoteSupport", m_remoteSupport);
}

void QmlTestSetup::cleanupTestCase()
{
    // The objects talk to the network and the stand-in: they go while the
    // application still exists.
    delete m_objects;
    m_objects = nullptr;
    m_service.reset();
}
