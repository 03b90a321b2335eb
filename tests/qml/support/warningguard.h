#pragma once

#include <QObject>
#include <QRegularExpression>
#include <QVector>

class QQmlEngine;
class QQmlError;

// Fails the running test on every QML warning it did not expect: errors in
// bindings and scripts, failed loads, binding loops. Qt 5's TestCase has no
// failOnWarning. A test expects a warning through expect(), which also has
// Qt Test check that it comes.
class WarningGuard : public QObject
{
    Q_OBJECT

public:
    explicit WarningGuard(QObject *parent = nullptr);

    void watch(QQmlEngine *engine);
    void expect(const QString &message);
    // The same for a warning that matches a regular expression (such as one
    // that names a line of the program's own QML).
    void expectMatching(const QRegularExpression &pattern);

private:
    void handleWarnings(const QList<QQmlError> &warnings);
    // True when the message was expected; the expectation is used up.
    bool takeExpected(const QString &message);

    QVector<QString> m_expected;
    QVector<QRegularExpression> m_expectedPatterns;
};
