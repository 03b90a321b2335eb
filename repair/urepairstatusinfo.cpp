/*
 * Maps the service's numeric codes to translated texts and sorts status codes into open and
 * closed. Nothing is stored, and a code without a text gives an empty string.
 */
#include "urepairstatusinfo.h"

bool URepairStatusInfo::isKnownStatus(int code)
{
    return code >= 1 && code <= 10;
}

bool URepairStatusInfo::isOpenStatus(int code)
{
    // The open codes are the lower half of the known ones. An unknown code is not open either, so
    // check isKnownStatus() first before taking "not open" as resolved.
    return code >= 1 && code <= 5;
}

QString URepairStatusInfo::statusText(int code)
{
    switch (code) {
    case 1: return tr("Pending");
    case 2: return tr("Processing");
    case 3: return tr("Network Adjustment");
    case 4: return tr("Engineer Processing");
    case 5: return tr("Wating for more information");
    case 6: return tr("Cancelled");
    default: break;
    }
    // Codes 7 to 10 go on from here; 0 or 11 end with an empty text.
    if (!isKnownStatus(code))
        return QString();

    const QString resolved = tr("Resolved");
    // The words are translated one by one; the joining pattern is not.
    const QString pattern = QStringLiteral("%1 - %2");
    // Code 8 gives "Resolved - Timeout" in an untranslated program, while 7 has no reason to add
    // and stays "Resolved".
    switch (code) {
    case 8: return pattern.arg(resolved, tr("Timeout"));
    case 9: return pattern.arg(resolved, tr("Invalid"));
    case 10: return pattern.arg(resolved, tr("Maintain"));
    default: return resolved;
    }
}

QString URepairStatusInfo::problemTypeText(int type)
{
    switch (type) {
    case 1: return tr("Game Black Screen");
    case 2: return tr("Unable Open Page");
    case 3: return tr("Unable Play Game");
    case 4: return tr("Other");
    default: return QString();
    }
}

QString URepairStatusInfo::gameCategoryText(int id)
{
    // The ids have gaps: 6 gives an empty text, whereas 0 is a real entry with its own.
    switch (id) {
    case 0: return tr("Unassigned");
    case 1: return tr("Ember Saga");
    // This brand is shown as written in every language.
    case 2: return QStringLiteral("KV Arena");
    case 3: return tr("Starward Legends");
    case 4: return tr("Iron Tides");
    case 5: return tr("Moonlit Realm");
    case 12: return tr("Sky Harbor");
    case 19: return tr("Frost Citadel");
    case 20: return tr("Jade Caravan");
    case 21: return tr("Storm Racers");
    case 22: return tr("Crystal Depths");
    case 23: return tr("Lantern Town");
    case 24: return tr("Thunder Peaks");
    case 99: return tr("Other");
    default: return QString();
    }
}
