/*
 * Fetches the stored tickets side by side and gathers the outcomes by slot, so the order of
 * arrival does not matter. A failed fetch either goes out again after a wait or ends with a record
 * made from the stored data. fill() counts the slots still open, and the last one emits success()
 * and then finish(). A new load() first drops all that the earlier one left running.
 */
#include "uloadrepairs.h"

#include "uerrorcode.h"
#include "uhelvaneapimanager.h"
#include "uhelvanenetworkreply.h"

#include <QTimer>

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
    // Size and count are set for the whole list before the first fetch goes out, so that no
    // outcome can find its slot missing or end the load early.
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
            [this, reply, request](const UTroubleshootingContainer::Troubleshooting &content) {
                handleLoadRepairSuccess(reply, request, content);
            });
    connect(reply, &UHelvaneNetworkReply::error, this,
            [this, reply, request](int errorCode, const QString &message) {
                handleLoadRepairFail(reply, request, errorCode, message);
            });
    m_replies.append(reply);
}

void ULoadRepairs::release(UHelvaneNetworkReply *reply)
{
    m_replies.removeOne(reply);
    // This runs inside a signal of the reply itself, so the reply must outlive the call.
    reply->deleteLater();
}

void ULoadRepairs::handleLoadRepairSuccess(UHelvaneNetworkReply *reply, const Request &request,
                                           const UTroubleshootingContainer::Troubleshooting &content)
{
    release(reply);
    UTroubleshootingContainer::Troubleshooting record = content;
    record.token = request.token;
    fill(request.slot, record);
}

void ULoadRepairs::handleLoadRepairFail(UHelvaneNetworkReply *reply, Request request, int errorCode,
                                        const QString &message)
{
    release(reply);
    // The first try has number 0, so failures of tries 0, 1 and 2 lead to a retry and that of try
    // 3 is final. A retry leaves m_pending alone: its slot is still open.
    if (errorCode != UErrorCode::TicketNotFound && request.reloadNumber < maxReload) {
        ++request.reloadNumber;
        retryLater(request);
        return;
    }
    UTroubleshootingContainer::Troubleshooting idOnly;
    idOnly.id = request.id;
    // One ticket that cannot be fetched must not cost the others their
    // place in the list. The service does not know a ticket it did not
    // find; any other ticket still exists and keeps its token, so that its
    // reloads can fill it in.
    if (errorCode != UErrorCode::TicketNotFound) {
        idOnly.token = request.token;
        m_unreadIds << request.id;
        if (!m_errorReported) {
            m_errorReported = true;
            emit error(errorCode, message);
        }
    }
    fill(request.slot, idOnly);
}

void ULoadRepairs::retryLater(const Request &request)
{
    const int generation = m_generation;
    // The waits are 1000, 2000 and 4000 ms for retries 1, 2 and 3.
    QTimer::singleShot(FirstRetryDelay << (request.reloadNumber - 1), this, [this, generation, request] {
        if (generation == m_generation)
            loadRepair(request);
    });
}

void ULoadRepairs::fill(int slot, const UTroubleshootingContainer::Troubleshooting &record)
{
    // A fetch must end here even when it failed for good, or the count never reaches zero and
    // success() never comes.
    m_contents[slot] = record;
    if (--m_pending > 0)
        return;
    // The results are moved to locals and the state is reset before the signals, because a
    // receiver may call load() at once.
    const QList<UTroubleshootingContainer::Troubleshooting> contents = m_contents.toList();
    const QStringList unreadIds = m_unreadIds;
    m_contents.clear();
    m_unreadIds.clear();
    m_errorReported = false;
    emit success(contents, unreadIds);
    emit finish();
}

void ULoadRepairs::abortAll()
{
    const QList<UHelvaneNetworkReply *> replies = m_replies;
    m_replies.clear();
    for (UHelvaneNetworkReply *reply : replies) {
        // Disconnecting comes before abort(), which could otherwise report an error here and
        // schedule a retry.
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    m_contents.clear();
    m_unreadIds.clear();
    m_pending = 0;
    m_errorReported = false;
    ++m_generation;
}
