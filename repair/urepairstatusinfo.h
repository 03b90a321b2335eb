#pragma once

#include <QObject>
#include <QString>

// Display texts of a ticket's status code, problem type and game category.
// Never instantiated: the class is the translation context of its texts.
class URepairStatusInfo : public QObject
{
    Q_OBJECT

public:
    // Codes 1 to 5 are open tickets, 6 to 10 closed ones; others give "".
    static QString statusText(int code);
    static QString problemTypeText(int type);
    static QString gameCategoryText(int id);

private:
    URepairStatusInfo() = delete;
};
