#include "udnstool.h"
#include "unetworkadapters.h"

#include <QCoreApplication>

#include <unistd.h>

int main(int argc, char *argv[])
{
    // The tool answers by its exit code alone.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    // Changing DNS settings needs the administrator; without those rights
    // nothing is tried.
    if (geteuid() != 0)
        return 1;
    QCoreApplication application(argc, argv);
    UDnsTool tool;
    if (!tool.parse(QCoreApplication::arguments()))
        return 1;
    return tool.run(UNetworkAdapters::platform()) ? 0 : 1;
}
