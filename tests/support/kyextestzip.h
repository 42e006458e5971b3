#pragma once
// Zip archives written by real writers (Info-ZIP zip, Python's zipfile) for
// the tests of zip readers, damaged copies of them, and what unzip -t says.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace kyextest {
// A change to the first entry of an archive: its data (a byte in the middle
// flipped), its CRC (in the local and the central header), or its recorded
// size (100 bytes more where a 32-bit size is recorded), with or without a
// CRC that no longer fits.
enum class ZipDamage { None, FlippedData, WrongCrc, OverClaimedWrongCrc, OverClaimedRightCrc };
QByteArray damagedZip(QByteArray zip, ZipDamage damage);

// The archive Info-ZIP zip writes of files (names relative to folder) with options.
QByteArray infoZip(const QString &folder, const QStringList &options, const QStringList &files);
// The archive Python's zipfile writes of files with compression ("ZIP_DEFLATED",
// "ZIP_STORED"), every entry with Zip64 extra fields.
QByteArray pythonZip64(const QString &folder, const QString &compression, const QStringList &files);
// The archive Python's zipfile writes of the entries (names as given, also
// ones that leave the folder; contents as given), deflated.
QByteArray pythonZipEntries(const QList<QPair<QString, QByteArray>> &entries);
// Bytes that do not compress (zip stores them, as it stores pictures).
QByteArray incompressibleBytes(int size);
// The exit status of unzip -t on the archive's bytes (0: no errors).
int unzipTestStatus(const QByteArray &zip);
} // namespace kyextest
