#pragma once

#include <QString>
#include <QVariantMap>

// What the user filed a new ticket with, plus the diagnosis data.
struct AddTroubleshootingForm
{
    QString email;
    QString username;
    int category = 0;
    int game = 0;
    QString url;
    QString message;
    QVariantMap raw;
};
