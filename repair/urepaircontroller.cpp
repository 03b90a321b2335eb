#include "urepaircontroller.h"

#include "udeployment.h"
#include "uerrormessage.h"
#include "uhelvaneapimanager.h"
#include "uhelvanenetworkreply.h"
#include "uhelvanesetting.h"
#include "uloadrepairs.h"
#include "umessageitem.h"
#include "uraw.h"
#include "uscreenshotcontroler.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QNetworkReply>
#include <QPainter>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>

URepairController::URepairController(QObject *parent)
    : QObject(parent)
    , m_apiManager(new UHelvaneApiManager(this))
{
}

URepairController::~URepairController()
{
    clearRepairItems();
}

URepairController *URepairController::instance()
{
    // Made once even when first asked for from several threads; never deleted.
    static URepairController *const controller = new URepairController;
    return controller;
}

QQmlListProperty<URepairItem> URepairController::repairItems()
{
    return QQmlListProperty<URepairItem>(this, &m_repairItems);
}

URepairItem *URepairController::createRepairItem(const UTroubleshootingContainer::Troubleshooting &record)
{
    auto *item = new URepairItem(record, this);
    connect(item, &URepairItem::sendMessage, this, &URepairController::addRepairComment);
    connect(item, &URepairItem::reloadRepair, this,
            [this, item](const QString &id) { reloadRepairItem(item, id); });
    connect(item, &URepairItem::updateReapirEvent, this,
            [this, item](const QString &id, const QDateTime &sinceDate) {
                fetchRepairEvents(item, id, sinceDate);
            });
    connect(item, qOverload<>(&URepairItem::uploadImageFile), this, [this, item] { uploadImageFile(item); });
    connect(item, qOverload<const QString &>(&URepairItem::uploadImageFile), this,
            [this, item](const QString &path) { uploadImageFile(item, path); });
    connect(item, &URepairItem::uploadTeamviewerScreenShot, this,
            [this, item](const QString &path) { uploadTeamviewerScreenShot(item, path); });
    connect(item, &URepairItem::saveImage, this, &URepairController::saveImage);
    return item;
}

URepairItem *URepairController::listedItem(const QString &id) const
{
    for (URepairItem *listed : m_repairItems) {
        if (listed->id() == id)
            return listed;
    }
    return nullptr;
}

void URepairController::mendListedItem(URepairItem *listed,
                                       const UTroubleshootingContainer::Troubleshooting &record, bool reloads)
{
    if (listed->token().isEmpty())
        listed->setToken(record.token);
    if (record.create.isValid())
        listed->settingContent(record);
    if (reloads && !listed->reloadTimer()->isActive())
        listed->startTimers();
}

void URepairController::clearRepairItems()
{
    while (!m_repairItems.isEmpty())
        m_repairItems.takeFirst()->deleteLater();
}

void URepairController::prependRepairItem(URepairItem *repairItem)
{
    m_repairItems.prepend(repairItem);
    if (m_repairItems.size() > m_repairItemsLengthLimit)
        m_repairItems.takeLast()->retire();
}

void URepairController::appendRepairItem(URepairItem *repairItem)
{
    if (!repairItem)
        return;
    m_repairItems.append(repairItem);
    emit repairItemsChanged();
}

void URepairController::connectReply(UHelvaneNetworkReply *reply)
{
    // Calls still under way go with the controller.
    reply->setParent(this);
    connect(reply, &UHelvaneNetworkReply::error, this, &URepairController::error);
    connect(reply, &UHelvaneNetworkReply::error, this, &URepairController::handleError);
    releaseOnFinish(reply);
}

void URepairController::releaseOnFinish(UHelvaneNetworkReply *reply)
{
    connect(reply, &UHelvaneNetworkReply::finish, reply, &QObject::deleteLater);
}

void URepairController::handleError(int errorCode, const QString &message)
{
    Q_UNUSED(errorCode)
    Q_UNUSED(message)
}

