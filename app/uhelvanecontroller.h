#pragma once

#include <QObject>
#include <QString>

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

    // True while a listed ticket is still open.
    bool hasUnresolvedRepair() const;

signals:
    void inquireMinimumVersionSupportFailed(int code, const QString &message);
    void inquireMinimumVersionSupportSucceed(const QString &minimumVersion);
    void sendShowCloseWarning();
    void sendCloseApplication();

public slots:
    // major * 10000 + minor * 100 + patch, or -1 for a malformed text.
    static int convertToVersionNumber(const QString &version);
    static QString version();
    void handleAllowCloseApplication();
    // Asks the service for the oldest version it still serves; every call
    // is a request of its own.
    void inquireMinimumVersionSupport();

private:
    bool m_allowClose = false;
    UHelvaneApiManager *m_apiManager = nullptr;
};
