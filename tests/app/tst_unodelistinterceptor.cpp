/*
 * Checks which node list the QML engine would be sent to when it asks for the built-in one. With
 * no usable HELVANE_SPEEDTEST_NODES setting, intercept() returns the address unchanged; with a
 * valid one it returns a data: URL that carries a whole XML document with the hosts replaced. The
 * tests call intercept() directly, decode that document and compare it with the built-in one by
 * element text, so its layout does not matter. cleanup() removes the variable after each test and
 * each table row, so no setting reaches the next.
 */
#include "unodelistinterceptor.h"

#include <QFile>
#include <QXmlStreamReader>
#include <QtTest>

// The node list as the program's QML reads it: the built-in hosts, or those
// of the run-time node setting.
class TestUNodeListInterceptor : public QObject
{
    Q_OBJECT

    static QStringList read(const QByteArray &document, const QString &element)
    {
        // readElementText() moves the reader on to the end of the element, so the loop carries on
        // behind it and collects the values in document order.
        QStringList values;
        QXmlStreamReader reader(document);
        while (!reader.atEnd()) {
            if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == element)
                values.append(reader.readElementText());
        }
        // A document that breaks off or is malformed gives the single value "invalid" and not the
        // part read so far, so it cannot match a list of hosts.
        return reader.hasError() ? QStringList{QStringLiteral("invalid")} : values;
    }

    // A resource that cannot be opened gives an empty document, which read() reports as "invalid".
    static QByteArray builtIn()
    {
        QFile file(QStringLiteral(":/network/nodeDomain.xml"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void cleanup() { qunsetenv("HELVANE_SPEEDTEST_NODES"); }

    void builtInList()
    {
        const QByteArray document = builtIn();
        QCOMPARE(read(document, QStringLiteral("title")),
                 (QStringList{QStringLiteral("国内"), QStringLiteral("香港"), QStringLiteral("游戏线路一"),
                              QStringLiteral("游戏线路二"), QStringLiteral("游戏线路三"),
                              QStringLiteral("游戏线路四")}));
        // This build's setting: the stand-in node six times.
        QCOMPARE(read(document, QStringLiteral("domainName")), QVector<QString>(6, QStringLiteral("127.0.0.1:47480")).toList());
        QCOMPARE(read(document, QStringLiteral("place")).size(), 2);

        UNodeListInterceptor interceptor;
        QCOMPARE(interceptor.intercept(UNodeListInterceptor::nodeListUrl(), QQmlAbstractUrlInterceptor::UrlString),
                 UNodeListInterceptor::nodeListUrl());
    }

    void runTimeHosts_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QStringList>("hosts");

        // One entry for each of the six nodes, covering the accepted forms: names with and without
        // a port, an IPv4 address, a bracketed IPv6 address with a port, a hyphen, and a name
        // without dots.
        const QStringList six = {QStringLiteral("a.example.com"), QStringLiteral("b.example.com:8080"),
                                 QStringLiteral("10.0.0.3"), QStringLiteral("[::1]:81"),
                                 QStringLiteral("node-5.example.com"), QStringLiteral("localhost")};
        QTest::newRow("six hosts") << six.join(',') << six;
        // The expected hosts are the plain six, so the blanks must be trimmed and not carried into
        // the document.
        QTest::newRow("blanks around them") << QStringLiteral(" a.example.com , b.example.com:8080,10.0.0.3,"
                                                              "[::1]:81, node-5.example.com,localhost ")
                                            << six;
        // Too few hosts reject the whole setting; the five given are not used for the first five
        // nodes.
        QTest::newRow("five") << QStringList(six.mid(0, 5)).join(',') << QStringList();
        QTest::newRow("seven") << QStringList(six + QStringList{QStringLiteral("g.example.com")}).join(',')
                               << QStringList();
        // Five good hosts and one bad one keep the count at six, so the refusal comes from the
        // entry itself and not from the number of entries.
        QTest::newRow("a path") << QStringList(six.mid(0, 5) + QStringList{QStringLiteral("f.example.com/x?")})
                                       .join(',')
                                << QStringList();
        // Here the bad entry comes first: one is enough to refuse the list, wherever it stands.
        QTest::newRow("credentials") << QStringList(QStringList{QStringLiteral("me@a.example.com")} + six.mid(1))
                                            .join(',')
                                     << QStringList();
        QTest::newRow("markup") << QStringList(QStringList{QStringLiteral("<a>")} + six.mid(1)).join(',')
                                << QStringList();
        // Ports 1-65535 only, for names and bracketed addresses alike.
        const QStringList edgePorts = {QStringLiteral("a.example.com:1"), QStringLiteral("[::1]:65535")};
        // The ports at both ends of the range are accepted and reach the document as written.
        QTest::newRow("edge ports") << QStringList(edgePorts + six.mid(2)).join(',') << edgePorts + six.mid(2);
        // 0 and 65536 lie just outside the range. Each port is tried with a name and with a
        // bracketed address, whose own colons must not be taken for the one before the port.
        for (const char *port : {"0", "99999", "65536", ""}) {
            for (const char *host : {"b.example.com", "[::1]"}) {
                const QString bad = QStringLiteral("%1:%2").arg(QLatin1String(host), QLatin1String(port));
                QTest::newRow(qPrintable(QStringLiteral("port \"%1\" of %2").arg(QLatin1String(port), QLatin1String(host))))
                    << QStringList(six.mid(0, 5) + QStringList{bad}).join(',') << QStringList();
            }
        }
    }

    // A setting that names one host[:port] per node replaces the hosts and
    // nothing else; any other leaves the built-in list.
    void runTimeHosts()
    {
        // An empty list of expected hosts marks a setting that has to be refused.
        QFETCH(QString, setting);
        QFETCH(QStringList, hosts);

        // Set before the interceptor exists, so the test holds whether the constructor or
        // intercept() reads the variable.
        qputenv("HELVANE_SPEEDTEST_NODES", setting.toUtf8());
        // Also a check: QTest fails the row if the announced warning does not appear.
        if (hosts.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("HELVANE_SPEEDTEST_NODES"));
        UNodeListInterceptor interceptor;
        const QUrl url =
            interceptor.intercept(UNodeListInterceptor::nodeListUrl(), QQmlAbstractUrlInterceptor::UrlString);
        if (hosts.isEmpty()) {
            QCOMPARE(url, UNodeListInterceptor::nodeListUrl());
            return;
        }
        QCOMPARE(url.scheme(), QStringLiteral("data"));
        const QString prefix = QStringLiteral("application/xml;base64,");
        QVERIFY(url.path().startsWith(prefix));
        // The path of a data: URL holds the media type and the payload, so the prefix is cut off
        // before decoding.
        const QByteArray document = QByteArray::fromBase64(url.path().mid(prefix.size()).toLatin1());
        QCOMPARE(read(document, QStringLiteral("domainName")), hosts);
        // Titles and places must equal those of the built-in document, which shows that only the
        // hosts were exchanged.
        QCOMPARE(read(document, QStringLiteral("title")), read(builtIn(), QStringLiteral("title")));
        QCOMPARE(read(document, QStringLiteral("place")), read(builtIn(), QStringLiteral("place")));
    }

    void otherAddressesPass()
    {
        // Six names without dots, a form the table above accepts, so the page has to pass because
        // of its address and not because the setting was refused.
        qputenv("HELVANE_SPEEDTEST_NODES", "a,b,c,d,e,f");
        UNodeListInterceptor interceptor;
        const QUrl page(QStringLiteral("qrc:/UDiagnosisPage.qml"));
        QCOMPARE(interceptor.intercept(page, QQmlAbstractUrlInterceptor::QmlFile), page);
    }
};

QTEST_GUILESS_MAIN(TestUNodeListInterceptor)
#include "tst_unodelistinterceptor.moc"
