#include "helvaneconfig.h"
#include "standinservice.h"
#include "testprocessor.h"
#include "uhelvanenetworkreply.h"
#include "uhelvanenetworksender.h"

#include <QTemporaryDir>
#include <QtTest>

using Parameters = QMap<QString, QString>;

// What the sender puts on the wire, as the stand-in service received it.
class TestUHelvaneNetworkSender : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void encodesParameters_data();
    void encodesParameters();
    void getCarriesQueryAndUserAgent_data();
    void getCarriesQueryAndUserAgent();
    void patchSendsFormBody_data();
    void patchSendsFormBody();
    void postSendsTextPartsThenImage_data();
    void postSendsTextPartsThenImage();
    void postWithoutReadableFileSendsTextOnly();

private:
    QJsonObject sendAndReceive(UApiProcessor::Verb verb, TestProcessor *processor);
    static Parameters textParameters();

    QScopedPointer<StandInService> m_service;
    // Never replaced between tests, so whatever a test set on it would stay for those that follow.
    UHelvaneNetworkSender m_sender;
    // Holds the upload files and deletes itself together with them when the test object goes.
    QTemporaryDir m_files;
};

void TestUHelvaneNetworkSender::initTestCase()
{
    StandInService::trustTestCa();
    m_service.reset(new StandInService);
    QVERIFY(m_service->isRunning());
    m_service->useAsServiceHost();
    QVERIFY(m_files.isValid());
}

void TestUHelvaneNetworkSender::init()
{
    m_service->reset();
}

// Sets the verb on the processor, so it has to be called with parameters and file already in
// place. If no finish comes within a minute it returns an empty object, and the caller's
// comparisons then fail on missing fields.
QJsonObject TestUHelvaneNetworkSender::sendAndReceive(UApiProcessor::Verb verb, TestProcessor *processor)
{
    processor->setVerb(verb);
    QScopedPointer<UHelvaneNetworkReply> reply(m_sender.send(processor));
    QSignalSpy finished(reply.data(), &UHelvaneNetworkReply::finish);
    if (!finished.wait(60000))
        return QJsonObject();
    return m_service->lastRequest();
}

// Written out of order on purpose: QMap sorts by key, and upper case comes before lower case, so
// the parts are expected as Zeta, autoReply, message, raw, token. The values hold characters that
// a query would have to encode but a multipart body carries unchanged.
Parameters TestUHelvaneNetworkSender::textParameters()
{
    return {{"token", "t k"}, {"Zeta", "upper case sorts first"}, {"message", "中文 & = ok"},
            {"autoReply", "0"}, {"raw", "{\"a\":\"1\"}"}};
}

void TestUHelvaneNetworkSender::encodesParameters_data()
{
    QTest::addColumn<Parameters>("parameters");
    QTest::addColumn<QByteArray>("encoded");

    QTest::newRow("none") << Parameters() << QByteArray("");
    // A space becomes %20 and not a plus sign, while a real plus becomes %2B, so the two cannot be
    // confused. The percent sign itself turns into %25.
    QTest::newRow("reserved characters")
        << Parameters{{"q", "a b&c=d:e/f?g+h%"}}
        << QByteArray("q=a%20b%26c%3Dd%3Ae%2Ff%3Fg%2Bh%25");
    QTest::newRow("unreserved stay") << Parameters{{"k", "Az09-._~"}}
                                     << QByteArray("k=Az09-._~");
    // Names are encoded as well as values, each byte of the UTF-8 form on its own: three bytes per
    // character here.
    QTest::newRow("Chinese as UTF-8") << Parameters{{"名", "中"}}
                                      << QByteArray("%E5%90%8D=%E4%B8%AD");
    QTest::newRow("ascending names, empty values kept")
        << Parameters{{"token", ""}, {"since", "2015-06-01 12:00:05"}, {"reading", "1"}}
        << QByteArray("reading=1&since=2015-06-01%2012%3A00%3A05&token=");
}

