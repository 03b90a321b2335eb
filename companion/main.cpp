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
    UDnsTool tool(UNetworkAdapters::platform());
    return tool.run(QCoreApplication::arguments()) ? 0 : 1;
}
