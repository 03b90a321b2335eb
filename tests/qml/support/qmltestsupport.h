#pragma once

#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTranslator>
#include <QUrl>
#include <QVariantList>
#include <QVector>

#include <memory>
#include <vector>

class FileDialogAnswerer;
class HttpStandIn;
class QQuickItem;
class StandInTool;
class StandinElevation;
class StandinState;

class PageProbeInterceptor;
class WarningGuard;

// What QML tests need beside the stand-in service ("testSupport").
class QmlTestSupport : public QObject
{
    Q_OBJECT

public:
    QmlTestSupport(PageProbeInterceptor *probes, WarningGuard *warnings, QObject *parent = nullptr);
    ~QmlTestSupport() override;

    // Expects this QML warning once in the running test; any other fails it.
    Q_INVOKABLE void ignoreWarning(const QString &message);
    // The same for one warning that matches this regular expression.
    Q_INVOKABLE void ignoreWarningMatching(const QString &pattern);
    // From now on the frame loads tests/qml/probes/UPageProbe.qml in place
    // of each of its pages; call it before the first page loads.
    Q_INVOKABLE void usePageProbes();
    // A local file whose download stalls after its first bytes, for two
    // minutes, so that a speed test on it runs until it is stopped.
    Q_INVOKABLE QString slowDownloadUrl();
    // An address of the local HTTP server (see tests/support/data/httpstandin.py).
    Q_INVOKABLE QString httpUrl(const QString &pathAndQuery);
    // One local speed-test node per answer, pointed to by the node setting
    // (HELVANE_SPEEDTEST_NODES) in this order; returns their hosts. An
    // answer is the local HTTP server's query for the node's file (such as
    // "size=100000&delay=1500"), or "refuse" for a port where nothing
    // listens. Pages created afterwards read these nodes.
    Q_INVOKABLE QStringList startNodeServers(const QStringList &answers);
    // Sets the node setting as it is (empty: unset) and stops the servers.
    Q_INVOKABLE void setSpeedTestNodes(const QString &value);

    // Shows the texts of objects made from now on through the program's
    // Simplified Chinese catalogue, as the program does, or through none.
    // (Retranslating the running test's own bindings would break them.)
    Q_INVOKABLE void useCatalogue(bool use);
    // An input method's composition in the item with the focus, and its
    // commit, which also ends the composition.
    Q_INVOKABLE void sendPreedit(const QString &text);
    Q_INVOKABLE void commitText(const QString &text);
    Q_INVOKABLE void setClipboardText(const QString &text);

    // The calls the probe pages received, whether still loaded or not.
    Q_INVOKABLE void recordProbeCall(const QString &name, const QVariantList &arguments);
    Q_INVOKABLE int probeCallCount(const QString &name) const;
    // The arguments of the latest call of that name; empty without one.
    Q_INVOKABLE QVariantList lastProbeCall(const QString &name) const;
    Q_INVOKABLE void clearProbeCalls();

    // The next modal file dialog takes this file and is accepted; an empty
    // path cancels it.
    Q_INVOKABLE void answerFileDialog(const QString &path);
    Q_INVOKABLE int fileDialogsAnswered() const;

    // Links handed to the system (http, https, file, ftp and mailto are
    // caught), in order.
    Q_INVOKABLE QVariantList openedUrls() const { return m_openedUrls; }
    Q_INVOKABLE void clearOpenedUrls() { m_openedUrls.clear(); }

    // A PNG file in the test's home folder, of one colour with a black
    // pixel in its top left corner; answers its path.
    Q_INVOKABLE QString writePicture(const QString &name, int width, int height, const QString &colour);
    // A small PNG file in the same folder that declares width × height
    // black pixels; answers its path.
    Q_INVOKABLE QString writeBlackPng(const QString &name, int width, int height);
    // A text file in the same folder; answers its path.
    Q_INVOKABLE QString writeText(const QString &name, const QString &text);
    // Appends count zero bytes to a file; a PNG decoder never reads past
    // its end, so the picture stays the same and only its file grows.
    Q_INVOKABLE bool appendZeros(const QString &path, int count);
    Q_INVOKABLE bool fileExists(const QString &path) const;
    // A picture file's size, and the colour of one of its pixels ("#rrggbb").
    Q_INVOKABLE QSize pictureSize(const QString &path) const;
    Q_INVOKABLE QString pixelColour(const QString &path, int x, int y) const;
    Q_INVOKABLE QString homePath() const;

    // The stand-in ping, traceroute and nslookup on PATH: their output, how
    // long they take, and the arguments of the last run ([] when none).
    Q_INVOKABLE void setToolOutput(const QString &text);
    Q_INVOKABLE void setToolSleep(double seconds);
    // What the stand-in tools write on their standard error, and their exit
    // code (or "crash").
    Q_INVOKABLE void setToolError(const QString &text, const QString &exitCode);
    Q_INVOKABLE QStringList toolArguments() const;
    Q_INVOKABLE void resetTools();
    // The stand-in pkexec in /usr/bin's place, with the tool installed as
    // the install step puts it (needs root: false without it), its exit
    // code, how long its dialog takes, and each run's arguments.
    Q_INVOKABLE bool canElevate();
    Q_INVOKABLE void setPkexecExit(const QString &codeOrCrash);
    Q_INVOKABLE void setPkexecSleep(double seconds);
    Q_INVOKABLE QVariantList pkexecRuns() const;

public slots:
    void openUrl(const QUrl &url);

private:
    PageProbeInterceptor *m_probes;
    WarningGuard *m_warnings;
    std::unique_ptr<HttpStandIn> m_httpServer;
    std::vector<std::unique_ptr<HttpStandIn>> m_nodeServers;
    QTranslator m_catalogue;
    bool m_catalogueInstalled = false;
    QVector<QPair<QString, QVariantList>> m_probeCalls;
    FileDialogAnswerer *m_dialogs;
    QVariantList m_openedUrls;
    std::unique_ptr<StandInTool> m_tools;
    std::unique_ptr<StandinState> m_standins;
    std::unique_ptr<StandinElevation> m_elevation;
};