void URepairController::addRepair(int category, int game, const QString &email,
                                  const QString &message, const QString &username,
                                  const QString &url, const QVariantMap &raw)
{
    AddTroubleshootingForm form;
    form.email = email;
    form.username = username;
    form.category = category;
    form.game = game;
    form.url = url;
    form.message = message;
    form.raw = raw;
    UHelvaneNetworkReply *reply = m_apiManager->addTroubleshooting(form);
    ++m_filings;
    connect(reply, &UHelvaneNetworkReply::addTroubleshootingSuccess, this,
            &URepairController::handleAddRepairItem);
    connect(reply, &UHelvaneNetworkReply::error, this, &URepairController::addRepairFail);
    // An answered filing goes on with the fetch of its ticket, counted there.
    connect(reply, &UHelvaneNetworkReply::finish, this, [this] { --m_filings; });
    connectReply(reply);
}

void URepairController::handleAddRepairItem(const QString &id, const QString &token)
{
    ++m_filings;
    UHelvaneNetworkReply *reply = m_apiManager->getTroubleshooting(id, token, false);
    // The record never carries the token; the filing's answer does.
    connect(reply, &UHelvaneNetworkReply::getTroubleshootingSuccess, this,
            [this, token](UTroubleshootingContainer::Troubleshooting record) {
                record.token = token;
                handleAddReapirSuccess(record);
            });
    // The ticket exists even when it cannot be read right now: list it with
    // its id, and its reloads fill it in.
    connect(reply, &UHelvaneNetworkReply::error, this, [this, id, token] {
        UTroubleshootingContainer::Troubleshooting record;
        record.id = id;
        record.token = token;
        handleAddReapirSuccess(record);
    });
    releaseOnFinish(reply);
}

void URepairController::handleAddReapirSuccess(const UTroubleshootingContainer::Troubleshooting &troubleshooting)
{
    URepairItem *item = createRepairItem(troubleshooting);
    item->startTimers();
    m_addRepairItem = item;
    prependRepairItem(item);
    // Listed, it now counts as an open ticket.
    --m_filings;
    emit repairItemAdded(item);
    emit addRepairSuccess(item);
    reportStoreWriteFailure();
}

QString URepairController::storedToken(const QString &id) const
{
    return UHelvaneSetting().storedToken(id);
}

void URepairController::reloadRepairItem(URepairItem *item, const QString &id)
{
    // A failed reload is not reported: the next one comes soon.
    UHelvaneNetworkReply *reply = m_apiManager->getTroubleshooting(id, item->token(), item->isReading());
    // A read still under way goes with the controller.
    reply->setParent(this);
    connect(reply, &UHelvaneNetworkReply::getTroubleshootingSuccess, item, &URepairItem::settingContent);
    trackRead(item, reply);
    releaseOnFinish(reply);
}

void URepairController::trackRead(URepairItem *item, UHelvaneNetworkReply *reply)
{
    // Connected after the content's receiver, so called after it.
    const int read = item->beginRead();
    connect(reply, &UHelvaneNetworkReply::getTroubleshootingSuccess, item, [item, read] { item->readSucceeded(read); });
    connect(reply, &UHelvaneNetworkReply::getTroubleshootingEventsSuccess, item,
            [item, read] { item->readSucceeded(read); });
    connect(reply, &UHelvaneNetworkReply::error, item,
            [item, read, reply](int errorCode) { item->readFailed(read, errorCode, reply->httpStatus()); });
    // An abandoned read ends with finish() alone.
    connect(reply, &UHelvaneNetworkReply::finish, item,
            [item, read] { item->readFailed(read, QNetworkReply::OperationCanceledError, 0); });
}

void URepairController::getRepair(const QString &id)
{
    if (id.isEmpty())
        return;
    UHelvaneNetworkReply *reply = m_apiManager->getTroubleshooting(id, QString(), false);
    connect(reply, &UHelvaneNetworkReply::getTroubleshootingSuccess, this,
            &URepairController::handleGetRepairSuccess);
    connect(reply, &UHelvaneNetworkReply::error, this, &URepairController::getRepairFail);
    connectReply(reply);
}

