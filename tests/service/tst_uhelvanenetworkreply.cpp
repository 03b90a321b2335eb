#include "cutshortreply.h"
#include "peakmemory.h"
#include "standinservice.h"
#include "testprocessor.h"
#include "uhelvanenetworkreply.h"
#include "uhelvanenetworksender.h"

#include <QNetworkReply>
#include <QTcpServer>
#include <QtTest>

// How a reply is judged: status, alternative status, the member "error",
// network failures, time-out and abort, always ending with one finish().
class TestUHelvaneNetworkReply : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    // QtTest pairs a slot with the one of the same name plus "_data" and runs it once for each
    // row; init() runs before every row, not just once for each slot.
    void judgesReply_data();
    void judgesReply();
    void networkFailures_data();
    void networkFailures();
    void cutShortReply_data();
    void cutShortReply();
    void bodyShorterThanItsLengthWithoutAnError();
    void untrustedCertificateFails();
    void timeoutGivesErrorFourAndLateAnswerChangesNothing();
    void timeoutCountsFromTheLastByte_data();
    void timeoutCountsFromTheLastByte();
    void abortGivesFinishAlone();
    void lostNetworkReplyStillFinishes();
    void errorCarriesHttpStatus_data();
    void errorCarriesHttpStatus();
    void answerIsBounded_data();
    void answerIsBounded();

private:
    // Sends the processor with GET; the outcome goes into the log as
    // "success <body>", "alternative <body>", "error <code> <message>", "finish".
    UHelvaneNetworkReply *send(TestProcessor *processor);
    // Runs the event loop until finish arrives; gives false after 60 seconds without it.
    bool waitForFinish(UHelvaneNetworkReply *reply);

    // Must outlive every reply, and any test that points the host elsewhere has to point it back
    // here.
    QScopedPointer<StandInService> m_service;
    // Replaced before every row, so a time-out set by one test does not carry over into the next.
    QScopedPointer<UHelvaneNetworkSender> m_sender;
    QStringList m_log;
};

void TestUHelvaneNetworkReply::initTestCase()
{
    // The service is reached over TLS, so its test authority has to be accepted before the first
    // request goes out.
    StandInService::trustTestCa();
    m_service.reset(new StandInService);
    // A failed check in initTestCase() makes QtTest skip the remaining tests, so they don't each
    // wait a minute for a service that is not there.
    QVERIFY(m_service->isRunning());
    m_service->useAsServiceHost();
}

void TestUHelvaneNetworkReply::init()
{
    m_service->reset();
    m_sender.reset(new UHelvaneNetworkSender);
    m_log.clear();
    // answerIsBounded() sets both variables for the whole process; left in place, its 64 KiB and 3
    // seconds would also apply to the tests and rows after it.
    qunsetenv("HELVANE_REPLY_MAX_BYTES");
    qunsetenv("HELVANE_REPLY_DEADLINE_MS");
}

// The signals are connected only after the request has been handed over, so the log is complete
// only if nothing is emitted before the event loop runs again. The reply is the context object of
// each connection: deleting it ends the logging, even if the processor still emits.
UHelvaneNetworkReply *TestUHelvaneNetworkReply::send(TestProcessor *processor)
{
    UHelvaneNetworkReply *reply = m_sender->send(processor);
    connect(processor, &TestProcessor::handled, reply, [this](const QByteArray &body) {
        m_log << "success " + QString::fromUtf8(body);
    });
    connect(processor, &TestProcessor::alternative, reply, [this](const QByteArray &body) {
        m_log << "alternative " + QString::fromUtf8(body);
    });
    connect(reply, &UHelvaneNetworkReply::error, reply, [this](int code, const QString &message) {
        m_log << QStringLiteral("error %1 %2").arg(code).arg(message);
    });
    // Carries no detail, so a second finish shows up as one more entry and breaks the comparison
    // of the whole list.
    connect(reply, &UHelvaneNetworkReply::finish, reply, [this] { m_log << "finish"; });
    return reply;
}

