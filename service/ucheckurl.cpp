#include "ucheckurl.h"

namespace {

// ASCII punctuation but the backslash. The hyphen leads: QRegExp::escape
// leaves it alone, and anywhere else in the class it would make a range.
const QString SpecialCharacters = QStringLiteral("-~`!@#$%^&*()_=+[]{}|;:'\",.<>/?");

}

// The address group of the IPv4 pattern may occur zero times, so the empty
// text, ":port" and "/path" pass as well; its dots match any character.
UCheckUrl::UCheckUrl(QObject *parent)
    : QObject(parent)
    , m_ipv4(QStringLiteral("^((?:(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?).){3}"
                            "(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?))*($|:\\d+|/.*)"))
    , m_specialCharacter(QLatin1Char('[') + QRegExp::escape(SpecialCharacters) + QStringLiteral("\\s\\W]+"))
    , m_whiteSpace(QStringLiteral(".*\\s.*"))
    , m_genericDomain(QStringLiteral(
          ".*\\.(com|net|org|edu|gov|mil|la|info|org|cc|cm|mg|je|co|aero|arpa|asia|biz|cat|coop|int"
          "|jobs|mobi|museum|pro|tel|travel|xxx|es|me|tv|bz|ws|mx|in)($|/.*)"))
    , m_countryDomain(QStringLiteral(
          ".*\\.(tw|us|cn|hk|nz|ca|my|kr|jp|sg|au|br|uk|mo|fr|ap|vn|za|th|de|se|py|ae)($|/.*)"))
{
}

bool UCheckUrl::isUrl(const QString &url)
{
    const QUrl parsed(url.toLower().trimmed());
    QString host = parsed.host();
    if (host.isEmpty())
        host = url;

    if (hasScheme(parsed))
        return true;
    if (m_ipv4.exactMatch(url))
        return true;
    if (m_whiteSpace.exactMatch(url))
        return false;
    return m_genericDomain.exactMatch(host) || m_countryDomain.exactMatch(host);
}

QString UCheckUrl::fromUserInput(const QString &url)
{
    return QUrl::fromUserInput(url).toString();
}

bool UCheckUrl::hasScheme(const QUrl &url)
{
    const QString scheme = url.scheme();
    if (scheme.isEmpty())
        return false;
    const QString text = url.toString();
    // A scheme followed by white space is prose such as "note: see below".
    if (QRegExp(scheme + QStringLiteral("(:/{2})?\\s.*")).exactMatch(text))
        return false;
    return QRegExp(QStringLiteral(".*:/{2}.*")).exactMatch(text);
}
