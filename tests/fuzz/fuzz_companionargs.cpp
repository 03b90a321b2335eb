// Arbitrary command lines of the companion DNS tool through its parser,
// which decides before anything is asked of the system. The input's zero
// bytes separate the arguments; the program's path comes first.
#include "udnstool.h"

#include <QStringList>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QStringList arguments{QStringLiteral("/tmp/parvela")};
    for (const QByteArray &argument : QByteArray(reinterpret_cast<const char *>(data), int(size)).split('\0'))
        arguments << QString::fromLocal8Bit(argument);
    UDnsTool tool;
    tool.parse(arguments);
    // Parsing again starts from the defaults.
    tool.parse(arguments.mid(0, arguments.size() / 2));
    return 0;
}
