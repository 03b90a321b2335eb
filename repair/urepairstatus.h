/*
 * Offers three texts to QML as properties without a WRITE part, so pages can show and follow them
 * while C++ code changes them through the setters.
 */
#pragma once

#include <QObject>
#include <QString>

// One changed field of a ticket, as shown under the message that reports it.
class URepairStatus : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name NOTIFY nameChanged)
    Q_PROPERTY(QString origin READ origin NOTIFY originChanged)
    Q_PROPERTY(QString modified READ modified NOTIFY modifiedChanged)

public:
    explicit URepairStatus(QObject *parent = nullptr);
    // The texts are taken as given, with no check or translation, so the caller passes them ready
    // for display.
    URepairStatus(const QString &name, const QString &origin, const QString &modified,
                  QObject *parent = nullptr);

    QString name() const { return m_name; }
    QString origin() const { return m_origin; }
    QString modified() const { return m_modified; }

    void setName(const QString &name);
    void setOrigin(const QString &origin);
    void setModified(const QString &modified);

signals:
    void nameChanged(const QString &name);
    void originChanged(const QString &origin);
    void modifiedChanged(const QString &modified);

private:
    QString m_name;
    QString m_origin;
    QString m_modified;
};