bool TestUHelvaneNetworkReply::waitForFinish(UHelvaneNetworkReply *reply)
{
    // The spy counts only what is emitted after its construction. Call this before the event loop
    // has run, otherwise a finish that has already passed is missed and the wait lasts the full
    // minute.
    QSignalSpy finished(reply, &UHelvaneNetworkReply::finish);
    return finished.wait(60000);
}

void TestUHelvaneNetworkReply::judgesReply_data()
{
    // Each row holds the status the request counts as success, an alternative status or -1 for
    // none, the status and body that the service sends, and the full expected log.
    QTest::addColumn<int>("successStatus");
    QTest::addColumn<int>("alternativeStatus");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("log");

    const QString failed = "Operation failed, please try again later";
    // With the expected status 200 the body is not searched for an error, so even error 3002 is
    // handed over as a success.
    QTest::newRow("success status wins over error member")
        << 200 << -1 << 200 << QByteArray("{\"error\":3002}")
        << QStringList{"success {\"error\":3002}", "finish"};
    QTest::newRow("error member on 400")
        << 200 << -1 << 400 << QByteArray("{\"error\":3002}")
        << QStringList{"error 3002 Invalid parameter, please recheck", "finish"};
    // The text "4005" counts like the number 4005.
    QTest::newRow("error member as text")
        << 200 << -1 << 400 << QByteArray("{\"error\":\"4005\"}")
        << QStringList{"error 4005 Upload file is not image format", "finish"};
    // 201 was expected and 200 came: the member "error" is looked at before the body gets its
    // chance as another 2xx success.
    QTest::newRow("error member on 2xx other than success")
        << 201 << -1 << 200 << QByteArray("{\"error\":4001}")
        << QStringList{"error 4001 The frequency of send that is over limit, please try again later",
                       "finish"};
    // A member 0 still counts as present: it gives code 0, where a 500 without the member gives
    // 299.
    QTest::newRow("error member 0") << 200 << -1 << 500 << QByteArray("{\"error\":0}")
                                    << QStringList{"error 0 " + failed, "finish"};
    // Text that is no number becomes code 0 and does not fall back to the code for the status.
    QTest::newRow("error member not a number")
        << 200 << -1 << 500 << QByteArray("{\"error\":\"broken\"}")
        << QStringList{"error 0 " + failed, "finish"};
    // An empty text counts as absent, so the status decides: 400 gives 299.
    QTest::newRow("empty error member is no error")
        << 200 << -1 << 400 << QByteArray("{\"error\":\"\"}")
        << QStringList{"error 299 " + failed, "finish"};
    QTest::newRow("400 empty body") << 200 << -1 << 400 << QByteArray()
                                    << QStringList{"error 299 " + failed, "finish"};
    // Without a member "error" the status picks the code: 404 gives 203, 401 gives 204, 403 and
    // 405 share 202, 500 gives 299 as 400 does, and 502 gives 301.
    QTest::newRow("404") << 200 << -1 << 404 << QByteArray("{}")
                         << QStringList{"error 203 Content not found, please recheck", "finish"};
    QTest::newRow("401") << 200 << -1 << 401 << QByteArray("{}")
                         << QStringList{"error 204 " + failed, "finish"};
    QTest::newRow("403") << 200 << -1 << 403 << QByteArray("{}")
                         << QStringList{"error 202 " + failed, "finish"};
    QTest::newRow("405") << 200 << -1 << 405 << QByteArray("{}")
                         << QStringList{"error 202 " + failed, "finish"};
    QTest::newRow("500") << 200 << -1 << 500 << QByteArray("not json")
                         << QStringList{"error 299 " + failed, "finish"};
    QTest::newRow("502") << 200 << -1 << 502 << QByteArray("{}")
                         << QStringList{"error 301 " + failed, "finish"};
    QTest::newRow("503 with service code")
        << 200 << -1 << 503 << QByteArray("{\"error\":503}")
        << QStringList{"error 503 Troubleshooting system on repair, please wait", "finish"};
    // The alternative status is compared first; otherwise this 404 would end as error 203.
    QTest::newRow("alternative 404 before the network error")
        << 204 << 404 << 404 << QByteArray("{}") << QStringList{"alternative {}", "finish"};
    // Unlike the success status, the alternative one does not win over a member "error".
    QTest::newRow("alternative with error member is an error")
        << 204 << 404 << 404 << QByteArray("{\"error\":3003}")
        << QStringList{"error 3003 Content not found, please recheck", "finish"};
    // For a 2xx other than the expected one, the body decides: this one can be read by the request
    // and passes, while the HTML and the empty body in the next two rows give error 0.
    QTest::newRow("other 2xx that the request reads is a success")
        << 201 << -1 << 200 << QByteArray("{\"id\":\"1\",\"token\":\"t\"}")
        << QStringList{"success {\"id\":\"1\",\"token\":\"t\"}", "finish"};
    QTest::newRow("other 2xx that the request cannot read")
        << 201 << -1 << 202 << QByteArray("<html>accepted</html>") << QStringList{"error 0 " + failed, "finish"};
    QTest::newRow("other 2xx without a body") << 201 << -1 << 204 << QByteArray()
                                              << QStringList{"error 0 " + failed, "finish"};
    // The entry ends in a space because the empty body is appended to "success ".
    QTest::newRow("success status without a body")
        << 204 << -1 << 204 << QByteArray() << QStringList{"success ", "finish"};
    // Redirects end as error 0, whether or not an alternative status is set; 304 is treated the
    // same way.
    QTest::newRow("redirect is not followed and not a success")
        << 200 << -1 << 302 << QByteArray("{}") << QStringList{"error 0 " + failed, "finish"};
    QTest::newRow("permanent redirect") << 204 << 404 << 308 << QByteArray()
                                        << QStringList{"error 0 " + failed, "finish"};
    QTest::newRow("not modified") << 200 << -1 << 304 << QByteArray()
                                  << QStringList{"error 0 " + failed, "finish"};
}

