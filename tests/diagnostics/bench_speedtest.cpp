// Runs one download speed test the way the program does and prints its
// average. Used by tools/bench-speedtest; not a ctest test.
#include "unetworkdiagnostic.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

// Exits with 0 only after a finished test; an error or the time limit leaves the status at 1.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"url", "Address to download.", "url"});
    // The default of 2097152 bits per second equals 262144 bytes per second.
    parser.addOption({"limit", "limitDownloadBps (bits per second).", "bps", "2097152"});
    parser.addOption({"interval", "currentBpsNotifyInterval (ms).", "ms", "200"});
    parser.addOption({"time", "totalTestTime (ms).", "ms", "6000"});
    parser.process(app);

    UNetworkDiagnostic diagnostic;
    diagnostic.setLimitDownloadBps(parser.value("limit").toUInt());
    diagnostic.setCurrentBpsNotifyInterval(parser.value("interval").toUInt());
    diagnostic.setTotalTestTime(parser.value("time").toInt());

    int samples = 0;
    int status = 1;
    // Counts the notifications so that the printed average shows how many samples came with it.
    QObject::connect(&diagnostic, &UNetworkDiagnostic::notifyCurrentDownloadBps, [&samples] { ++samples; });
    QObject::connect(&diagnostic, &UNetworkDiagnostic::downloadSpeedTestFinished, [&](double averageBps) {
        std::printf("average_bps %.0f samples %d\n", averageBps, samples);
        status = 0;
        app.quit();
    });
    QObject::connect(&diagnostic, &UNetworkDiagnostic::downloadSpeedTestError,
                     [&app](QNetworkReply::NetworkError code, const QString &text) {
                         // Errors go to stderr, so stdout carries nothing but the result line for
                         // a calling script.
                         std::fprintf(stderr, "error %d %s\n", int(code), qPrintable(text));
                         app.quit();
                     });
    // Ends a run that reports neither a result nor an error within 120 seconds; nothing is printed
    // then. Keep the time option well below this limit.
    QTimer::singleShot(120000, &app, &QCoreApplication::quit);
    diagnostic.startDownloadSpeedTest(parser.value("url"));
    app.exec();
    return status;
}
