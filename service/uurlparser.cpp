/*
 * Completes a typed address to a URL and, separately, turns Punycode labels into Unicode.
 * decodePunycode() finds the labels by pattern and passes those with the prefix to decodeLabel(),
 * which converts them with libidn2 and gives the label back when that fails.
 */
#include "uurlparser.h"

#include <QRegExp>

#include <idn2.h>

#include <cstdlib>

QUrl UUrlParser::parseUrl(const QString &text)
{
    if (text.isEmpty())
        return QUrl();
    QUrl url = QUrl::fromEncoded(text.toUtf8(), QUrl::TolerantMode);
    // Without a scheme, "example.com/a" parses as a mere path; with the prefix its host is
    // example.com.
    if (url.scheme().isEmpty())
        url = QUrl::fromEncoded((QStringLiteral("http://") + text).toUtf8(), QUrl::TolerantMode);
    return url;
}

QString UUrlParser::decodePunycode(const QString &text)
{
    QString result = text;
    QRegExp labelPattern(QStringLiteral("[\\w-]*[^\\/.:]"));
    int position = 0;
    while ((position = labelPattern.indexIn(text, position)) >= 0) {
        const QString label = labelPattern.cap(0);
        // Counted in text, not in result, so replacements that change the length of result do not
        // shift the search.
        position += label.size();
        if (label.startsWith(QLatin1String("xn--")))
            result.replace(label, decodeLabel(label));
    }
    return result;
}

QString UUrlParser::decodeLabel(const QString &label)
{
    // Punycode is letters, digits and hyphens; anything else (a zero, a
    // character outside ASCII) would be cut or mangled on the way to C.
    for (const QChar c : label) {
        if (c.unicode() >= 0x80 || !(c.isLetterOrNumber() || c == QLatin1Char('-')))
            return label;
    }
    char *decoded = nullptr;
    if (idn2_to_unicode_8z8z(label.toLatin1().constData(), &decoded, 0) != IDN2_OK)
        return label;
    const QString unicode = QString::fromUtf8(decoded);
    idn2_free(decoded);
    return unicode.isEmpty() ? label : unicode;
}