void TestUHelvaneNetworkReply::judgesReply()
{
    QFETCH(int, successStatus);
    QFETCH(int, alternativeStatus);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QStringList, log);

    // The Location header goes out with every status, so a client that follows redirects has
    // somewhere to go and would produce a second request.
    m_service->setNextReply({{"status", status},
                             {"body", QString::fromUtf8(body)},
                             {"headers", QJsonObject{{"Location", "/api/v1/version/min"}}}});
    auto *processor = new TestProcessor("/probe", successStatus);
    // -1 leaves the processor without an alternative status, as most requests have it.
    if (alternativeStatus != -1)
        processor->setAlternativeStatusCode(alternativeStatus);
    QScopedPointer<UHelvaneNetworkReply> reply(send(processor));
    QVERIFY(waitForFinish(reply.data()));
    QCOMPARE(m_log, log);
    // A followed redirect or a repeated request would make this 2.
    QCOMPARE(m_service->requests().size(), 1);
}

void TestUHelvaneNetworkReply::networkFailures_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("log");

    // Listening without a port number lets the system pick a free one; after close() nothing
    // listens there, so a connection is refused at once.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const QString refused = QStringLiteral("127.0.0.1:%1").arg(closed.serverPort());
    closed.close();
    QTest::newRow("refused") << refused << "error 1 Connection Refused";
    // The top-level domain .invalid is reserved and never resolves, so this does not depend on the
    // network the test runs in.
    QTest::newRow("unresolvable") << "helvane-test.invalid"
                                  << "error 3 Unable to connect to server.";
}

void TestUHelvaneNetworkReply::networkFailures()
{
    QFETCH(QString, host);
    QFETCH(QString, log);

    qputenv("HELVANE_SERVICE_HOST", host.toUtf8());
    QScopedPointer<UHelvaneNetworkReply> reply(send(new TestProcessor("/version/min")));
    // The address is put back right after the send and before the wait, so a failed check below
    // cannot leave later tests with a dead host. It also means that the host must have been taken
    // during the send.
    m_service->useAsServiceHost();
    QVERIFY(waitForFinish(reply.data()));
    QCOMPARE(m_log, (QStringList{log, "finish"}));
}

