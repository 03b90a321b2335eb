#include "udeployment.h"

#include "helvaneconfig.h"

#include <QtGlobal>

#include <limits>

QString UDeployment::serviceHost()
{
    return value("HELVANE_SERVICE_HOST", HELVANE_DEFAULT_SERVICE_HOST);
}

QString UDeployment::hostKeySuffix()
{
    return value("HELVANE_HOST_KEY_SUFFIX", HELVANE_DEFAULT_HOST_KEY_SUFFIX);
}

QString UDeployment::remoteSupportProcess()
{
    return value("HELVANE_REMOTE_SUPPORT_PROCESS", HELVANE_DEFAULT_REMOTE_SUPPORT_PROCESS);
}

qint64 UDeployment::remoteSupportMaxBytes()
{
    return positiveNumber("HELVANE_REMOTE_SUPPORT_MAX_BYTES", HELVANE_DEFAULT_REMOTE_SUPPORT_MAX_BYTES);
}

int UDeployment::remoteSupportDeadlineMs()
{
    return milliseconds("HELVANE_REMOTE_SUPPORT_DEADLINE_MS", HELVANE_DEFAULT_REMOTE_SUPPORT_DEADLINE_MS);
}

qint64 UDeployment::replyMaxBytes()
{
    return positiveNumber("HELVANE_REPLY_MAX_BYTES", HELVANE_DEFAULT_REPLY_MAX_BYTES);
}

int UDeployment::replyDeadlineMs()
{
    return milliseconds("HELVANE_REPLY_DEADLINE_MS", HELVANE_DEFAULT_REPLY_DEADLINE_MS);
}

qint64 UDeployment::pageMaxBytes()
{
    return positiveNumber("HELVANE_PAGE_MAX_BYTES", HELVANE_DEFAULT_PAGE_MAX_BYTES);
}

qint64 UDeployment::pictureMaxBytes()
{
    return positiveNumber("HELVANE_PICTURE_MAX_BYTES", HELVANE_DEFAULT_PICTURE_MAX_BYTES);
}

qint64 UDeployment::pictureMaxPixels()
{
    return positiveNumber("HELVANE_PICTURE_MAX_PIXELS", HELVANE_DEFAULT_PICTURE_MAX_PIXELS);
}

QStringList UDeployment::speedTestNodes()
{
    QStringList nodes = value("HELVANE_SPEEDTEST_NODES", HELVANE_DEFAULT_SPEEDTEST_NODES)
                            .split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (QString &node : nodes)
        node = node.trimmed();
    nodes.removeAll(QString());
    return nodes;
}

int UDeployment::elevationTimeoutMs()
{
    return milliseconds("HELVANE_ELEVATION_TIMEOUT_MS", HELVANE_DEFAULT_ELEVATION_TIMEOUT_MS);
}

QString UDeployment::value(const char *name, const char *builtIn)
{
    const QString fromEnvironment = qEnvironmentVariable(name);
    return fromEnvironment.isEmpty() ? QString::fromUtf8(builtIn) : fromEnvironment;
}

qint64 UDeployment::positiveNumber(const char *name, const char *builtIn)
{
    bool valid = false;
    const qint64 number = value(name, builtIn).toLongLong(&valid);
    return valid && number > 0 ? number : QByteArray(builtIn).toLongLong();
}

int UDeployment::milliseconds(const char *name, const char *builtIn)
{
    return int(qMin(positiveNumber(name, builtIn), qint64(std::numeric_limits<int>::max())));
}
