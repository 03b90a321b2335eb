#pragma once

#include <QObject>
#include <QString>

// Display texts of a ticket's status code, problem type and game category.
// Never instantiated: the class is the translation context of its texts.
class URepairStatusInfo : public QObject
{
    Q_OBJECT

public:
    // The status the service gives a ticket the user closes.
    static constexpr int CancelledStatus = 6;

    // Codes 1 to 10 are statuses; 1 to 5 are those of open tickets, 6 to 10
    // those of closed ones.
    static bool isKnownStatus(int code);
    static bool isOpenStatus(int code);
    // "" for a code that is no status.
    static QString statusText(int code);
    static QString problemTypeText(int type);
    static QString gameCategoryText(int id);

private:
    URepairStatusInfo() = delete;
};
