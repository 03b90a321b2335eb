#pragma once

#include "urequiretype.h"

#include <QCoreApplication>
#include <QString>

class QObject;
class UMessageItem;
class URequireAnalyze;

// Starts the diagnostic task that a requirement asks for and gathers the
// task's output into the requirement's automatic answer. Its texts keep the
// ticket item's catalogue context.
class URequireRunner
{
    Q_DECLARE_TR_FUNCTIONS(URepairItem)

public:
    // An automatic answer to a requirement of the message with this id: sent
    // by TestingTool, echoing the requirement, titled with title. It deletes
    // itself once it has been posted.
    static UMessageItem *createAnswer(int messageId, const URequireAnalyze *require, const QString &title,
                                      QObject *parent);
    // The answer to a bandwidth requirement whose measurement ended, with
    // what the requirement measured.
    static UMessageItem *createBandwidthAnswer(const URequireAnalyze *require, bool success, QObject *parent);
    // The answer that reports the remote-support download.
    static UMessageItem *createRemoteAnswer(int messageId, const URequireAnalyze *require, const QString &result,
                                            QObject *parent);
    // The title of the answer to a console or probe requirement.
    static QString title(const URequireAnalyze *require);
    // Whether the client answers this type here when it starts: all but
    // bandwidth measurements and remote support, which run elsewhere. A type
    // it does not know is answered that it cannot be run.
    static bool hasTask(URequireType::Type type);
    // Starts the task of the requirement's type with owner as parent where
    // the task takes one. Its output is appended to the answer, which
    // emits send() once when the task has ended, also when it could not
    // run at all. False, and nothing starts, for a type without a task.
    static bool start(const URequireAnalyze *require, UMessageItem *answer, QObject *owner);
};
