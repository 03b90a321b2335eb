#pragma once

class QObject;
class UMessageItem;
class USuggestAnalyze;

// Applies a DNS suggestion through the companion tool and fills the
// automatic answer that reports the outcome.
class USuggestRunner
{
public:
    // An automatic answer to a suggestion of the message with this id: sent
    // by TestingTool, echoing the suggestion. It deletes itself once it has
    // been posted.
    static UMessageItem *createAnswer(int messageId, const USuggestAnalyze *suggest, QObject *parent);
    // Sets the suggested servers on every adapter. The outcome, which may
    // come at once, completes the answer, which then emits send(), and sets
    // the suggestion's status.
    static void start(USuggestAnalyze *suggest, UMessageItem *answer, QObject *item);
};