void TestUHelvaneNetworkSender::encodesParameters()
{
    // The alias is needed in this macro: the comma in QMap<QString, QString> would split its
    // argument in two.
    QFETCH(Parameters, parameters);
    QFETCH(QByteArray, encoded);

    const QByteArray result = UHelvaneNetworkSender::encodeParameters(parameters);
    QCOMPARE(result, encoded);
    // QCOMPARE takes a null and an empty QByteArray as equal, so the row without parameters needs
    // this separate check.
    QVERIFY(!result.isNull());
}

void TestUHelvaneNetworkSender::getCarriesQueryAndUserAgent_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<Parameters>("parameters");
    QTest::addColumn<QString>("target");

    // The question mark stays even when nothing follows it.
    QTest::newRow("no parameters keep the ?")
        << "/version/min" << Parameters() << "/api/v1/version/min?";
    // The slash between base and path is supplied if the path lacks it.
    QTest::newRow("path without leading slash")
        << "maintenance" << Parameters() << "/api/v1/maintenance?";
    QTest::newRow("empty path is the base")
        << "" << Parameters() << "/api/v1/?";
    QTest::newRow("encoded query in name order")
        << "/troubleshooting/1/events"
        << Parameters{{"token", ""}, {"since", "2015-06-01 12:00:05"}, {"reading", "0"}}
        << "/api/v1/troubleshooting/1/events?reading=0&since=2015-06-01%2012%3A00%3A05&token=";
}

void TestUHelvaneNetworkSender::getCarriesQueryAndUserAgent()
{
    QFETCH(QString, path);
    QFETCH(Parameters, parameters);
    QFETCH(QString, target);

    auto *processor = new TestProcessor(path);
    processor->addParameters(parameters);
    const QJsonObject received = sendAndReceive(UApiProcessor::Verb::Get, processor);
    QCOMPARE(received.value("method").toString(), QStringLiteral("GET"));
    QCOMPARE(received.value("target").toString(), target);
    QCOMPARE(StandInService::header(received, "User-Agent"),
             QStringLiteral("zarvoHelvane/" HELVANE_VERSION));
    // Pins the version itself, since the check above would follow any change of the macro. Raising
    // the version means changing this line too.
    QCOMPARE(QStringLiteral(HELVANE_VERSION), QStringLiteral("1.6.4.3203"));
}

void TestUHelvaneNetworkSender::patchSendsFormBody_data()
{
    QTest::addColumn<Parameters>("parameters");
    QTest::addColumn<QString>("body");

    QTest::newRow("empty") << Parameters() << "";
    QTest::newRow("encoded")
        << Parameters{{"token", "a&b"}, {"reply", "done = ok"}}
        << "reply=done%20%3D%20ok&token=a%26b";
}

void TestUHelvaneNetworkSender::patchSendsFormBody()
{
    QFETCH(Parameters, parameters);
    QFETCH(QString, body);

    auto *processor = new TestProcessor("/troubleshooting/1/status", 204);
    processor->addParameters(parameters);
    const QJsonObject received = sendAndReceive(UApiProcessor::Verb::Patch, processor);
    QCOMPARE(received.value("method").toString(), QStringLiteral("PATCH"));
    // Unlike GET, the target has no question mark: the parameters travel in the body alone.
    QCOMPARE(received.value("target").toString(), QStringLiteral("/api/v1/troubleshooting/1/status"));
    QCOMPARE(received.value("body").toString(), body);
    // Counting characters equals counting bytes because the encoded body is pure ASCII; the second
    // row has 33.
    QCOMPARE(StandInService::header(received, "Content-Length"), QString::number(body.size()));
    // The form body is sent without a Content-Type header.
    QVERIFY(StandInService::header(received, "Content-Type").isNull());
    QVERIFY(!StandInService::header(received, "User-Agent").isEmpty());
}

