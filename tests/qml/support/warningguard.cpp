/*
 * Each expectation is registered twice: with Qt Test, which matches the logged message, and in a
 * list here, which is matched against the engine's warnings signal. Once watch() has connected an
 * engine, a warning it signals either uses up one expectation or fails the test.
 */
#include "warningguard.h"

#include <QQmlEngine>
#include <QQmlError>
#include <QtTest>

WarningGuard::WarningGuard(QObject *parent)
    : QObject(parent)
{
}

void WarningGuard::watch(QQmlEngine *engine)
{
    connect(engine, &QQmlEngine::warnings, this, &WarningGuard::handleWarnings);
}

void WarningGuard::expect(const QString &message)
{
    QTest::ignoreMessage(QtWarningMsg, message.toUtf8().constData());
    m_expected.append(message);
}

void WarningGuard::expectMatching(const QRegularExpression &pattern)
{
    QTest::ignoreMessage(QtWarningMsg, pattern);
    m_expectedPatterns.append(pattern);
}

bool WarningGuard::takeExpected(const QString &message)
{
    // Only one entry goes for each warning, so two equal warnings need two expectations.
    if (m_expected.removeOne(message))
        return true;
    for (int i = 0; i < m_expectedPatterns.size(); ++i) {
        if (m_expectedPatterns.at(i).match(message).hasMatch()) {
            m_expectedPatterns.removeAt(i);
            return true;
        }
    }
    return false;
}

void WarningGuard::handleWarnings(const QList<QQmlError> &warnings)
{
    for (const QQmlError &warning : warnings) {
        const QString message = warning.toString();
        if (takeExpected(message))
            continue;
        const QByteArray text = "unexpected QML warning: " + message.toUtf8();
        // Records the failure without leaving the function, so later warnings in the batch are
        // reported too.
        QTest::qFail(text.constData(), qPrintable(warning.url().toString()), warning.line());
    }
}
