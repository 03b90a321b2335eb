// Arbitrary text through the site-address parser, the punycode display, the
// host key and the link check.
#include "ucheckurl.h"
#include "uhostkey.h"
#include "uurlparser.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    const QUrl url = UUrlParser::parseUrl(text);
    UUrlParser::decodePunycode(url.toString());
    UUrlParser::decodePunycode(url.host());
    UUrlParser::decodePunycode(text);
    UHostKey::fromHost(url.host());

    UCheckUrl check;
    check.isUrl(text);
    check.fromUserInput(text);
    return 0;
}
