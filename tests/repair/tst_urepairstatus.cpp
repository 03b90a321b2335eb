/*
 * Checks that a status object hands back the three texts given to its constructor and that each
 * setter signals a real change once, with the new text as argument. No application event loop has
 * to turn, because directly connected spies record signals during the setter call.
 */
#include "urepairstatus.h"

#include <QtTest>

class TestURepairStatus : public QObject
{
    Q_OBJECT

private slots:
    void constructorSetsTexts()
    {
        URepairStatus status(QStringLiteral("Status"), QStringLiteral("Pending"),
                             QStringLiteral("Processing"));
        QCOMPARE(status.name(), QStringLiteral("Status"));
        QCOMPARE(status.origin(), QStringLiteral("Pending"));
        QCOMPARE(status.modified(), QStringLiteral("Processing"));
        // Reading by name goes through the meta-object, so this fails if the property is not
        // declared, even when the getter works.
        QCOMPARE(status.property("name").toString(), QStringLiteral("Status"));
    }

    void settersEmitOnlyOnChange()
    {
        URepairStatus status;
        QSignalSpy name(&status, &URepairStatus::nameChanged);
        QSignalSpy origin(&status, &URepairStatus::originChanged);
        QSignalSpy modified(&status, &URepairStatus::modifiedChanged);

        // A default-constructed status already has an empty name, so this call must stay silent;
        // otherwise the count below would be 2.
        status.setName(QString());
        status.setName(QStringLiteral("a"));
        status.setName(QStringLiteral("a"));
        status.setOrigin(QStringLiteral("b"));
        status.setOrigin(QStringLiteral("b"));
        status.setModified(QStringLiteral("c"));
        status.setModified(QStringLiteral("c"));

        QCOMPARE(name.count(), 1);
        QCOMPARE(name.at(0).at(0).toString(), QStringLiteral("a"));
        QCOMPARE(origin.count(), 1);
        QCOMPARE(origin.at(0).at(0).toString(), QStringLiteral("b"));
        QCOMPARE(modified.count(), 1);
        QCOMPARE(modified.at(0).at(0).toString(), QStringLiteral("c"));
    }
};

QTEST_GUILESS_MAIN(TestURepairStatus)
#include "tst_urepairstatus.moc"
