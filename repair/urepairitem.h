#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QQmlListProperty>
#include <QSize>
#include <QString>
#include <QVariant>

#include "urequirementruns.h"
#include "utroubleshootingcontainer.h"

class QQuickItem;
class QTimer;
class UConversation;
class UMessageItem;
class URequireAnalyze;
class URequirementRuns;
class USuggestAnalyze;

// One ticket as the client holds it: its fields as display texts, its
// conversation, a reload timer that keeps it fresh and a clock that keeps
// the "last updated" text current. What the service asks of the machine is
// left to its requirement runs. The item never calls the service itself:
// requests leave as signals that the repair-order controller answers.
class URepairItem : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isResolved READ isResolved NOTIFY isResolvedChanged)
    Q_PROPERTY(QString id READ id NOTIFY idChanged)
    Q_PROPERTY(QString url READ url NOTIFY urlChanged)
    Q_PROPERTY(QString game READ game NOTIFY gameChanged)
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
    Q_PROPERTY(QString category READ category NOTIFY categoryChanged)
    Q_PROPERTY(QString createTime READ createTime NOTIFY createTimeChanged)
    Q_PROPERTY(QString updateTime READ updateTime NOTIFY updateTimeChanged)
    Q_PROPERTY(QString resolveTime READ resolveTime NOTIFY resolveTimeChanged)
    Q_PROPERTY(bool isReading READ isReading WRITE setReading NOTIFY readingChanged)
    Q_PROPERTY(QQmlListProperty<UMessageItem> messages READ messages NOTIFY messagesChanged)
    Q_PROPERTY(URequirementRuns *requirementRuns READ requirementRuns CONSTANT)

public:
    static constexpr int OpenReloadInterval = 15000;
    static constexpr int ClosedReloadInterval = 60000;
    static constexpr int ClockInterval = 30000;

    // The form QML creates; its timers never start.
    explicit URepairItem(QObject *parent = nullptr);
    // Starts reloading when the record has a creation time. The
    // requirements of the record's events run once the event loop is
    // back, so that the creator can connect to sendMessage() first.
    URepairItem(const UTroubleshootingContainer::Troubleshooting &record, QObject *parent);

    bool isResolved() const { return m_isResolved; }
    QString id() const { return m_id; }
    QString url() const { return m_url; }
    QString game() const { return m_game; }
    QString token() const { return m_token; }
    // For an item made without the token its ticket has.
    void setToken(const QString &token) { m_token = token; }
    // A post of the message goes out now: its copy among the events is
    // known for what it is from here on.
    void notePosting(UMessageItem *messageItem);
    // A read of the ticket or its events goes to the service now; the
    // number names it when it comes back, after its content was taken in.
    int beginRead();
    void readSucceeded(int read);
    void readFailed(int read, int errorCode, int httpStatus);
    int statusCode() const { return m_statusCode; }
    QString status() const { return m_status; }
    QString category() const { return m_category; }
    QString createTime() const { return m_createTime; }
    QString resolveTime() const { return m_resolveTime; }
    QDateTime updateDateTime() const { return m_updateDateTime; }
    // The relative "last updated" text against the current local time.
    QString updateTime() const;
    QString updateTimeAt(const QDateTime &now) const;
    bool isReading() const { return m_isReading; }
    void setReading(bool value);

    QQmlListProperty<UMessageItem> messages();
    QList<UMessageItem *> messageItems() const;
    // Shown messages whose payload carries requirements or unanswered
    // suggestions.
    QList<UMessageItem *> requireMessageItems() const;
    QList<UMessageItem *> suggestMessageItems() const;
    URequirementRuns *requirementRuns() const { return m_runs; }

    QTimer *reloadTimer() const { return m_reloadTimer; }
    QTimer *clockTimer() const { return m_clockTimer; }
    void startTimers();
    // For an item that left the ticket list: no more reloads, and the item
    // deletes itself as soon as none of its automatic answers still waits
    // to be posted or, for a bandwidth measurement, to be made.
    void retire();

public slots:
    void reload();
    void settingContent(const UTroubleshootingContainer::Troubleshooting &repairContent);
    // The service closed the ticket on the client's request.
    void settingProcessStatus();
    // Merges events into the conversation, without the ones it holds.
    void settingMessages(const QList<UTroubleshootingContainer::Event> &messages);
    // A new message of the user at the end of the conversation.
    UMessageItem *createMessage();
    void sendingMessage(UMessageItem *messageItem);
    void removeMessageItem(UMessageItem *messageItem);

    // The ticket page's requests, passed on to the requirement runs.
    // Sets the suggested DNS servers and posts the outcome.
    void optimizeDns(int id, USuggestAnalyze *suggest);
    // Posts a remote-support download's outcome reported from outside the
    // ticket; the requirement's own run (URequirementRuns::remoteRun) posts
    // its outcome by itself.
    void handleRemoteDownloadFinished(int id, URequireAnalyze *require, const QString &result);

signals:
    void isResolvedChanged(bool resolved);
    void idChanged(const QString &id);
    void urlChanged(const QString &url);
    void gameChanged(const QString &game);
    void statusChanged(const QString &status);
    void categoryChanged(const QString &category);
    void createTimeChanged(const QString &createTime);
    void updateTimeChanged(const QDateTime &updateTime);
    void resolveTimeChanged(const QString &resolveTime);
    void readingChanged(bool isReading);
    void messagesChanged();

    // Requests that the repair-order controller turns into service calls.
    void reloadRepair(const QString &id);
    void updateReapirEvent(const QString &id, const QDateTime &sinceDate);
    void sendMessage(UMessageItem *messageItem);
    // Emitted by the ticket pages on the item; the controller does the work.
    void uploadImageFile();
    void uploadImageFile(const QString &path);
    void uploadTeamviewerScreenShot(const QString &path);
    void saveImage(QQuickItem *imageObject, const QSize &size);

    // Where a new message goes in the conversation.
    void insertMessage(int index, UMessageItem *messageItem);
    // A shown message stands at another place now.
    void moveMessage(int index, UMessageItem *messageItem);
    // A shown message left the conversation: its row goes.
    void removeMessage(UMessageItem *messageItem);

private slots:
    void updateCurrentTime();

private:
    void initialise();
    void setStatusCode(int code);
    // The message an event is shown as, or null when the event is consumed.
    UMessageItem *messageFromEvent(const UTroubleshootingContainer::Event &event);

    bool m_isResolved = false;
    QString m_id;
    QString m_url;
    QString m_game;
    QString m_token;
    int m_statusCode = 0;
    QString m_status;
    QString m_category;
    QString m_createTime;
    QString m_resolveTime;
    QDateTime m_updateDateTime;
    bool m_isReading = false;
    QTimer *m_reloadTimer = nullptr;
    QTimer *m_clockTimer = nullptr;
    UConversation *m_conversation = nullptr;
    URequirementRuns *m_runs = nullptr;
};
