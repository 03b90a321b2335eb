// Runs UNetworkDiagnostic's DNS reading or change and prints the outcome as
// JSON, for tests that run it inside a network namespace of their own.
//   diagnosticdns get
//   diagnosticdns set --tool PATH PREFERRED [ALTERNATE]
#include "udnsprocess.h"
#include "uhelvanesetting.h"
#include "unetworkdiagnostic.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    // Without the program name, index 0 is the command. value() gives an empty string past the
    // end, so missing arguments need no size check here.
    QStringList arguments = QCoreApplication::arguments().mid(1);
    QJsonObject out;
    {
        UNetworkDiagnostic diagnostic;
        if (arguments.value(0) == QLatin1String("get")) {
            out.insert(QStringLiteral("preferred"), diagnostic.getDnsServer(UNetworkDiagnostic::Preferred));
            out.insert(QStringLiteral("alternate"), diagnostic.getDnsServer(UNetworkDiagnostic::Alternate));
            out.insert(QStringLiteral("other"), diagnostic.getDnsServer(UNetworkDiagnostic::DnsOrder(2)));
        } else if (arguments.value(0) == QLatin1String("set") && arguments.value(1) == QLatin1String("--tool")) {
            UDnsProcess::setToolPath(arguments.value(2));
            // Connected before the change starts, since the outcome may already arrive during the
            // setDnsServer() call.
            QObject::connect(&diagnostic, &UNetworkDiagnostic::settingDnsServerFinished, &application,
                             [&out, &application](bool success) {
                                 out.insert(QStringLiteral("success"), success);
                                 application.quit();
                             });
            // After 60 seconds without an outcome the loop ends and the JSON simply has no
            // "success" key; the exit code is still 0.
            QTimer::singleShot(60000, &application, &QCoreApplication::quit);
            // "set --tool PATH PREFERRED" makes four arguments and takes the overload with one
            // server; a fifth selects the one with two.
            if (arguments.size() == 4)
                diagnostic.setDnsServer(arguments.at(3));
            else
                diagnostic.setDnsServer(arguments.value(3), arguments.value(4));
            // A quit() before exec() has no effect, so entering the loop after an immediate
            // outcome would wait for the timer.
            if (!out.contains(QStringLiteral("success")))
                application.exec();
            // Read only after the change has ended, so the output shows what the settings hold by
            // then.
            UHelvaneSetting setting;
            out.insert(QStringLiteral("savedPreferred"), setting.dnsServer(0));
            out.insert(QStringLiteral("savedAlternate"), setting.dnsServer(1));
        } else {
            std::fprintf(stderr, "usage: diagnosticdns get | set --tool PATH PREFERRED [ALTERNATE]\n");
            return 2;
        }
    }
    std::printf("%s\n", QJsonDocument(out).toJson(QJsonDocument::Compact).constData());
    return 0;
}