void TestUHelvaneNetworkReply::cutShortReply_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("reset");
    QTest::addColumn<QByteArray>("body");

    // What arrives would read as a success or as a service error.
    const QByteArray version = "{\"version\":\"1.6.0\",\"padding\":\"" + QByteArray(4000, 'x') + "\"}";
    // The error object is 14 bytes long, so the 30 bytes that are sent hold it whole plus 16
    // spaces. It would parse as service error 3002, and only the missing rest of the body gives
    // the cut away.
    const QByteArray serviceError = "{\"error\":3002}" + QByteArray(4000, ' ');
    // Here the 30 bytes end just after the opening quote of the padding. With the success status a
    // body is not judged by its content, so only the connection error can prevent a success.
    QTest::newRow("closed, success status") << 200 << false << version;
    QTest::newRow("reset, success status") << 200 << true << version;
    QTest::newRow("closed, other 2xx") << 201 << false << version;
    QTest::newRow("closed, error status with a service code") << 400 << false << serviceError;
}

void TestUHelvaneNetworkReply::cutShortReply()
{
    QFETCH(int, status);
    QFETCH(bool, reset);
    QFETCH(QByteArray, body);

    // "sent" stops the body after 30 bytes, and "reset" selects how the connection then ends; both
    // ways must look the same to the caller.
    m_service->setNextReply(
        {{"status", status}, {"body", QString::fromUtf8(body)}, {"sent", 30}, {"reset", reset}});
    QScopedPointer<UHelvaneNetworkReply> reply(send(new TestProcessor("/version/min")));
    QVERIFY(waitForFinish(reply.data()));
    // The connection's own error, never the success handler with what came.
    QCOMPARE(m_log, (QStringList{QStringLiteral("error %1 Operation failed, please try again later")
                                     .arg(QNetworkReply::RemoteHostClosedError),
                                 "finish"}));
}

void TestUHelvaneNetworkReply::bodyShorterThanItsLengthWithoutAnError()
{
    // Built by hand and passed straight to the reply, without sender or service: the body has 19
    // bytes where 4000 are stated. It is complete JSON with status 200, so only comparing the
    // lengths can reveal the loss.
    auto *networkReply = new CutShortReply(QNetworkRequest(), 200, 4000, "{\"version\":\"1.6.0\"}");
    auto *processor = new TestProcessor("/version/min");
    connect(processor, &TestProcessor::handled, this, [this] { m_log << "success"; });
    UHelvaneNetworkReply reply(networkReply, processor, 30);
    connect(&reply, &UHelvaneNetworkReply::error, this,
            [this](int code, const QString &) { m_log << QStringLiteral("error %1").arg(code); });
    connect(&reply, &UHelvaneNetworkReply::finish, this, [this] { m_log << "finish"; });
    QVERIFY(waitForFinish(&reply));
    // The same code, 2, as for a connection that really closed early, so callers see one kind of
    // failure for both.
    QCOMPARE(m_log, (QStringList{QStringLiteral("error %1").arg(QNetworkReply::RemoteHostClosedError), "finish"}));
}

void TestUHelvaneNetworkReply::untrustedCertificateFails()
{
    // A second service beside the shared one. It is declared before the reply, so it is destroyed
    // after it.
    StandInService untrusted(QStringLiteral("untrusted"));
    untrusted.useAsServiceHost();
    QScopedPointer<UHelvaneNetworkReply> reply(send(new TestProcessor("/version/min")));
    // Restored before the first check that can leave the function, as in networkFailures().
    m_service->useAsServiceHost();
    QVERIFY(waitForFinish(reply.data()));
    QCOMPARE(m_log, (QStringList{QStringLiteral("error %1 Operation failed, please try again later")
                                     .arg(QNetworkReply::SslHandshakeFailedError),
                                 "finish"}));
    // The handshake has to fail before anything of the request, such as its parameters, reaches
    // the other side.
    QVERIFY(untrusted.requests().isEmpty());
}

