#include "udnstool.h"
#include "unetworkadapters.h"

#include <QCoreApplication>

#include <cstdio>
#include <unistd.h>

int main(int argc, char *argv[])
{
    // The tool answers by its exit code, and a person who ran it by hand by
    // its report; nothing else is written.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    // Changing DNS settings needs the administrator; without those rights
    // nothing is tried.
    if (geteuid() != 0)
        return 1;
    QCoreApplication application(argc, argv);
    UDnsTool tool;
    if (!tool.parse(QCoreApplication::arguments()))
        return 1;
    const bool succeeded = tool.run(UNetworkAdapters::platform(), HELVANE_COMPANION_LOCK_WAIT_MS);
    for (const QString &line : tool.report())
        std::printf("%s\n", line.toLocal8Bit().constData());
    return succeeded ? 0 : 1;
}
