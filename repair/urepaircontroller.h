#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QQmlListProperty>
#include <QSharedPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "urepairitem.h"
#include "utroubleshootingcontainer.h"

class QFileInfo;
class QQuickItem;
class QQuickItemGrabResult;
class UHelvaneApiManager;
class UHelvaneNetworkReply;
class ULoadRepairs;
class UMessageItem;

// Keeper of the user's ticket list and the one path through which tickets
// are filed, looked up, reloaded, read and commented on. Every ticket item
// it makes is its child; their requests become calls of its own service
// client.
class URepairController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(URepairItem *addRepairItem READ addRepairItem NOTIFY repairItemAdded)
    Q_PROPERTY(URepairItem *findRepairItem READ findRepairItem NOTIFY repairItemfinded)
    Q_PROPERTY(int repairItemsLengthLimit READ repairItemsLengthLimit
                   NOTIFY repairItemsLengthLimitChanged)
    Q_PROPERTY(QQmlListProperty<URepairItem> repairItems READ repairItems
                   NOTIFY repairItemsChanged)
    // The stored tickets asked for last have joined the list.
    Q_PROPERTY(bool storedRepairsLoaded READ storedRepairsLoaded NOTIFY getRepairListSuccess)

public:
    // Largest picture file that may be posted, in bytes.
    static constexpr qint64 imageSizeLimit = 10 * 1024 * 1024;

    explicit URepairController(QObject *parent = nullptr);
    ~URepairController() override;

    // The process-wide controller, made on first use.
    static URepairController *instance();

    QList<URepairItem *> repairItemList() const { return m_repairItems; }
    URepairItem *addRepairItem() const { return m_addRepairItem; }
    URepairItem *findRepairItem() const { return m_findRepairItem; }
    int repairItemsLengthLimit() const { return m_repairItemsLengthLimit; }
    bool storedRepairsLoaded() const { return m_storedRepairsLoaded; }
    // A ticket was sent and is not yet listed, nor did its filing fail.
    bool isFiling() const { return m_filings > 0; }
    QQmlListProperty<URepairItem> repairItems();
    UHelvaneApiManager *apiManager() const { return m_apiManager; }

signals:
    void addRepairSuccess(URepairItem *repairItem);
    void addRepairFail();
    void getRepairSuccess(URepairItem *repairItem);
    void getRepairFail();
    void getRepairListSuccess();
    void getRepairListFail();
    void error(int errorCode, const QString &message);
    void repairItemAdded(URepairItem *repairItem);
    void repairItemfinded(URepairItem *repairItem);
    void repairItemsChanged();
    void repairItemsLengthLimitChanged();
    // A ticket of this machine that the service lists as recent, filed here
    // but never answered, is listed and stored now; once for each.
    void repairRecovered(URepairItem *repairItem);

public slots:
    void addRepair(int category, int game, const QString &email, const QString &message,
                   const QString &username, const QString &url, const QVariantMap &raw);
    void addRepairComment(UMessageItem *messageItem);
    void appendRepairItem(URepairItem *repairItem);
    // Lists the tickets of the local store; a ticket listed already with
    // its stored token keeps its item, which takes what the service now
    // says. With nothing stored the list empties and nothing is emitted.
    void getRepairs();
    // A lookup by number; nothing for an empty id.
    void getRepair(const QString &id);
    // Events belong to a ticket item, which asks for them itself: called
    // from elsewhere this fetches nothing.
    void getRepairEvent(const QString &id, const QDateTime &sinceDate);
    void modifyRepairProcessStatus(URepairItem *repairItem);
    // The service's recent tickets of this machine: one the client neither
    // lists nor stores was filed and its answer lost (a time-out, a window
    // closed meanwhile). It is fetched as a lookup by number does, without
    // a token, and listed and stored.
    void recoverRecentRepairs(const QStringList &ids);

private slots:
    void saveImage(QQuickItem *imageObject, const QSize &size);
    void handleError(int errorCode, const QString &message);
    void handleAddRepairItem(const QString &id, const QString &token);
    void handleAddReapirSuccess(const UTroubleshootingContainer::Troubleshooting &troubleshooting);
    void handleGetRepairSuccess(const UTroubleshootingContainer::Troubleshooting &troubleshooting);
    void handleRecoveredRepair(const UTroubleshootingContainer::Troubleshooting &troubleshooting);
    void handleGetRepairsSuccess(const QList<UTroubleshootingContainer::Troubleshooting> &troubleshootingList,
                                 const QStringList &unreadIds);

private:
    // The requests of one ticket item, connected with the item they come from.
    void reloadRepairItem(URepairItem *item, const QString &id);
    void fetchRepairEvents(URepairItem *item, const QString &id, const QDateTime &sinceDate);
    void uploadImageFile(URepairItem *item);
    void uploadImageFile(URepairItem *item, const QString &path);
    void uploadTeamviewerScreenShot(URepairItem *item, const QString &path);

    URepairItem *createRepairItem(const UTroubleshootingContainer::Troubleshooting &record);
    URepairItem *listedItem(const QString &id) const;
    // A listed item takes the record and the token the store holds, and
    // reloads from now on when it should and did not yet.
    static void mendListedItem(URepairItem *listed, const UTroubleshootingContainer::Troubleshooting &record,
                               bool reloads);
    void clearRepairItems();
    // Puts the item at the head of the list; the one that falls off the end
    // stops reloading and goes once its automatic answers are posted.
    void prependRepairItem(URepairItem *repairItem);
    void uploadImageAsComment(const QFileInfo &file, URepairItem *repairItem);
    void connectReply(UHelvaneNetworkReply *reply);
    // The reply goes once it has finished.
    static void releaseOnFinish(UHelvaneNetworkReply *reply);
    // The item learns when the read comes back: after its content on
    // success, with the failure otherwise.
    static void trackRead(URepairItem *item, UHelvaneNetworkReply *reply);
    void emitImageTooLarge();
    // Tells of a ticket the local store could not keep, once, after the
    // ticket's own outcome.
    void reportStoreWriteFailure();
    void writeGrabbedImage(QQuickItemGrabResult *grab, const QString &fileName, const QSize &size);
    void emitImageNotSaved(const QString &fileName);
    QString storedToken(const QString &id) const;

    QList<URepairItem *> m_repairItems;
    QPointer<URepairItem> m_addRepairItem;
    QPointer<URepairItem> m_findRepairItem;
    UHelvaneApiManager *m_apiManager = nullptr;
    // Made on the first load and kept: with nothing stored a load never
    // ends, and a new load replaces one still running.
    ULoadRepairs *m_loader = nullptr;
    int m_repairItemsLengthLimit = 5;
    // Filings from their send until the ticket is listed or the send fails.
    int m_filings = 0;
    bool m_storedRepairsLoaded = false;
    // Recent tickets being fetched.
    QSet<QString> m_recovering;
    // Pictures being painted for "save as"; each lives until it is written.
    QList<QSharedPointer<QQuickItemGrabResult>> m_grabs;
};
