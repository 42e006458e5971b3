#include "kyextestzip.h"

#include "kyextestutil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QtEndian>

namespace kyextest {

namespace {
QByteArray readAndRemove(const QString &path)
{
    QFile f(path);
    const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    f.remove();
    return bytes;
}

QString scratchZip()
{
    return tempFolder() + QStringLiteral("/written-by-tool.zip");
}
} // namespace

QByteArray damagedZip(QByteArray zip, ZipDamage damage)
{
    const int central = zip.indexOf("PK\x01\x02");
    if (central < 0 || central + 46 > zip.size()) {
        ADD_FAILURE() << "no central directory entry";
        return zip;
    }
    auto u16 = [&](int at) { return qFromLittleEndian<quint16>(zip.constData() + at); };
    auto u32 = [&](int at) { return qFromLittleEndian<quint32>(zip.constData() + at); };
    const int local = int(u32(central + 42));
    const int data = local + 30 + u16(local + 26) + u16(local + 28);
    const int crcFields[] = {local + 14, central + 16};
    const int sizeFields[] = {local + 22, central + 24};
    switch (damage) {
    case ZipDamage::None:
        break;
    case ZipDamage::FlippedData: {
        const int at = data + int(u32(central + 20)) / 2;
        zip[at] = char(zip[at] ^ 0x55);
        break;
    }
    case ZipDamage::OverClaimedWrongCrc:
    case ZipDamage::OverClaimedRightCrc:
        for (int at : sizeFields) {
            const quint32 size = u32(at);
            if (size != 0 && size != 0xffffffffu)  // 0: the size is in a data descriptor
                qToLittleEndian<quint32>(size + 100, zip.data() + at);
        }
        if (damage == ZipDamage::OverClaimedRightCrc)
            break;
        Q_FALLTHROUGH();
    case ZipDamage::WrongCrc:
        for (int at : crcFields)
            zip[at] = char(zip[at] ^ 0x01);
        break;
    }
    return zip;
}

QByteArray infoZip(const QString &folder, const QStringList &options, const QStringList &files)
{
    const QString path = scratchZip();
    QFile::remove(path);
    runProgram(QStringLiteral("zip"), QStringList{QStringLiteral("-q")} + options + QStringList{path} + files, folder);
    return readAndRemove(path);
}

QByteArray pythonZip64(const QString &folder, const QString &compression, const QStringList &files)
{
    const QString script = QStringLiteral("import sys, zipfile\n"
                                          "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.%1) as z:\n"
                                          "    for name in sys.argv[2:]:\n"
                                          "        with z.open(name, 'w', force_zip64=True) as f:\n"
                                          "            f.write(open(name, 'rb').read())\n")
                               .arg(compression);
    const QString path = scratchZip();
    runProgram(QStringLiteral("python3"), QStringList{QStringLiteral("-c"), script, path} + files, folder);
    return readAndRemove(path);
}

QByteArray pythonZipEntries(const QList<QPair<QString, QByteArray>> &entries)
{
    const QString script = QStringLiteral("import sys, zipfile\n"
                                          "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
                                          "    args = sys.argv[2:]\n"
                                          "    for i in range(0, len(args), 2):\n"
                                          "        z.writestr(args[i], bytes.fromhex(args[i + 1]))\n");
    const QString path = scratchZip();
    QStringList arguments{QStringLiteral("-c"), script, path};
    for (const auto &entry : entries)
        arguments << entry.first << QString::fromLatin1(entry.second.toHex());
    runProgram(QStringLiteral("python3"), arguments, QDir::tempPath());
    return readAndRemove(path);
}

QByteArray incompressibleBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator rng(5);
    for (char &c : bytes)
        c = char(rng.bounded(256));
    return bytes;
}

int unzipTestStatus(const QByteArray &zip)
{
    const QString path = scratchZip();
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(zip) != zip.size()) {
        ADD_FAILURE() << "cannot write " << path.toStdString();
        return -1;
    }
    f.close();
    int status = -1;
    runProgram(QStringLiteral("unzip"), {QStringLiteral("-tq"), path}, QString(), QByteArray(), &status);
    f.remove();
    return status;
}

} // namespace kyextest
