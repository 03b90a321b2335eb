#include "uhelvane.h"

#include "uhelvanecontroller.h"
#include "uincubationcontroller.h"
#include "uinstancechannel.h"
#include "unodelistinterceptor.h"
#include "upicturenetworkaccessfactory.h"
#include "uqmltypes.h"
#include "urepaircontroller.h"

#include <QCloseEvent>
#include <QFile>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWidget>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QSslCertificate>
#include <QSslSocket>
#include <QTimer>
#include <QVBoxLayout>
#include <QX11Info>

UHelvane::UHelvane(QWidget *parent)
    : QWidget(parent)
    // Random: the other instance learns nothing from it, and two instances
    // hardly ever share one.
    , m_instanceId(QString::number(QRandomGenerator::system()->generate64(), 16))
{
    installCaCertificate();

    m_channel = new UInstanceChannel(UInstanceChannel::defaultPath(), m_instanceId, this);
    connect(m_channel, &UInstanceChannel::activateRequested, this, &UHelvane::bringToFront);
    connect(m_channel, &UInstanceChannel::closeRequested, this, [this] {
        QTimer::singleShot(1, this, &QWidget::close);
    });

    registerQmlTypes();

    m_view = new QQuickWidget;
    // Live as long as the process, which the engine does not outlive.
    static UNodeListInterceptor nodeList;
    m_view->engine()->setUrlInterceptor(&nodeList);
    static UPictureNetworkAccessFactory pictures;
    m_view->engine()->setNetworkAccessManagerFactory(&pictures);
    m_view->setResizeMode(QQuickWidget::SizeViewToRootObject);
    // The page loaded in the background at start-up is built between frames.
    m_view->engine()->setIncubationController(new UIncubationController(this));

    m_controller = new UHelvaneController(this);
    connect(m_controller, &UHelvaneController::sendCloseApplication, this, &QWidget::close);
    m_view->rootContext()->setContextProperty(QStringLiteral("helvaneController"), m_controller);
    m_view->rootContext()->setContextProperty(QStringLiteral("repairController"),
                                              URepairController::instance());

    m_view->setSource(QUrl(QStringLiteral("qrc:/main.qml")));

    auto *scrollArea = new QScrollArea;
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scrollArea->setWidget(m_view);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scrollArea);
    resize(m_view->size());

    setWindowTitle(tr("Helvane") + QStringLiteral(" - v") + UHelvaneController::version());
}

bool UHelvane::isSecondaryInstance() const
{
    return m_channel->isSecondary();
}

QString UHelvane::instanceId() const
{
    return m_instanceId;
}

void UHelvane::installCaCertificate()
{
    QFile file(QStringLiteral(":/files/helvane-ca.crt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    // Added to the defaults, the system's CAs stay trusted as OpenSSL looks
    // them up by name when a handshake needs one. Reading them all up front
    // took a quarter of a second of every start, and the replacement that
    // Qt 5.15 suggests, QSslConfiguration::addCaCertificates(), turns that
    // lookup off.
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    QSslSocket::addDefaultCaCertificates(QSslCertificate::fromDevice(&file, QSsl::Pem));
    QT_WARNING_POP
}

void UHelvane::closeEvent(QCloseEvent *event)
{
    // A later instance never shows its window; a warning there would keep
    // it waiting hidden.
    if (!isSecondaryInstance() && m_controller->hasUnresolvedRepair() && !m_controller->allowClose()) {
        emit m_controller->sendShowCloseWarning();
        event->ignore();
        return;
    }
    event->accept();
}

void UHelvane::bringToFront()
{
    // The newest event this process saw may be older than another client's
    // focus change, and the X server and window managers refuse an
    // activation stamped earlier than that.
    if (QX11Info::isPlatformX11())
        QX11Info::setAppTime(QX11Info::getTimestamp());
    raise();
    activateWindow();
}
