#pragma once

#include <QByteArray>
#include <QString>

// Small file helpers of the tests.
namespace TestFiles {
// The MD5 digest in lower-case hexadecimal, as the service gives it.
QString md5Of(const QByteArray &data);
bool writeFile(const QString &path, const QByteArray &data);
// Empty when the file cannot be read.
QByteArray readFile(const QString &path);
// A valid PNG of black 8-bit RGB pixels: small on disk whatever the size it
// declares, so large declared sizes make decompression bombs.
bool writeBlackPng(const QString &path, quint32 width, quint32 height);
}
