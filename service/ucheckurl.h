#pragma once

#include <QObject>
#include <QRegExp>
#include <QUrl>

// Decides whether a piece of message text is a web address, for the
// conversation view's links.
class UCheckUrl : public QObject
{
    Q_OBJECT

public:
    explicit UCheckUrl(QObject *parent = nullptr);

    // Runs of punctuation and white space; no decision of isUrl() uses it.
    QRegExp specialCharacterPattern() const { return m_specialCharacter; }

public slots:
    bool isUrl(const QString &url);
    QString fromUserInput(const QString &url);

private:
    bool hasScheme(const QUrl &url);

    QRegExp m_ipv4;
    QRegExp m_specialCharacter;
    QRegExp m_whiteSpace;
    QRegExp m_genericDomain;
    QRegExp m_countryDomain;
};
