#pragma once

#include <QObject>
#include <QString>
#include <QVector>

class UHelvaneApiManager;

// The shell's object for the QML frame: program version, the minimum-version
// gate and the state of the close warning.
class UHelvaneController : public QObject
{
    Q_OBJECT

public:
    explicit UHelvaneController(QObject *parent = nullptr);

    // True once the user has confirmed closing; never turns false again.
    bool allowClose() const;

    // True while a listed ticket is still open or a ticket is being filed.
    bool hasUnresolvedRepair() const;

signals:
    void inquireMinimumVersionSupportFailed(int code, const QString &message);
    void inquireMinimumVersionSupportSucceed(const QString &minimumVersion);
    void sendShowCloseWarning();
    void sendCloseApplication();

public slots:
    // major * 10000 + minor * 100 + patch, or -1 for a malformed text or a
    // number beyond an int.
    static int convertToVersionNumber(const QString &version);
    // True when minimumVersion reads and this program's version comes before
    // it, comparing major, minor and patch in turn. An unreadable minimum
    // never blocks.
    static bool isOlderThan(const QString &minimumVersion);
    static QString version();
    void handleAllowCloseApplication();
    // Asks the service for the oldest version it still serves; every call
    // is a request of its own.
    void inquireMinimumVersionSupport();

private:
    // Major, minor and patch of "n.n.n" or "n.n.n.n"; empty when a part is
    // missing, not a decimal number or too large.
    static QVector<int> versionParts(const QString &version);

    bool m_allowClose = false;
    UHelvaneApiManager *m_apiManager = nullptr;
};