void URepairController::handleGetRepairSuccess(const UTroubleshootingContainer::Troubleshooting &troubleshooting)
{
    UTroubleshootingContainer::Troubleshooting record = troubleshooting;
    record.token = storedToken(record.id);

    UHelvaneSetting().handleAddTroubleshooting(record.id, QString());

    // A listed ticket is handed back as it is: a second item would reload
    // and answer requirements beside the first one.
    if (URepairItem *listed = listedItem(record.id)) {
        mendListedItem(listed, record, true);
        m_findRepairItem = listed;
        emit repairItemfinded(listed);
        emit getRepairSuccess(listed);
        reportStoreWriteFailure();
        return;
    }

    URepairItem *item = createRepairItem(record);
    m_findRepairItem = item;
    emit repairItemfinded(item);
    emit getRepairSuccess(item);
    prependRepairItem(item);
    reportStoreWriteFailure();
}

void URepairController::recoverRecentRepairs(const QStringList &ids)
{
    // A filing under way lists its own ticket.
    if (isFiling())
        return;
    for (const QString &id : ids) {
        if (id.isEmpty() || listedItem(id) || m_recovering.contains(id) || !UHelvaneSetting().isNewTroubleshooting(id))
            continue;
        m_recovering.insert(id);
        UHelvaneNetworkReply *reply = m_apiManager->getTroubleshooting(id, QString(), false);
        connect(reply, &UHelvaneNetworkReply::getTroubleshootingSuccess, this,
                [this, id](const UTroubleshootingContainer::Troubleshooting &record) {
                    if (record.id == id)
                        handleRecoveredRepair(record);
                });
        // A failure is not shown: the next check asks again.
        connect(reply, &UHelvaneNetworkReply::finish, this, [this, id] { m_recovering.remove(id); });
        reply->setParent(this);
        releaseOnFinish(reply);
    }
}

void URepairController::handleRecoveredRepair(const UTroubleshootingContainer::Troubleshooting &troubleshooting)
{
    // Listed meanwhile, by a lookup or a load of the stored tickets.
    if (listedItem(troubleshooting.id))
        return;
    UTroubleshootingContainer::Troubleshooting record = troubleshooting;
    record.token = storedToken(record.id);
    UHelvaneSetting().handleAddTroubleshooting(record.id, QString());
    URepairItem *item = createRepairItem(record);
    prependRepairItem(item);
    emit repairRecovered(item);
    reportStoreWriteFailure();
}

void URepairController::getRepairEvent(const QString &id, const QDateTime &sinceDate)
{
    fetchRepairEvents(nullptr, id, sinceDate);
}

void URepairController::fetchRepairEvents(URepairItem *item, const QString &id, const QDateTime &sinceDate)
{
    if (!item || id.isEmpty() || sinceDate.isNull())
        return;
    UHelvaneNetworkReply *reply =
        m_apiManager->getTroubleshootingEvents(id, sinceDate, item->token(), item->isReading());
    connect(reply, &UHelvaneNetworkReply::getTroubleshootingEventsSuccess, item,
            &URepairItem::settingMessages);
    trackRead(item, reply);
    connectReply(reply);
}

void URepairController::getRepairs()
{
    // A listed ticket the store does not hold leaves the list now; one it
    // holds keeps its item until the stored tickets arrive.
    const QList<RecentTroubleshooting> stored = m_apiManager->recentTroubleshootings();
    const auto isStored = [&stored](const URepairItem *item) {
        return std::any_of(stored.cbegin(), stored.cend(), [item](const RecentTroubleshooting &entry) {
            return entry.id == item->id() && entry.token == item->token();
        });
    };
    for (URepairItem *item : m_repairItems) {
        if (!isStored(item))
            item->retire();
    }
    m_repairItems.erase(std::remove_if(m_repairItems.begin(), m_repairItems.end(),
                                       [&isStored](const URepairItem *item) { return !isStored(item); }),
                        m_repairItems.end());
    m_storedRepairsLoaded = false;
    if (!m_loader) {
        m_loader = new ULoadRepairs(m_apiManager, this);
        connect(m_loader, &ULoadRepairs::success, this, &URepairController::handleGetRepairsSuccess);
        connect(m_loader, &ULoadRepairs::error, this, &URepairController::error);
    }
    m_loader->load();
}

