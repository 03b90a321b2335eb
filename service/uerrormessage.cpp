#include "uerrormessage.h"

QString UErrorMessage::errorMessage(int code)
{
    switch (code) {
    case 1:
        return tr("Connection Refused");
    case 3:
        return tr("Unable to connect to server.");
    case 4:
        return tr("Connection timeout, please try again later");
    case 203:
    case 3003:
        return tr("Content not found, please recheck");
    case 3002:
        return tr("Invalid parameter, please recheck");
    case 503:
        return tr("Troubleshooting system on repair, please wait");
    case 4001:
        return tr("The frequency of send that is over limit, please try again later");
    case 4004:
        return tr("You already add a troubleshooting within an hour and it's not finished yet, "
                  "please add again later");
    case 4005:
        return tr("Upload file is not image format");
    case 4006:
        return tr("Upload image fail,  please try again later");
    default:
        return tr("Operation failed, please try again later");
    }
}
