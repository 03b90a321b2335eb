#pragma once

#include <QObject>

// The codes of the error pair error(int,QString), at the values they travel
// with. A call of the service reports the network's codes (those of
// QNetworkReply::NetworkError) and the ones the service puts in its member
// "error"; the client adds its own. 4004 means one thing from the service
// and another from the client, so each meaning has its enumerator.
class UErrorCode
{
    Q_GADGET

public:
    enum Code {
        // The network's.
        ConnectionRefused = 1,
        HostNotFound = 3,
        // Also the client's own limit on a call's silence.
        Timeout = 4,
        ContentNotFound = 203,

        // The service's.
        ServiceMaintenance = 503,
        InvalidParameter = 3002,
        TicketNotFound = 3003,
        SendingTooOften = 4001,
        // A ticket was filed within the hour and is still open.
        FiledWithinHour = 4004,
        NotAnImage = 4005,
        ImageUploadFailed = 4006,

        // The client's own.
        // An answer that is neither an error nor what was asked for, or a
        // member "error" that is not a number.
        UnreadableReply = 0,
        // The call lost its network reply.
        LostReply = 400,
        // A picture over the size limit for posting.
        ImageTooLarge = 4004,
        ImageSaveFailed = 4100,
        StoreWriteFailed = 4101,
    };
    Q_ENUM(Code)

    UErrorCode() = delete;
};
