#include "uloadrepairs.h"

#include "uhelvaneapimanager.h"
#include "uhelvanenetworkreply.h"

ULoadRepairs::ULoadRepairs(UHelvaneApiManager *apiManager, QObject *parent)
    : QObject(parent)
    , m_apiManager(apiManager)
{
}

ULoadRepairs::~ULoadRepairs()
{
    abortAll();
}

void ULoadRepairs::load()
{
    abortAll();
    ensureApiManager();

    const QList<RecentTroubleshooting> stored = m_apiManager->recentTroubleshootings();
    m_contents.resize(stored.size());
    m_pending = stored.size();
    for (int slot = 0; slot < stored.size(); ++slot)
        loadRepair({0, slot, stored.at(slot).id, stored.at(slot).token});
}

void ULoadRepairs::ensureApiManager()
{
    if (!m_apiManager)
        m_apiManager = new UHelvaneApiManager(this);
}

void ULoadRepairs::loadRepair(const Request &request)
{
    UHelvaneNetworkReply *reply = m_apiManager->getTroubleshooting(request.id, request.token, false);
    connect(reply, &UHelvaneNetworkReply::getTroubleshootingSuccess, this,
            &ULoadRepairs::handleLoadRepairSuccess);
    connect(reply, &UHelvaneNetworkReply::error, this, &ULoadRepairs::handleLoadRepairFail);
    m_replies.insert(reply, request);
}

bool ULoadRepairs::takeRequest(QObject *reply, Request *request)
{
    auto *networkReply = qobject_cast<UHelvaneNetworkReply *>(reply);
    if (!networkReply || !m_replies.contains(networkReply))
        return false;
    *request = m_replies.take(networkReply);
    networkReply->deleteLater();
    return true;
}

void ULoadRepairs::handleLoadRepairSuccess(const UTroubleshootingContainer::Troubleshooting &content)
{
    Request request;
    if (!takeRequest(sender(), &request))
        return;
    UTroubleshootingContainer::Troubleshooting record = content;
    record.token = request.token;
    fill(request.slot, record);
}

void ULoadRepairs::handleLoadRepairFail(int errorCode, const QString &message)
{
    Request request;
    if (!takeRequest(sender(), &request))
        return;

    if (errorCode != NotFoundError && request.reloadNumber < maxReload) {
        ++request.reloadNumber;
        loadRepair(request);
        return;
    }
    // One ticket that cannot be fetched must not cost the others their
    // place in the list: it stays there with its id alone.
    if (errorCode != NotFoundError && !m_errorReported) {
        m_errorReported = true;
        emit error(errorCode, message);
    }
    UTroubleshootingContainer::Troubleshooting idOnly;
    idOnly.id = request.id;
    fill(request.slot, idOnly);
}

void ULoadRepairs::fill(int slot, const UTroubleshootingContainer::Troubleshooting &record)
{
    m_contents[slot] = record;
    if (--m_pending > 0)
        return;
    const QList<UTroubleshootingContainer::Troubleshooting> contents = m_contents.toList();
    m_contents.clear();
    m_errorReported = false;
    emit success(contents);
    emit finish();
}

void ULoadRepairs::abortAll()
{
    const QList<UHelvaneNetworkReply *> replies = m_replies.keys();
    m_replies.clear();
    for (UHelvaneNetworkReply *reply : replies) {
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    m_contents.clear();
    m_pending = 0;
    m_errorReported = false;
}