void URepairController::handleGetRepairsSuccess(const QList<UTroubleshootingContainer::Troubleshooting> &troubleshootingList,
                                                const QStringList &unreadIds)
{
    // The list becomes the stored tickets. One listed already with its
    // token, filed or looked up before the load, keeps its item. A ticket
    // that could not be read now still exists: its reloads fill it in.
    QList<URepairItem *> left = m_repairItems;
    QList<URepairItem *> restored;
    for (const UTroubleshootingContainer::Troubleshooting &record : troubleshootingList) {
        const bool reloads = record.create.isValid() || unreadIds.contains(record.id);
        URepairItem *item = listedItem(record.id);
        // Another token is another ticket that had this number.
        if (item && item->token() != record.token)
            item = nullptr;
        if (restored.contains(item))
            continue;
        if (item) {
            left.removeOne(item);
            mendListedItem(item, record, reloads);
        } else {
            item = createRepairItem(record);
            if (reloads)
                item->startTimers();
        }
        restored << item;
    }
    m_repairItems = restored;
    for (URepairItem *item : qAsConst(left))
        item->retire();
    m_storedRepairsLoaded = true;
    emit getRepairListSuccess();
}

void URepairController::addRepairComment(UMessageItem *messageItem)
{
    if (!messageItem)
        return;
    auto *item = qobject_cast<URepairItem *>(messageItem->parent());
    if (!item)
        return;

    const bool autoReply = messageItem->user() == UMessageItem::TestingTool;
    messageItem->setSendStatus(UMessageItem::Sending);
    item->notePosting(messageItem);
    UHelvaneNetworkReply *reply = m_apiManager->addTroubleshootingComment(
        item->id(), messageItem->message(), messageItem->raw()->toMap(),
        messageItem->attachments().value(0), autoReply, item->token());
    connect(reply, &UHelvaneNetworkReply::addTroubleshootingCommentSuccess, messageItem,
            &UMessageItem::handleSendSuccess);
    // Whether an automatic answer tries again depends on the status too.
    connect(reply, &UHelvaneNetworkReply::error, messageItem, [messageItem, reply](int errorCode) {
        messageItem->handleSendFail(errorCode, reply->httpStatus());
    });
    // An automatic answer retries by itself; the user never sees its failures.
    if (autoReply)
        releaseOnFinish(reply);
    else
        connectReply(reply);
}

void URepairController::modifyRepairProcessStatus(URepairItem *repairItem)
{
    if (!repairItem)
        return;
    UHelvaneNetworkReply *reply =
        m_apiManager->modifyTroubleshootingStatus(repairItem->id(), repairItem->token());
    connect(reply, &UHelvaneNetworkReply::modifyTroubleshootingStatusSuccess, repairItem,
            &URepairItem::settingProcessStatus);
    connectReply(reply);
}

void URepairController::uploadImageFile(URepairItem *item)
{
    const QString path = QFileDialog::getOpenFileName(nullptr, tr("Selection Image"), QDir::homePath(),
                                                      tr("Image Files (*.png *.jpg *.bmp)"));
    uploadImageAsComment(QFileInfo(path), item);
}

void URepairController::uploadImageFile(URepairItem *item, const QString &path)
{
    uploadImageAsComment(QFileInfo(path), item);
}

void URepairController::emitImageTooLarge()
{
    emit error(UErrorCode::ImageTooLarge,
               UErrorMessage::clientMessage(UErrorCode::ImageTooLarge).arg(imageSizeLimit / 1024 / 1024));
}

void URepairController::reportStoreWriteFailure()
{
    if (!UHelvaneSetting::takeWriteFailure())
        return;
    // Short enough for the message box; the entry is written again with the
    // next ticket.
    emit error(UErrorCode::StoreWriteFailed, UErrorMessage::clientMessage(UErrorCode::StoreWriteFailed));
}

