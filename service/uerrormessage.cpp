/*
 * Maps error codes to translated texts with two tables and one lookup. errorMessage() searches the
 * codes that a call can report, clientMessage() the client's own. The tables must stay apart:
 * FiledWithinHour and ImageTooLarge are both 4004, and in a single table the first would hide the
 * other.
 */
#include "uerrormessage.h"

#include <algorithm>
#include <iterator>

namespace {

struct Entry
{
    UErrorCode::Code code;
    // The untranslated source text, a literal that is never freed.
    const char *text;
};

// QT_TRANSLATE_NOOP only marks a text for the translation tools; tr() translates it at each
// lookup, so a language loaded later still takes effect. The context must match the class whose
// tr() lookUp() calls, or no translation is found.
const Entry Reported[] = {
    {UErrorCode::ConnectionRefused, QT_TRANSLATE_NOOP("UErrorMessage", "Connection Refused")},
    {UErrorCode::HostNotFound, QT_TRANSLATE_NOOP("UErrorMessage", "Unable to connect to server.")},
    {UErrorCode::Timeout, QT_TRANSLATE_NOOP("UErrorMessage", "Connection timeout, please try again later")},
    {UErrorCode::ContentNotFound, QT_TRANSLATE_NOOP("UErrorMessage", "Content not found, please recheck")},
    {UErrorCode::TicketNotFound, QT_TRANSLATE_NOOP("UErrorMessage", "Content not found, please recheck")},
    {UErrorCode::InvalidParameter, QT_TRANSLATE_NOOP("UErrorMessage", "Invalid parameter, please recheck")},
    {UErrorCode::ServiceMaintenance,
     QT_TRANSLATE_NOOP("UErrorMessage", "Troubleshooting system on repair, please wait")},
    {UErrorCode::SendingTooOften,
     QT_TRANSLATE_NOOP("UErrorMessage", "The frequency of send that is over limit, please try again later")},
    {UErrorCode::FiledWithinHour,
     QT_TRANSLATE_NOOP("UErrorMessage", "You already add a troubleshooting within an hour and it's not finished "
                                        "yet, please add again later")},
    {UErrorCode::NotAnImage, QT_TRANSLATE_NOOP("UErrorMessage", "Upload file is not image format")},
    {UErrorCode::ImageUploadFailed, QT_TRANSLATE_NOOP("UErrorMessage", "Upload image fail,  please try again later")},
};

// Asked for by name only: a code that a call reported never reads these.
const Entry Own[] = {
    {UErrorCode::ImageTooLarge, QT_TRANSLATE_NOOP("UErrorMessage", "Image size exceed %1MB limit")},
    {UErrorCode::ImageSaveFailed, QT_TRANSLATE_NOOP("UErrorMessage", "The picture could not be saved as %1")},
    {UErrorCode::StoreWriteFailed,
     QT_TRANSLATE_NOOP("UErrorMessage", "The ticket could not be saved: the disk is full or the data folder "
                                        "cannot be written. Free some disk space.")},
};

// UnreadableReply and LostReply read this too, as neither has an entry in a table.
const char *const General = QT_TRANSLATE_NOOP("UErrorMessage", "Operation failed, please try again later");

// Taking the array by reference keeps its length N, which std::end() needs.
template <std::size_t N>
QString lookUp(const Entry (&table)[N], int code)
{
    const auto entry = std::find_if(std::begin(table), std::end(table),
                                    [code](const Entry &each) { return each.code == code; });
    // Code 4004 gives the text about filing within an hour from Reported, and the image size text,
    // its %1 still unfilled, from Own.
    return UErrorMessage::tr(entry == std::end(table) ? General : entry->text);
}

} // namespace

QString UErrorMessage::errorMessage(int code)
{
    return lookUp(Reported, code);
}

QString UErrorMessage::clientMessage(UErrorCode::Code code)
{
    return lookUp(Own, code);
}
