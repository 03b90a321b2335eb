// Arbitrary reply bodies through the JSON reader into a message's raw
// payload and into the register of pending requirements, as ticket events
// bring them, and the client's answer back through the writer.
#include "ujsonpaser.h"
#include "unetworktaskalignment.h"
#include "uraw.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>

namespace {

void exercise(const QVariantMap &payload, UJsonPaser &parser)
{
    URaw raw;
    raw.setMap(payload);
    // A reload reads the payload again and replaces every child.
    raw.setMap(QVariant(payload));
    const auto requirements = raw.requireItems();
    for (URequireAnalyze *requirement : requirements) {
        requirement->toMap();
        requirement->isSame(*requirements.first());
    }
    const auto suggestions = raw.suggestItems();
    for (USuggestAnalyze *suggestion : suggestions)
        suggestion->isSame(*suggestions.first());
    parser.stringify(parser.toScriptValue(raw.toMap()));

    UNetworkTaskAlignment alignment;
    alignment.align(payload.value(QStringLiteral("id")).toInt(), payload);
    alignment.align(7, payload);
    // The ticket item reads every registered element back.
    const QVariantMap tasks = alignment.tasks();
    for (const QVariant &types : tasks) {
        for (const QVariant &targets : types.toMap()) {
            for (const QVariant &element : targets.toMap()) {
                URequireAnalyze requirement;
                requirement.setMap(element);
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // One engine for every input: building one each time would dominate.
    static UJsonPaser parser;
    const QByteArray body(reinterpret_cast<const char *>(data), int(size));
    const QVariant value = parser.parse(body).toVariant();
    exercise(value.toMap(), parser);
    for (const QVariant &element : value.toList())
        exercise(element.toMap(), parser);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
