/*
 * Tests which texts UCheckUrl takes for URLs, that QML can create and call it, which characters
 * its pattern covers, and how it completes typed input. The two tables pair a text with the
 * expected answer, and each row uses a new object, so no state passes between rows. The tables
 * record the exact limits of both checks, including how they treat an empty text.
 */
#include "ucheckurl.h"
#include "uqmltypes.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QtTest>

class TestUCheckUrl : public QObject
{
    Q_OBJECT

private slots:
    void isUrl_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isUrl");

        QTest::newRow("http") << "http://example.xyz/a" << true;
        QTest::newRow("https") << "https://x" << true;
        QTest::newRow("ftp") << "ftp://files" << true;
        // The scheme may be in capitals, but a bare host may not: EXAMPLE.COM below is refused.
        QTest::newRow("scheme in capitals") << "HTTP://x" << true;
        QTest::newRow("blank after scheme") << "http:// example.com" << false;
        // A colon alone does not make a scheme; the slashes have to follow it.
        QTest::newRow("scheme without slashes") << "note:see" << false;
        QTest::newRow("bare .com host") << "example.com" << true;
        QTest::newRow("host and path") << "www.example.net/a/b" << true;
        QTest::newRow("capitals") << "EXAMPLE.COM" << false;
        QTest::newRow("country after .co") << "example.co.uk" << true;
        QTest::newRow("country") << "example.cn" << true;
        QTest::newRow("unlisted domain") << "example.xyz" << false;
        QTest::newRow("query after domain") << "example.com?x=1" << false;
        QTest::newRow("blank inside") << "see example.com" << false;
        QTest::newRow("IPv4") << "192.168.1.1" << true;
        QTest::newRow("IPv4 and port") << "192.168.1.1:8080" << true;
        QTest::newRow("IPv4 and path") << "10.0.0.1/status" << true;
        // An empty text counts as a URL, and so do a port or a path without a host. A true result
        // therefore does not mean that there is a host to open.
        QTest::newRow("empty") << "" << true;
        QTest::newRow("port alone") << ":80" << true;
        QTest::newRow("leading slash") << "/a b" << true;
        QTest::newRow("plain word") << "hello" << false;
        // Digits alone are not an IPv4 address; the dots are needed.
        QTest::newRow("number") << "12345" << false;
    }

    void isUrl()
    {
        QFETCH(QString, text);
        QFETCH(bool, isUrl);
        UCheckUrl check;
        QCOMPARE(check.isUrl(text), isUrl);
    }

    void usableFromQml()
    {
        // The types have to be registered before the component is compiled, or its import finds no
        // module.
        registerQmlTypes();
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData("import UCheckUrl 1.0\nUCheckUrl {}", QUrl());
        // create() returns null when the QML has errors, and the caller owns what it returns.
        // Declared after the engine, the object is destroyed before it.
        QScopedPointer<QObject> check(component.create());
        QVERIFY2(check, qPrintable(component.errorString()));
        bool isUrl = false;
        // invokeMethod returns false when QML could not call the method either. The answer itself
        // is checked apart, and it starts as false so that only the call can make it true.
        QVERIFY(QMetaObject::invokeMethod(check.data(), "isUrl", Q_RETURN_ARG(bool, isUrl),
                                          Q_ARG(QString, QStringLiteral("example.com"))));
        QVERIFY(isUrl);
    }

    // The pattern takes runs of punctuation and white space, never letters
    // or digits; the hyphen among the characters makes no range.
    void specialCharacterPattern_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("matches");

        QTest::newRow("ASCII punctuation") << "-~`!@#$%^&*()_=+[]{}|;:'\",.<>/?" << true;
        // A word character; only the list lets it in.
        QTest::newRow("underscore") << "_" << true;
        QTest::newRow("backslash") << "\\" << true;
        QTest::newRow("white space") << " \t\n" << true;
        QTest::newRow("full-width punctuation") << QStringLiteral("\uFF0C\u3002") << true;
        QTest::newRow("letters") << "abcXYZ" << false;
        QTest::newRow("digits") << "0123456789" << false;
        QTest::newRow("Chinese letters") << QStringLiteral("\u4E2D\u6587") << false;
        // The whole text has to match, so one letter between the brackets is enough to refuse it.
        QTest::newRow("punctuation around a word") << "(a)" << false;
        // A run needs at least one character.
        QTest::newRow("empty") << "" << false;
    }

    void specialCharacterPattern()
    {
        QFETCH(QString, text);
        QFETCH(bool, matches);
        const UCheckUrl check;
        // exactMatch tests the text from end to end, so the pattern needs no anchors. The object
        // is const, so reading the pattern must not need a change to it.
        QCOMPARE(check.specialCharacterPattern().exactMatch(text), matches);
    }

    void fromUserInput()
    {
        UCheckUrl check;
        // A host typed without a scheme gets http, not https.
        QCOMPARE(check.fromUserInput(QStringLiteral("example.com")), QStringLiteral("http://example.com"));
    }
};

QTEST_GUILESS_MAIN(TestUCheckUrl)
#include "tst_ucheckurl.moc"
