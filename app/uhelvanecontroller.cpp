/*
 * Answers what the window asks before closing and what the QML pages ask about versions. Version
 * texts pass through one parser, versionParts(), whose result is either folded into a single
 * number or compared part by part. The close check reads the shared repair controller's current
 * tickets, while the user's confirmation is kept here as a flag. The minimum-version inquiry is
 * asynchronous and reports through this class's signals.
 */
#include "uhelvanecontroller.h"

#include "helvaneconfig.h"
#include "uhelvaneapimanager.h"
#include "uhelvanenetworkreply.h"
#include "urepaircontroller.h"
#include "urepairstatusinfo.h"

#include <QRegularExpression>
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
    // Closing now would leave the service with a ticket the client never keeps.
    if (URepairController::instance()->isFiling())
        return true;
    for (const URepairItem *item : URepairController::instance()->repairItemList()) {
        if (URepairStatusInfo::isOpenStatus(item->statusCode()))
            return true;
    }
    return false;
}

int UHelvaneController::convertToVersionNumber(const QString &version)
{
    const QVector<int> parts = versionParts(version);
    if (parts.isEmpty())
        return -1;
    // The text may come from the service: a number too large for an int is
    // as malformed as any other.
    const qint64 number = parts.at(0) * qint64(10000) + parts.at(1) * qint64(100) + parts.at(2);
    // Three int parts cannot overflow the 64-bit sum, so the true value is tested: 1.6.4 gives
    // 10604, while 214749.0.0 gives 2147490000 and is refused.
    if (number > std::numeric_limits<int>::max())
        return -1;
    return int(number);
}

bool UHelvaneController::isOlderThan(const QString &minimumVersion)
{
    // Compared by parts because the folded numbers overlap: 1.5.999 folds to 11499, more than the
    // 10604 of 1.6.4.
    const QVector<int> minimum = versionParts(minimumVersion);
    // Lexicographic: 1.5.999 comes before 1.6.4.
    return !minimum.isEmpty() && versionParts(version()) < minimum;
}

QVector<int> UHelvaneController::versionParts(const QString &version)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("([0-9]+)\\.([0-9]+)\\.([0-9]+)(\\.[0-9]+)?")));
    const QRegularExpressionMatch match = pattern.match(version);
    if (!match.hasMatch())
        return {};
    QVector<int> parts;
    for (int i = 1; i <= 3; ++i) {
        bool valid = false;
        // The pattern admits digit runs of any length, so the conversion can still fail.
        parts.append(match.captured(i).toInt(&valid, 10));
        if (!valid)
            return {};
    }
    return parts;
}

QString UHelvaneController::version()
{
    return QStringLiteral(HELVANE_VERSION);
}

void UHelvaneController::handleAllowCloseApplication()
{
    // Set before the signal, because the window closes within the emit and its closeEvent() reads
    // this flag.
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
