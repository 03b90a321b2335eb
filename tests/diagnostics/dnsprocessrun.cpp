// Asks UDnsProcess for one change back to automatic servers with the tool
// at the given path and prints the outcome's name, for tests that run it as
// another user.
//   dnsprocessrun TOOL
#include "udnsprocess.h"

#include <QCoreApplication>
#include <QMetaEnum>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (QCoreApplication::arguments().size() != 2) {
        std::fprintf(stderr, "usage: dnsprocessrun TOOL\n");
        return 2;
    }
    UDnsProcess::setToolPath(QCoreApplication::arguments().at(1));
    UDnsProcess process;
    bool done = false;
    QObject::connect(&process, &UDnsProcess::finished, &application,
                     [&done, &application](UDnsProcess::DnsProcessError code) {
                         std::printf("%s\n", QMetaEnum::fromType<UDnsProcess::DnsProcessError>().valueToKey(code));
                         done = true;
                         application.quit();
                     });
    process.setAllDnsAutomatically();
    if (!done)
        application.exec();
    return 0;
}
