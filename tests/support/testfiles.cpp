/*
 * Reads, writes and hashes small test files, and builds a PNG by hand from its signature and the
 * IHDR, IDAT and IEND chunks. Memory holds one row of pixels and the compressed result, not the
 * whole picture.
 */
#include "testfiles.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QFile>

#include <zlib.h>

namespace TestFiles {

QString md5Of(const QByteArray &data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex());
}

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}

namespace {

QByteArray pngChunk(const char *type, const QByteArray &data)
{
    QByteArray chunk;
    QDataStream stream(&chunk, QIODevice::WriteOnly);
    // The length counts the data alone, while the checksum covers type and data; QDataStream
    // writes both big-endian by default, as PNG requires.
    stream << quint32(data.size());
    const QByteArray body = QByteArray(type, 4) + data;
    stream.writeRawData(body.constData(), body.size());
    stream << quint32(crc32(0, reinterpret_cast<const Bytef *>(body.constData()), uInt(body.size())));
    return chunk;
}

}

bool TestFiles::writeBlackPng(const QString &path, quint32 width, quint32 height)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray header;
    QDataStream stream(&header, QIODevice::WriteOnly);
    // After the size come 8 bits per sample, colour type 2 (RGB), the standard compression and
    // filter methods, and no interlacing.
    stream << width << height << quint8(8) << quint8(2) << quint8(0) << quint8(0) << quint8(0);
    file.write("\x89PNG\r\n\x1a\n", 8);
    file.write(pngChunk("IHDR", header));

    // Each row: filter byte 0, then three zero bytes per pixel; deflated a
    // row at a time, so the picture never exists whole.
    z_stream zip{};
    if (deflateInit(&zip, 9) != Z_OK)
        return false;
    const QByteArray row(int(1 + 3 * width), '\0');
    QByteArray out(1 << 16, '\0');
    QByteArray idat;
    // One turn more than there are rows: for height 2, turns 0 and 1 feed rows, and turn 2 feeds
    // nothing and finishes the stream.
    for (quint32 y = 0; y <= height; ++y) {
        const bool last = y == height;
        zip.next_in = last ? nullptr : reinterpret_cast<Bytef *>(const_cast<char *>(row.constData()));
        zip.avail_in = last ? 0 : uInt(row.size());
        // A full output buffer may mean more is waiting, so deflate runs again until it leaves
        // room.
        do {
            zip.next_out = reinterpret_cast<Bytef *>(out.data());
            zip.avail_out = uInt(out.size());
            deflate(&zip, last ? Z_FINISH : Z_NO_FLUSH);
            idat.append(out.constData(), out.size() - int(zip.avail_out));
        } while (zip.avail_out == 0);
    }
    deflateEnd(&zip);
    file.write(pngChunk("IDAT", idat));
    file.write(pngChunk("IEND", QByteArray()));
    // Writes are buffered, so a failure may surface only here.
    return file.flush();
}
