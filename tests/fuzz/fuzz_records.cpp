// Arbitrary reply bodies through the JSON reader into every record parser,
// and each event's raw payload back through the writer.
#include "utroubleshootingcontainer.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char *>(data), int(size));
    UTroubleshootingContainer container;
    const UTroubleshootingContainer::Troubleshooting ticket = container.parseTroubleshooting(body);
    QList<UTroubleshootingContainer::Event> events = container.parseEvents(body);
    events += ticket.events;
    container.parseMaintenanceInfoList(body);

    UJsonPaser writer;
    for (const UTroubleshootingContainer::Event &event : events)
        writer.stringify(writer.toScriptValue(event.raw));
    for (const UTroubleshootingContainer::Requirement &requirement : ticket.requirements)
        writer.stringify(writer.toScriptValue(requirement.requirement));
    return 0;
}
