/*
 * Checks the text messages that program instances exchange: how they are parsed, how they are
 * built, and which of them an instance may act on. parse() turns a line into sender, receiver and
 * command type, and the two predicates judge that result. isActivateRequest() is the test for the
 * first instance and isCloseReplyTo(), given the reader's own id, the one for a later instance.
 * The tables hold raw text, while the round trip feeds the builders' output back into the parser.
 */
#include "uinstancecommand.h"

#include <QtTest>

class TestUInstanceCommand : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QString>("receiver");
        QTest::addColumn<int>("type");

        // Held as int because QTEST needs the column's type to match that of the value compared,
        // here commandType.
        const int none = UInstanceCommand::None;
        const int activate = UInstanceCommand::ActivateWindow;
        const int close = UInstanceCommand::CloseWindow;

        QTest::newRow("request") << "--sender 5a0c --commandType activateWindow" << "5a0c" << "" << activate;
        QTest::newRow("reply") << "--sender 7f10 --receiver 5a0c --commandType closeWindow"
                               << "7f10" << "5a0c" << close;
        // Each keyword takes the token after it, so the pairs may come in any order.
        QTest::newRow("other token order") << "--commandType closeWindow --receiver 5a0c --sender 7f10"
                                           << "7f10" << "5a0c" << close;
        QTest::newRow("keywords in other cases") << "--SENDER 5a0c --CommandTYPE ACTIVATEWINDOW"
                                                 << "5a0c" << "" << activate;
        QTest::newRow("values keep their case") << "--sender AbC --receiver DeF" << "AbC" << "DeF" << none;
        // A keyword with nothing after it sets nothing, and the command read before it stays in
        // force.
        QTest::newRow("sender as last token") << "--commandType activateWindow --sender" << "" << ""
                                              << activate;
        QTest::newRow("commandType as last token") << "--sender 5a0c --commandType" << "5a0c" << "" << none;
        // Each pair assigns afresh: the sender goes from a to b, the type from close to activate.
        QTest::newRow("later keyword overrides") << "--sender a --sender b --commandType closeWindow "
                                                    "--commandType activateWindow"
                                                 << "b" << "" << activate;
        // An unknown command name is passed over and does not reset the type to None.
        QTest::newRow("unknown command leaves the type") << "--commandType closeWindow --commandType quit"
                                                         << "" << "" << close;
        // --sender takes the next token, here --commandType, as its value. activateWindow is then
        // a stray token, so the type stays None.
        QTest::newRow("value is taken even if it looks like a keyword")
            << "--sender --commandType activateWindow" << "--commandType" << "" << none;
        // Splitting at each single blank gives --sender, an empty token, --commandType and
        // activateWindow. The sender takes the empty token and the command is still found; if
        // blanks were merged, this text would equal the row above and lose its command.
        QTest::newRow("double blank gives an empty value") << "--sender  --commandType activateWindow"
                                                           << "" << "" << activate;
        // Stray tokens are stepped over one at a time, so they do not shift the keyword and value
        // pairs after them.
        QTest::newRow("unknown tokens skipped") << "hello --sender 5a0c world --commandType activateWindow !"
                                                << "5a0c" << "" << activate;
        QTest::newRow("empty") << "" << "" << "" << none;
        QTest::newRow("garbage") << "\x01\x02 zzz" << "" << "" << none;
    }

    void parse()
    {
        QFETCH(QString, text);
        const UInstanceCommand command = UInstanceCommand::parse(text);
        QTEST(command.sender, "sender");
        QTEST(command.receiver, "receiver");
        QTEST(command.commandType, "type");
    }

    void messagesRoundTrip()
    {
        const UInstanceCommand request = UInstanceCommand::parse(UInstanceCommand::activateRequest("5a0c"));
        QVERIFY(request.isActivateRequest());
        QCOMPARE(request.sender, QStringLiteral("5a0c"));

        const UInstanceCommand reply = UInstanceCommand::parse(UInstanceCommand::closeReply("7f10", "5a0c"));
        QVERIFY(reply.isCloseReplyTo("5a0c"));
        // Both kinds of message travel through the same segment, so a reply must not pass for a
        // request to come forward.
        QVERIFY(!reply.isActivateRequest());
    }

    // The first instance acts only on a request to come forward; a message
    // naming any receiver, even its own id, is never executed there.
    void firstInstanceActsOnRequestsOnly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("executed");

        QTest::newRow("request") << "--sender 5a0c --commandType activateWindow" << true;
        // The sender plays no part in the decision; only the command and the absence of a receiver
        // count.
        QTest::newRow("request without sender") << "--commandType activateWindow" << true;
        // Differs from the first row by the receiver alone, which is enough to refuse it.
        QTest::newRow("activate naming a receiver") << "--sender 5a0c --receiver 7f10 --commandType activateWindow"
                                                   << false;
        QTest::newRow("close without receiver") << "--sender 5a0c --commandType closeWindow" << false;
        QTest::newRow("close naming a receiver") << "--sender 5a0c --receiver 7f10 --commandType closeWindow"
                                                 << false;
        QTest::newRow("no command") << "--sender 5a0c" << false;
    }

    void firstInstanceActsOnRequestsOnly()
    {
        QFETCH(QString, text);
        QTEST(UInstanceCommand::parse(text).isActivateRequest(), "executed");
    }

    void laterInstanceActsOnItsOwnCloseReplyOnly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("executed");

        QTest::newRow("reply to me") << "--sender 7f10 --receiver 5a0c --commandType closeWindow" << true;
        QTest::newRow("reply to another") << "--sender 7f10 --receiver 5a0d --commandType closeWindow" << false;
        // 5a0c0 begins with 5a0c, so comparing only the beginning of the id would wrongly accept
        // this row.
        QTest::newRow("reply to a longer id") << "--sender 7f10 --receiver 5a0c0 --commandType closeWindow"
                                              << false;
        // A missing receiver does not mean everyone: a close has to name the instance it is for.
        QTest::newRow("unaddressed close") << "--sender 7f10 --commandType closeWindow" << false;
        QTest::newRow("activate addressed to me") << "--sender 7f10 --receiver 5a0c --commandType activateWindow"
                                                  << false;
        // A later instance finds its own request in the segment until it is answered, and must not
        // close because of it.
        QTest::newRow("my own request") << "--sender 5a0c --commandType activateWindow" << false;
    }

    void laterInstanceActsOnItsOwnCloseReplyOnly()
    {
        QFETCH(QString, text);
        // Every row is read as the instance with the id 5a0c.
        QTEST(UInstanceCommand::parse(text).isCloseReplyTo(QStringLiteral("5a0c")), "executed");
    }
};

QTEST_GUILESS_MAIN(TestUInstanceCommand)
#include "tst_uinstancecommand.moc"