void TestUHelvaneNetworkReply::timeoutGivesErrorFourAndLateAnswerChangesNothing()
{
    // One second against an answer held back for three: the time-out fires about two seconds
    // before the answer is due.
    m_sender->setTimeout(1);
    m_service->setNextReply({{"delay", 3}, {"status", 200}, {"body", "{}"}});
    QScopedPointer<UHelvaneNetworkReply> reply(send(new TestProcessor("/version/min")));
    QVERIFY(waitForFinish(reply.data()));
    QCOMPARE(m_log,
             (QStringList{"error 4 Connection timeout, please try again later", "finish"}));
    // Past the late answer, three seconds after the request.
    QTest::qWait(3500);
    // Still only the error and its finish: the late answer adds neither a success nor a second
    // finish.
    QCOMPARE(m_log.size(), 2);

    // A call that finished in time is not touched by its time-out later on.
    m_log.clear();
    // The first reply is still alive and connected, so a late signal from it would land in this
    // log as well.
    QScopedPointer<UHelvaneNetworkReply> quick(send(new TestProcessor("/version/min")));
    QVERIFY(waitForFinish(quick.data()));
    // Past its time-out.
    QTest::qWait(1500);
    // This is the service's normal answer: the scripted delay applied to the first request only.
    QCOMPARE(m_log, (QStringList{"success {\"version\": \"1.6.0\"}", "finish"}));
}

void TestUHelvaneNetworkReply::timeoutCountsFromTheLastByte_data()
{
    QTest::addColumn<int>("uploadBytes");
    QTest::addColumn<QJsonObject>("treatment");
    QTest::addColumn<QStringList>("log");

    // Each exchange that succeeds takes longer than the time-out of five
    // seconds. The system takes up to 4 MiB of an upload at once (the
    // largest send buffer on a loopback connection), which then leave with no
    // sign of progress to the client; so the service reads the first 5 MiB
    // slowly and the rest at once. The upload stays small, since the service
    // takes time in proportion to take a body apart before it answers.
    const QString answer = QStringLiteral("{\"padding\":\"%1\"}").arg(QString(8000, QLatin1Char('x')));
    // 5 MiB in pieces of 64 KiB are 80 pieces, and 80 times 0.08 s is 6.4 s, which is more than
    // the time-out of 5 s although each single pause is far below it.
    QTest::newRow("slow upload")
        << 6 * 1024 * 1024
        << QJsonObject{{"status", 200}, {"body", "{}"}, {"pace", 0.08}, {"piece", 65536}, {"paced", 5 * 1024 * 1024}}
        << QStringList{"success {}", "finish"};
    // The answer has 8014 bytes, thus 4 pieces of up to 2048. Even the three pauses between them
    // add up to 5.4 s, while none is longer than 1.8 s.
    QTest::newRow("slow answer")
        << 0 << QJsonObject{{"status", 200}, {"body", answer}, {"pace", 1.8}, {"piece", 2048}}
        << QStringList{"success " + answer, "finish"};
    // Pieces of 4096 bytes split the same answer in two, with a silence of 7.5 s that exceeds the
    // 5 s.
    QTest::newRow("a pause longer than the time-out")
        << 0 << QJsonObject{{"status", 200}, {"body", answer}, {"pace", 7.5}, {"piece", 4096}}
        << QStringList{"error 4 Connection timeout, please try again later", "finish"};
}

void TestUHelvaneNetworkReply::timeoutCountsFromTheLastByte()
{
    QFETCH(int, uploadBytes);
    QFETCH(QJsonObject, treatment);
    QFETCH(QStringList, log);

    auto *processor = new TestProcessor("/probe");
    if (uploadBytes > 0) {
        // A form body: the stand-in takes seconds to take a multipart form
        // of that size apart before it answers.
        processor->setVerb(UApiProcessor::Verb::Patch);
        processor->addParameter("data", QString(uploadBytes, QLatin1Char('p')));
    }
    m_sender->setTimeout(5);
    m_service->setNextReply(treatment);
    QElapsedTimer clock;
    clock.start();
    QScopedPointer<UHelvaneNetworkReply> reply(send(processor));
    QVERIFY(waitForFinish(reply.data()));
    QCOMPARE(m_log, log);
    // A success proves something only if the exchange outlasted the time-out; a faster one would
    // also pass with a time-out counted from the start.
    if (log.first().startsWith("success"))
        QVERIFY2(clock.elapsed() > 5000, "the exchange was not slower than the time-out");
    const QJsonArray requests = m_service->requests();
    QCOMPARE(requests.size(), 1);
    // The form body is "data=" plus the value, hence 5 more. The letter p needs no encoding and
    // stays one byte, so 6291456 becomes 6291461.
    QCOMPARE(requests.first()["body"].toString().size(), uploadBytes > 0 ? uploadBytes + 5 : 0);
}

