// Arbitrary bytes as the shared segment of the single-instance channel,
// decoded as the channel decodes it, through the message parser. A reply
// written for what was read must read back the same.
#include "uinstancechannel.h"
#include "uinstancecommand.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const char *text = reinterpret_cast<const char *>(data);
    const uint segment = uint(qMin<size_t>(size, UInstanceChannel::SegmentSize));
    const UInstanceCommand command = UInstanceCommand::parse(QString::fromLatin1(text, int(qstrnlen(text, segment))));
    command.isActivateRequest();
    command.isCloseReplyTo(QStringLiteral("5f3a09c2"));

    const UInstanceCommand reply =
        UInstanceCommand::parse(UInstanceCommand::closeReply(command.sender, command.receiver));
    if (reply.sender != command.sender || reply.receiver != command.receiver
        || reply.isCloseReplyTo(command.receiver) != !command.receiver.isEmpty())
        std::abort();
    return 0;
}
