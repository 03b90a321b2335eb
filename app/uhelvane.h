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

private:
    void bringToFront();

    const QString m_instanceId;

    UInstanceChannel *m_channel = nullptr;
    UHelvaneController *m_controller = nullptr;
    QQuickWidget *m_view = nullptr;
};