void TestUHelvaneNetworkSender::postSendsTextPartsThenImage_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("contentType");
    QTest::addColumn<QString>("disposition");

    // The type is built from everything after the first dot, so "shot.final.PNG" gives
    // "image/final.PNG", in its original case.
    QTest::newRow("complete suffix in its case")
        << "shot.final.PNG" << "image/final.PNG"
        << "form-data; name=\"attachments[]\"; filename=\"shot.final.PNG\"";
    // Without a dot the suffix is empty and only "image/" remains.
    QTest::newRow("no dot") << "picture" << "image/"
                            << "form-data; name=\"attachments[]\"; filename=\"picture\"";
    // An unescaped quote would close the filename value early, so it is sent as %22. Creating this
    // file needs a file system that allows quotes in names, which Windows does not.
    QTest::newRow("quote in the name cannot end the value")
        << "a\"b.png" << "image/png" << "form-data; name=\"attachments[]\"; filename=\"a%22b.png\"";
}

void TestUHelvaneNetworkSender::postSendsTextPartsThenImage()
{
    QFETCH(QString, fileName);
    QFETCH(QString, contentType);
    QFETCH(QString, disposition);

    QByteArray image("\x89PNG\r\n\x1a\n", 8);
    // Zero bytes and a line that looks like a boundary show that the image is neither cut at a
    // zero nor split into parts. With the 8 bytes above it has 3027 in all.
    image += QByteArray(3000, '\0') + "\r\n--boundary-like\r\n";
    QFile file(m_files.filePath(fileName));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(image);
    // Closing writes out buffered data; otherwise the sender could read a shorter file.
    file.close();

    auto *processor = new TestProcessor("/troubleshooting/1/comment", 201);
    const Parameters parameters = textParameters();
    processor->addParameters(parameters);
    processor->setUploadFile(file.fileName());
    const QJsonObject received = sendAndReceive(UApiProcessor::Verb::Post, processor);

    QCOMPARE(received.value("method").toString(), QStringLiteral("POST"));
    QVERIFY(StandInService::header(received, "Content-Type").startsWith("multipart/form-data"));
    const QJsonArray parts = received.value("parts").toArray();
    // Five text parts and the image make six.
    QCOMPARE(parts.size(), parameters.size() + 1);
    int index = 0;
    // Relies on the parts arriving in key order, the order in which QMap iterates.
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it, ++index) {
        const QJsonObject part = parts.at(index).toObject();
        QCOMPARE(part.value("name").toString(), it.key());
        QCOMPARE(part.value("body").toString(), it.value());
        // Compares the whole list, so a text part with any further header, such as a Content-Type,
        // fails.
        QCOMPARE(part.value("headers").toArray(),
                 (QJsonArray{QJsonArray{"Content-Disposition",
                                        QStringLiteral("form-data; name=\"%1\"").arg(it.key())}}));
    }
    const QJsonObject imagePart = parts.last().toObject();
    // The order of the three headers counts too, as arrays are compared element by element.
    QCOMPARE(imagePart.value("headers").toArray(),
             (QJsonArray{QJsonArray{"Content-Type", contentType},
                         QJsonArray{"Content-Disposition", disposition},
                         QJsonArray{"Content-Length", QString::number(image.size())}}));
    // The image is recorded as Base64 because JSON text cannot hold arbitrary bytes.
    QCOMPARE(QByteArray::fromBase64(imagePart.value("body_base64").toString().toLatin1()), image);
}

void TestUHelvaneNetworkSender::postWithoutReadableFileSendsTextOnly()
{
    auto *processor = new TestProcessor("/troubleshooting/1/comment", 201);
    processor->addParameter("message", "hello");
    // This file is never created. The request must still go out with its text part, and without an
    // empty part for the image.
    processor->setUploadFile(m_files.filePath("missing.png"));
    const QJsonObject received = sendAndReceive(UApiProcessor::Verb::Post, processor);
    const QJsonArray parts = received.value("parts").toArray();
    QCOMPARE(parts.size(), 1);
    QCOMPARE(parts.at(0).toObject().value("name").toString(), QStringLiteral("message"));
}

// Makes this a test program of its own, with its own main() and without a GUI.
QTEST_GUILESS_MAIN(TestUHelvaneNetworkSender)
#include "tst_uhelvanenetworksender.moc"
