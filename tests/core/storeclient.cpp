// A second instance of the program as far as the local store goes, for the
// tests that run several over one store. It gets ready, prints "ready",
// waits for a line on its input so that all start at once, and then:
//   storeclient key <key file> <secret>   prints the protected secret (base64)
//   storeclient add <prefix> <count>      stores the tickets <prefix>-1 ...
//                                         with the tokens token-<prefix>-1 ...
// The store is the one under XDG_DATA_HOME. Exit code 1: a write failed.
#include "uhelvanesetting.h"
#include "usodiumtokenprotector.h"

#include <QCoreApplication>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

void waitForStart()
{
    std::printf("ready\n");
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
}

}

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 4)
        return 2;

    if (arguments.at(1) == QLatin1String("key")) {
        USodiumTokenProtector protector(arguments.at(2));
        waitForStart();
        const QByteArray opaque = protector.protect(arguments.at(3).toUtf8());
        std::printf("%s\n", opaque.toBase64().constData());
        return opaque.isEmpty() ? 1 : 0;
    }

    if (arguments.at(1) == QLatin1String("add")) {
        UHelvaneSetting setting;
        const QString prefix = arguments.at(2);
        const int count = arguments.at(3).toInt();
        waitForStart();
        bool failed = false;
        for (int n = 1; n <= count; ++n) {
            const QString id = QStringLiteral("%1-%2").arg(prefix).arg(n);
            setting.handleAddTroubleshooting(id, QStringLiteral("token-") + id);
            // Released engines go now, as between two events of the program.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            failed = UHelvaneSetting::takeWriteFailure() || failed;
        }
        return failed ? 1 : 0;
    }
    return 2;
}
