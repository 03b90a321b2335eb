#pragma once

#include <QWidget>

class QQuickWidget;
class UHelvaneController;
class UInstanceChannel;

// The program's one window: the QML interface in a scroll area. A later
// start of the program builds it too, never shows it, asks the first
// instance to come forward and closes.
class UHelvane : public QWidget
{
    Q_OBJECT

public:
    explicit UHelvane(QWidget *parent = nullptr);

    bool isSecondaryInstance() const;
    QString instanceId() const;

    // Trust the system's CAs and those the program carries for every TLS
    // connection of the process.
    static void installCaCertificate();

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    // Results of the companion tool's copy into the temporary folder.
    void onFileCopySuccess();
    void onFileCopyError();
    void onFileRemoveSuccess();
    void onFileRemoveError();

private:
    void bringToFront();
    // Replaces the companion tool's copy from an earlier start.
    void startToolCopy();

    // Failed copy or remove attempts in a row.
    const QString m_instanceId;
    int m_copyAttempts = 0;
    QString m_toolDestination;
    QString m_toolSource;

    UInstanceChannel *m_channel = nullptr;
    UHelvaneController *m_controller = nullptr;
    QQuickWidget *m_view = nullptr;
};
