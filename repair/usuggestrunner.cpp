#include "usuggestrunner.h"

#include "udnsprocess.h"
#include "umessageitem.h"
#include "ureplyanalyze.h"
#include "urequirerunner.h"
#include "usuggestanalyze.h"

UMessageItem *USuggestRunner::createAnswer(int messageId, const USuggestAnalyze *suggest, QObject *parent)
{
    // Titled and filled in once the tool has finished.
    UMessageItem *answer = URequireRunner::createAnswer(messageId, nullptr, QString(), parent);
    if (suggest) {
        answer->raw()->reply()->setDnsSuggest(suggest->type(), suggest->name(), suggest->preferred(),
                                              suggest->alternate());
    }
    return answer;
}

void USuggestRunner::start(USuggestAnalyze *suggest, UMessageItem *answer, QObject *item)
{
    if (!suggest || !answer)
        return;
    // The service may name any text: the tool's run refuses what is no
    // server before anything is elevated, and the outcome comes at once.
    auto *dns = new UDnsProcess(item);
    QObject::connect(dns, &UDnsProcess::finished, answer, &UMessageItem::handleSettingDnsMessage);
    QObject::connect(dns, &UDnsProcess::finished, suggest, &USuggestAnalyze::handleSettingStatusChanged);
    QObject::connect(dns, &UDnsProcess::finished, dns, &QObject::deleteLater);
    dns->setAllDnsManually(suggest->preferred(), suggest->alternate());
}
