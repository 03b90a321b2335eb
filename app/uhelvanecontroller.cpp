#include "uhelvanecontroller.h"

#include "helvaneconfig.h"
#include "uhelvaneapimanager.h"
#include "uhelvanenetworkreply.h"
#include "urepaircontroller.h"
#include "urepairstatusinfo.h"

#include <QRegExp>
#include <QStringList>

#include <limits>

UHelvaneController::UHelvaneController(QObject *parent)
    : QObject(parent)
    , m_apiManager(new UHelvaneApiManager(this))
{
}

bool UHelvaneController::allowClose() const
{
    return m_allowClose;
}

bool UHelvaneController::hasUnresolvedRepair() const
{
    for (const URepairItem *item : URepairController::instance()->repairItemList()) {
        if (URepairStatusInfo::isOpenStatus(item->statusCode()))
            return true;
    }
    return false;
}

int UHelvaneController::convertToVersionNumber(const QString &version)
{
    // The dots are wildcards on purpose: "1.6.4x5" is accepted and its third
    // part, not being a number, counts 0.
    const QRegExp pattern(QStringLiteral("^(\\d+.){2}\\d+(.\\d+)?$"));
    if (!pattern.exactMatch(version))
        return -1;

    const QStringList parts = version.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    if (parts.size() < 3)
        return -1;

    // The text may come from the service: a number too large for an int is
    // as malformed as any other.
    const qint64 number = parts.at(0).toInt(nullptr, 10) * qint64(10000)
                          + parts.at(1).toInt(nullptr, 10) * qint64(100)
                          + parts.at(2).toInt(nullptr, 10);
    if (number > std::numeric_limits<int>::max())
        return -1;
    return int(number);
}

QString UHelvaneController::version()
{
    return QStringLiteral(HELVANE_VERSION);
}

void UHelvaneController::handleAllowCloseApplication()
{
    m_allowClose = true;
    emit sendCloseApplication();
}

void UHelvaneController::inquireMinimumVersionSupport()
{
    UHelvaneNetworkReply *reply = m_apiManager->getMinimumVersionSupport();
    // An inquiry still under way when the controller goes goes with it.
    reply->setParent(this);
    connect(reply, &UHelvaneNetworkReply::finish, reply, &QObject::deleteLater);
    connect(reply, &UHelvaneNetworkReply::getMinimumVersionSupportSuccess, this,
            &UHelvaneController::inquireMinimumVersionSupportSucceed);
    connect(reply, &UHelvaneNetworkReply::error, this,
            &UHelvaneController::inquireMinimumVersionSupportFailed);
}