void TestUHelvaneNetworkReply::abortGivesFinishAlone()
{
    m_service->delayNext(5);
    QScopedPointer<UHelvaneNetworkReply> reply(send(new TestProcessor("/version/min")));
    // Under way: the service has the request and holds back its answer.
    QTRY_COMPARE_WITH_TIMEOUT(m_service->requests().size(), 1, 60000);
    // The finish is expected from within abort(): the log is checked next, with no turn of the
    // event loop in between.
    reply->abort();
    QCOMPARE(m_log, QStringList{"finish"});
    // The held answer would not come for seconds; a queued signal would come now.
    QTest::qWait(500);
    QCOMPARE(m_log, QStringList{"finish"});
}

void TestUHelvaneNetworkReply::lostNetworkReplyStillFinishes()
{
    // The time-out is short, yet the code expected below is 400 and not the 4 of a time-out, so a
    // lost network reply can be told from a slow service.
    m_sender->setTimeout(1);
    m_service->delayNext(5);
    QScopedPointer<UHelvaneNetworkReply> reply(send(new TestProcessor("/version/min")));
    // The sender takes its network access manager and the replies with it.
    m_sender.reset();
    // The reply outlives its sender and must still finish, or a caller waiting for it would hang.
    // init() creates a new sender for the next test.
    QVERIFY(waitForFinish(reply.data()));
    QCOMPARE(m_log, (QStringList{"error 400 Operation failed, please try again later", "finish"}));
}

void TestUHelvaneNetworkReply::errorCarriesHttpStatus_data()
{
    QTest::addColumn<QJsonObject>("treatment");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("httpStatus");

    // Callers tell a refusal from a passing failure by the status: the
    // codes of 400 and 500 without a member "error" are the same.
    QTest::newRow("400") << QJsonObject{{"status", 400}, {"body", "{}"}} << 299 << 400;
    QTest::newRow("500") << QJsonObject{{"status", 500}, {"body", "{}"}} << 299 << 500;
    QTest::newRow("service code on 404")
        << QJsonObject{{"status", 404}, {"body", R"({"error":3003})"}} << 3003 << 404;
    QTest::newRow("service code on 503")
        << QJsonObject{{"status", 503}, {"body", R"({"error":503})"}} << 503 << 503;
    // Only 4 of 10 bytes arrive, but the headers came before them, so the status 200 is kept
    // beside the connection error.
    QTest::newRow("cut short")
        << QJsonObject{{"status", 200}, {"body", "0123456789"}, {"sent", 4}} << int(QNetworkReply::RemoteHostClosedError)
        << 200;
    // Nothing has arrived when the time-out fires, so there is no status to report and it stays 0.
    QTest::newRow("time-out") << QJsonObject{{"delay", 3}} << int(QNetworkReply::TimeoutError) << 0;
}

void TestUHelvaneNetworkReply::errorCarriesHttpStatus()
{
    QFETCH(QJsonObject, treatment);
    QFETCH(int, code);
    QFETCH(int, httpStatus);

    // Needed for the row held back for 3 s; the other rows are answered without a delay.
    m_sender->setTimeout(1);
    m_service->setNextReply(treatment);
    QScopedPointer<UHelvaneNetworkReply> reply(send(new TestProcessor("/version/min")));
    QVERIFY(waitForFinish(reply.data()));
    // Keeps the first two words, so "error 299 Operation failed" is compared as "error 299".
    // value(0) gives an empty text for an empty log, which fails the comparison instead of
    // asserting.
    QCOMPARE(m_log.value(0).section(' ', 0, 1), QStringLiteral("error %1").arg(code));
    QCOMPARE(reply->httpStatus(), httpStatus);
}