void URepairController::uploadImageAsComment(const QFileInfo &file, URepairItem *repairItem)
{
    if (!repairItem || !file.isFile())
        return;
    if (file.size() > imageSizeLimit) {
        emitImageTooLarge();
        return;
    }
    // The name proves nothing; what a reader recognises in the header does.
    if (!QImageReader(file.absoluteFilePath()).canRead()) {
        emit error(UErrorCode::NotAnImage, UErrorMessage::errorMessage(UErrorCode::NotAnImage));
        return;
    }
    UMessageItem *message = repairItem->createMessage();
    message->setAttachments({file.absoluteFilePath()});
    addRepairComment(message);
}

void URepairController::uploadTeamviewerScreenShot(URepairItem *item, const QString &path)
{
    // An automatic answer, kept out of the conversation; its payload message
    // also keeps the service's copy of it from being shown.
    auto *message = new UMessageItem(item);
    message->setUser(UMessageItem::TestingTool);
    message->raw()->setMessage(path.isEmpty() ? tr("Remote is screenshot failed")
                                              : tr("Remote is screenshot success"));
    item->requirementRuns()->adoptAnswer(message);
    connect(message, &UMessageItem::sendStatusChanged, message, [message] {
        if (message->sendStatus() == UMessageItem::Fail)
            message->deleteLater();
        if (message->sendStatus() != UMessageItem::Success)
            return;
        // The picture shows the remote-support access codes: once the
        // service has it, the copy the capture left behind goes.
        const QFileInfo picture(message->attachments().value(0));
        if (picture.isFile()
            && picture.canonicalPath() == QFileInfo(UScreenshotControler::pictureFolder()).canonicalFilePath())
            QFile::remove(picture.absoluteFilePath());
        message->deleteLater();
    });

    if (!path.isEmpty()) {
        const QFileInfo file(path);
        if (!file.isFile()) {
            message->deleteLater();
            return;
        }
        if (file.size() > imageSizeLimit) {
            emitImageTooLarge();
            message->deleteLater();
            return;
        }
        message->setAttachments({file.absoluteFilePath()});
    }
    item->sendingMessage(message);
}

void URepairController::saveImage(QQuickItem *imageObject, const QSize &size)
{
    if (!imageObject)
        return;
    QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    QString fileName = QFileDialog::getSaveFileName(
        nullptr, tr("Save as..."),
        folder + QLatin1Char('/') + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")),
        tr("png file (*.png)"));
    if (fileName.isEmpty())
        return;
    // Written as PNG whatever the name says; a bare name gets the suffix.
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QStringLiteral(".png");
    // Never more pixels than a shown picture may have.
    if (size.isEmpty() || qint64(size.width()) * size.height() > UDeployment::pictureMaxPixels()) {
        emitImageNotSaved(fileName);
        return;
    }

    // The scene graph paints the item when it next renders; the picture is
    // written when it is ready. An item outside a window gives nothing.
    QSharedPointer<QQuickItemGrabResult> grab = imageObject->grabToImage(size);
    if (!grab) {
        emitImageNotSaved(fileName);
        return;
    }
    m_grabs << grab;
    QQuickItemGrabResult *result = grab.data();
    connect(result, &QQuickItemGrabResult::ready, this, [this, result, fileName, size] {
        writeGrabbedImage(result, fileName, size);
    });
}

void URepairController::writeGrabbedImage(QQuickItemGrabResult *grab, const QString &fileName,
                                          const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(255, 255, 255, 255));
    {
        QPainter painter(&image);
        painter.drawImage(0, 0, grab->image());
    }
    if (!image.save(fileName, "PNG"))
        emitImageNotSaved(fileName);

    // Not while it is still emitting.
    QTimer::singleShot(0, this, [this, grab] {
        for (int i = 0; i < m_grabs.size(); ++i) {
            if (m_grabs.at(i).data() == grab) {
                m_grabs.removeAt(i);
                return;
            }
        }
    });
}

void URepairController::emitImageNotSaved(const QString &fileName)
{
    emit error(UErrorCode::ImageSaveFailed,
               UErrorMessage::clientMessage(UErrorCode::ImageSaveFailed).arg(QDir::toNativeSeparators(fileName)));
}
