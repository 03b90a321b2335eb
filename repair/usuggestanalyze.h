#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include "udnsprocess.h"

// One change that the ticket service suggests: an element of the "suggest"
// array of a message's raw payload. Only "DNS" suggestions are acted on.
class USuggestAnalyze : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString type READ type NOTIFY typeChanged)
    Q_PROPERTY(QString name READ name NOTIFY nameChanged)
    Q_PROPERTY(QString preferred READ preferred NOTIFY preferredChanged)
    Q_PROPERTY(QString alternate READ alternate NOTIFY alternateChanged)
    Q_PROPERTY(SettingStatus settingStatus READ settingStatus NOTIFY settingStatusChanged)
    // The user asked for the change in this run of the program; it is not
    // asked for twice.
    Q_PROPERTY(bool requested READ requested NOTIFY requestedChanged)

public:
    enum SettingStatus : int { NotSet = 0, Fail = 1, Success = 2 };
    Q_ENUM(SettingStatus)

    explicit USuggestAnalyze(QObject *parent = nullptr);
    USuggestAnalyze(const QVariantMap &element, QObject *parent);
    USuggestAnalyze(const QVariant &element, QObject *parent);

    // Applies a payload element; false, and nothing changes, unless it has
    // all of "type", "name", "preferred" and "alternate".
    bool setMap(const QVariantMap &element);
    bool setMap(const QVariant &element);
    void setValue(const QString &key, const QString &text);

    // Sameness by type, name, preferred and alternate.
    bool isSame(const USuggestAnalyze &other) const;

    QString type() const { return m_type; }
    QString name() const { return m_name; }
    QString preferred() const { return m_preferred; }
    QString alternate() const { return m_alternate; }
    SettingStatus settingStatus() const { return m_settingStatus; }
    bool requested() const { return m_requested; }

    void setType(const QString &type);
    void setName(const QString &name);
    void setPreferred(const QString &preferred);
    void setAlternate(const QString &alternate);
    void setSettingStatus(SettingStatus settingStatus);
    void setRequested();

public slots:
    void handleSettingStatusChanged(UDnsProcess::DnsProcessError processCode);

signals:
    void typeChanged(const QString &type);
    void nameChanged(const QString &name);
    void preferredChanged(const QString &preferred);
    void alternateChanged(const QString &alternate);
    void settingStatusChanged();
    void requestedChanged();

private:
    QString m_type;
    QString m_name;
    QString m_preferred;
    QString m_alternate;
    SettingStatus m_settingStatus = NotSet;
    bool m_requested = false;
};
