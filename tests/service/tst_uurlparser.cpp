#include "uurlparser.h"

#include <QtTest>

class TestUUrlParser : public QObject
{
    Q_OBJECT

private slots:
    void parseUrl_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("host");

        QTest::newRow("empty") << "" << "" << "";
        QTest::newRow("host and path") << "www.example.com/play?x=1"
                                       << "http://www.example.com/play?x=1" << "www.example.com";
        QTest::newRow("with scheme") << "https://Example.COM/a" << "https://example.com/a" << "example.com";
        QTest::newRow("host and port, no slashes") << "example.com:8080" << "example.com:8080" << "";
        QTest::newRow("IPv4 and port") << "192.168.1.10:8080" << "http://192.168.1.10:8080"
                                       << "192.168.1.10";
        QTest::newRow("blank in path") << "example.com/a b" << "http://example.com/a b" << "example.com";
        // toString shows the readable form, in which the three escaped bytes appear as the one
        // character U+4E2D.
        QTest::newRow("percent escape") << "example.com/%E4%B8%AD" << "http://example.com/\u4e2d"
                                        << "example.com";
    }

    void parseUrl()
    {
        QFETCH(QString, text);
        QFETCH(QString, url);
        QFETCH(QString, host);

        const QUrl parsed = UUrlParser::parseUrl(text);
        QCOMPARE(parsed.toString(), url);
        QCOMPARE(parsed.host(), host);
        QCOMPARE(parsed.isEmpty(), text.isEmpty());
    }

    // The samples of RFC 3492, section 7.1, as "xn--" labels.
    void decodesPunycodeSamples_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("unicode");

        // Adds the prefix that the samples lack and reads the expected text as UTF-8.
        const auto row = [](const char *name, const char *label, const char *unicode) {
            QTest::newRow(name) << QStringLiteral("xn--") + QLatin1String(label) << QString::fromUtf8(unicode);
        };
        row("A Arabic", "egbpdaj6bu4bxfgehfvwxn", "ليهمابتكلموشعربي؟");
        row("B Chinese simplified", "ihqwcrb4cv8a8dqg056pqjye", "他们为什么不说中文");
        row("C Chinese traditional", "ihqwctvzc91f659drss3x8bo0yb", "他們爲什麽不說中文");
        row("D Czech", "Proprostnemluvesky-uyb24dma41a", "Pročprostěnemluvíčesky");
        row("E Hebrew", "4dbcagdahymbxekheh6e0a7fei0b", "למההםפשוטלאמדבריםעברית");
        row("F Hindi", "i1baa7eci9glrd9b2ae1bj0hfcgg6iyaf8o0a1dig0cd", "यहलोगहिन्दीक्योंनहींबोलसकतेहैं");
        row("G Japanese", "n8jok5ay5dzabd5bym9f0cm5685rrjetr6pdxa", "なぜみんな日本語を話してくれないのか");
        row("H Korean", "989aomsvi5e83db1d2a355cv1e0vak1dwrv93d5xbh15a0dt30a5jpsd879ccm6fea98c",
            "세계의모든사람들이한국어를이해한다면얼마나좋을까");
        // The capital D is a digit of the encoding and has the same value as d, so it leaves no
        // trace in the decoded text.
        row("I Russian", "b1abfaaepdrnnbgefbaDotcwatmq2g4l", "почемужеонинеговорятпорусски");
        row("J Spanish", "PorqunopuedensimplementehablarenEspaol-fmd56a",
            "PorquénopuedensimplementehablarenEspañol");
        row("K Vietnamese", "TisaohkhngthchnitingVit-kjcr8268qyxafd2f1b9g",
            "TạisaohọkhôngthểchỉnóitiếngViệt");
        row("L", "3B-ww4c5e180e575a65lsy2b", "3年B組金八先生");
        row("M", "-with-SUPER-MONKEYS-pc58ag80a8qai00g7n9n", "安室奈美恵-with-SUPER-MONKEYS");
        // Only the last hyphen separates the plain characters from the encoded ones. The one
        // before it is part of the text and survives, as the result shows.
        row("N", "Hello-Another-Way--fc4qua05auwb3674vfr0b", "Hello-Another-Way-それぞれの場所");
        row("O", "2-u9tlzr9756bt3uc0v", "ひとつ屋根の下2");
        row("P", "MajiKoi5-783gue6qz075azm5e", "MajiでKoiする5秒前");
        row("Q", "de-jg4avhby1noc0d", "パフィーdeルンバ");
        row("R", "d9juau41awczczp", "そのスピードで");
    }

    void decodesPunycodeSamples()
    {
        QFETCH(QString, label);
        QFETCH(QString, unicode);
        QCOMPARE(UUrlParser::decodePunycode(label), unicode);
        // The same label inside a URL: the slash before it and the dot after it mark its limits,
        // and the text around it stays as it is.
        QCOMPARE(UUrlParser::decodePunycode(QStringLiteral("http://") + label + QStringLiteral(".com/")),
                 QStringLiteral("http://") + unicode + QStringLiteral(".com/"));
    }

    void decodePunycode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("decoded");

        const QString china = QString::fromUtf8("中国");
        QTest::newRow("host label") << "http://www.xn--fiqs8s/" << "http://www." + china + "/";
        QTest::newRow("bare host") << "xn--fiqs8s.com" << china + ".com";
        // A label in the path is decoded as well as the one in the host; a colon or a slash ends a
        // label just as a dot does.
        QTest::newRow("host, port and path label")
            << "http://xn--fiqs8s:8080/xn--fiqs8s/x" << "http://" + china + ":8080/" + china + "/x";
        // The prefix is matched by case, so a label in capitals is left alone.
        QTest::newRow("capital prefix") << "http://XN--fiqs8s.com" << "http://XN--fiqs8s.com";
        QTest::newRow("no label") << "http://www.example.com/a?b=c" << "http://www.example.com/a?b=c";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("prefix alone") << "http://xn--.com" << "http://xn--.com";
        // Nothing follows the last hyphen, so there are no encoded characters and the label is
        // kept whole, prefix included.
        QTest::newRow("not punycode") << "http://xn--ab-.com" << "http://xn--ab-.com";
        // A question mark does not end a label. It becomes part of it, is no valid digit, and so
        // the label stays undecoded.
        QTest::newRow("label runs into a query") << "http://xn--fiqs8s?q" << "http://xn--fiqs8s?q";
        QTest::newRow("non-ASCII in label") << QString::fromUtf8("xn--fiqs8s中.com")
                                            << QString::fromUtf8("xn--fiqs8s中.com");
        // The zero is appended as a QChar because a literal would end there. If the label were cut
        // at the zero, "fiqs8s" alone would decode and the rest would be lost.
        QTest::newRow("zero in label") << QStringLiteral("xn--fiqs8s") + QChar(0) + QStringLiteral("a.com")
                                       << QStringLiteral("xn--fiqs8s") + QChar(0) + QStringLiteral("a.com");
    }

    void decodePunycode()
    {
        QFETCH(QString, text);
        QFETCH(QString, decoded);
        QCOMPARE(UUrlParser::decodePunycode(text), decoded);
    }
};

QTEST_GUILESS_MAIN(TestUUrlParser)
#include "tst_uurlparser.moc"
