/*
 * Checks the pictures in the resources against a list in the build folder. The data function turns
 * each line into a row of file, size and frame count; the test then opens that file, compares what
 * the reader reports and decodes the first frame.
 */
#include "testpaths.h"

#include <QFile>
#include <QImageReader>
#include <QtTest>

// Every picture the build renders (qml/source/image/pictures.cmake) is in the
// resources under its name, at its size, an animation with all its frames.
class TestPictures : public QObject
{
    Q_OBJECT

private slots:
    void pictureInResources_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("frames");

        QFile list(TestPaths::binaryDir() + QStringLiteral("/resources/pictures.list"));
        QVERIFY2(list.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(list.fileName()));
        const QStringList lines = QString::fromUtf8(list.readAll()).split('\n', Qt::SkipEmptyParts);
        QVERIFY(!lines.isEmpty());
        for (const QString &line : lines) {
            const QStringList fields = line.split(' ');
            // A line reads name, width, height, frames: "busy.gif 32 24 8" gives a row of 32 by 24
            // pixels with 8 frames.
            QCOMPARE(fields.size(), 4);
            QTest::newRow(qPrintable(fields[0]))
                << fields[0] << QSize(fields[1].toInt(), fields[2].toInt()) << fields[3].toInt();
        }
    }

    void pictureInResources()
    {
        QFETCH(QString, file);
        QFETCH(QSize, size);
        QFETCH(int, frames);

        QImageReader reader(QStringLiteral(":/source/image/") + file);
        QVERIFY2(reader.canRead(), qPrintable(reader.errorString()));
        const QByteArray suffix = QFileInfo(file).suffix().toLatin1();
        // Qt calls the format jpeg, so photo.jpg is expected as "jpeg" but icon.png as "png".
        QCOMPARE(reader.format(), suffix == "jpg" ? QByteArray("jpeg") : suffix);
        QCOMPARE(reader.size(), size);
        if (frames > 1) {
            QVERIFY(reader.supportsAnimation());
            QCOMPARE(reader.imageCount(), frames);
        }
        // The checks above can pass on a damaged picture; decoding shows that its pixel data can
        // be read.
        const QImage first = reader.read();
        QVERIFY2(!first.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(first.size(), size);
    }
};

QTEST_GUILESS_MAIN(TestPictures)
#include "tst_pictures.moc"