void TestUHelvaneNetworkReply::answerIsBounded_data()
{
    QTest::addColumn<QJsonObject>("treatment");
    QTest::addColumn<QStringList>("log");

    // The bound is 64 KiB and the deadline 3 s; the time-out of 30 s without
    // a byte never fires.
    const QString head = QStringLiteral("{\"version\":\"1.6.0\",\"padding\":\"");
    // The head has 30 characters and the closing part 2, so the block gets 65504 and the whole
    // body is exactly 65536 bytes, the last size that is accepted.
    const QString block(65536 - head.size() - 2, QLatin1Char('x'));
    const QString atTheBound = head + block + QStringLiteral("\"}");
    const QString failed = QStringLiteral("error 0 Operation failed, please try again later");
    QTest::newRow("at the bound") << QJsonObject{{"status", 200}, {"body", atTheBound}}
                                  << QStringList{"success " + atTheBound, "finish"};
    // One space more makes 65537 bytes. The body is still valid JSON, so its length alone is the
    // reason for the refusal.
    QTest::newRow("announced past the bound")
        << QJsonObject{{"status", 200}, {"body", QString(atTheBound + QLatin1Char(' '))}} << QStringList{failed, "finish"};
    // 256 MiB in all, which would otherwise be read whole.
    QTest::newRow("huge, announced")
        << QJsonObject{{"status", 200}, {"body", block}, {"repeat", 4096}} << QStringList{failed, "finish"};
    // No length is stated in advance, so the bound can only be noticed by counting the bytes as
    // they arrive.
    QTest::newRow("never ends, unannounced")
        << QJsonObject{{"status", 200}, {"body", block}, {"repeat", 4096}, {"unannounced", true}}
        << QStringList{failed, "finish"};
    // Passing the bound comes before the status: the code is 0, not the 299 that a 500 normally
    // gives.
    QTest::newRow("error status that never ends")
        << QJsonObject{{"status", 500}, {"body", block}, {"repeat", 4096}, {"unannounced", true}}
        << QStringList{failed, "finish"};
    // A byte now and then keeps the time-out away for good.
    QTest::newRow("trickles past the deadline")
        << QJsonObject{{"status", 200}, {"body", atTheBound}, {"pace", 0.25}, {"piece", 16}}
        << QStringList{"error 4 Connection timeout, please try again later", "finish"};
    // 8 pieces at 0.1 s each take about 0.8 s, well within the 3 s. In the row before, 4096 pieces
    // of 16 bytes at 0.25 s would need about 1024 s.
    QTest::newRow("moves and ends within the deadline")
        << QJsonObject{{"status", 200}, {"body", atTheBound}, {"pace", 0.1}, {"piece", 8192}}
        << QStringList{"success " + atTheBound, "finish"};
}

// What the service sends is read only up to a bound and for a limited
// time, however its bytes keep coming.
void TestUHelvaneNetworkReply::answerIsBounded()
{
    QFETCH(QJsonObject, treatment);
    QFETCH(QStringList, log);

    // Has to be in place before the send; init() removes both again before the next row.
    qputenv("HELVANE_REPLY_MAX_BYTES", "65536");
    qputenv("HELVANE_REPLY_DEADLINE_MS", "3000");
    m_service->setNextReply(treatment);
    QVERIFY(PeakMemory::reset());
    // Taken after the peak is reset and just before the send, so the growth measured below belongs
    // to this exchange.
    const qint64 before = PeakMemory::bytes();
    QVERIFY(before > 0);
    QScopedPointer<UHelvaneNetworkReply> reply(send(new TestProcessor("/version/min")));
    QVERIFY(waitForFinish(reply.data()));
    const qint64 growth = PeakMemory::bytes() - before;
    // 32 MiB leaves ample room for a body of 64 KiB, but not for the 256 MiB of the repeated
    // answers if they were collected.
    QVERIFY2(growth < (32 << 20), qPrintable(QStringLiteral("grew %1 MiB").arg(growth >> 20)));
    QCOMPARE(m_log, log);
    // Nothing follows, not even when the deadline would have come.
    if (log.first().startsWith("success")) {
        // Waits beyond the 3 s, so a deadline still running after a success would show up as an
        // extra entry.
        QTest::qWait(3500);
        QCOMPARE(m_log, log);
    }
}

// Runs with a QCoreApplication, so no display is needed. The generated moc code is included below
// because the class with Q_OBJECT is defined in a source file.
QTEST_GUILESS_MAIN(TestUHelvaneNetworkReply)
#include "tst_uhelvanenetworkreply.moc"
