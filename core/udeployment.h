#pragma once

#include <QString>
#include <QStringList>

// Settings that belong to a deployment rather than to the code: each has a
// built-in default chosen when the program is built, and an environment
// variable of the same name overrides it at run time, so the program and its
// tests can be pointed at local servers.
class UDeployment
{
public:
    // Host of the ticket service, "host" or "host:port".
    static QString serviceHost();
    // Shared with the ticket service: the last ingredient of a site's host key.
    static QString hostKeySuffix();
    // Executable name of the remote-support program whose window is captured.
    static QString remoteSupportProcess();
    // The most bytes a remote-support download may bring.
    static qint64 remoteSupportMaxBytes();
    // How long a remote-support download may take from its request to its
    // last byte.
    static int remoteSupportDeadlineMs();
    // The most bytes of an answer of the ticket service that are read.
    static qint64 replyMaxBytes();
    // How long a call of the ticket service may take in all, however its
    // bytes keep coming.
    static int replyDeadlineMs();
    // The most bytes of a page that a timed fetch or a connection-source
    // probe reads.
    static qint64 pageMaxBytes();
    // The most bytes a picture that the service names may bring.
    static qint64 pictureMaxBytes();
    // The most pixels a picture may declare and still be decoded.
    static qint64 pictureMaxPixels();
    // Hosts ("host" or "host:port") of the speed-test nodes, in node-list order.
    static QStringList speedTestNodes();
    // How long the DNS change waits for the administrator's authentication.
    static int elevationTimeoutMs();

private:
    static QString value(const char *name, const char *builtIn);
    // The setting as a number above 0; the built-in value when it is not one.
    static qint64 positiveNumber(const char *name, const char *builtIn);
    // A positive number of milliseconds, at most what a timer takes.
    static int milliseconds(const char *name, const char *builtIn);
};
