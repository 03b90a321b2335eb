#pragma once

#include <QObject>
#include <QUrl>

// Normalises the site address typed for a new ticket.
class UUrlParser : public QObject
{
    Q_OBJECT

public:
    // Lenient parse; "http://" goes in front of an address without a scheme.
    static QUrl parseUrl(const QString &text);
    // Shows every "xn--" label (lower-case prefix only) in Unicode, in the
    // host and the path alike; labels that do not decode stay as they are.
    static QString decodePunycode(const QString &text);

private:
    static QString decodeLabel(const QString &label);
};
