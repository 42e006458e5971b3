/*
 * Serves one https emulator to the tests and makes repeatable file contents for them. The emulator
 * is built on first use; resetEmulator must run before a test adds its routes, because it drops
 * those present.
 */
#include "filetestsupport.h"

#include "kyextestutil.h"

#include "mralite/kdomainmgrcontrol.h"

#include <QCryptographicHash>
#include <QFile>

namespace filetest {
kyextest::ServiceEmulator &emulator()
{
    // TLS on loopback: slide files are fetched over https only.
    static kyextest::ServiceEmulator emu(kyextest::ServiceEmulator::Https);
    // A static initialiser runs once, so later calls don't add the certificate again.
    static const bool trusted = (emu.trustCertificateInProcess(), true);
    Q_UNUSED(trusted)
    return emu;
}

void resetEmulator()
{
    kyextest::ServiceEmulator &emu = emulator();
    emu.clearRoutes();
    emu.clearRequests();
    for (const char *key : {"aiapichatserver", "navimoapib", "ai", "root"})
        kdomainmgr::control::setDomainUrl(QLatin1String(key), emu.baseUrl().toString());
}

QByteArray patternBytes(qint64 size, int seed)
{
    QByteArray out(int(size), Qt::Uninitialized);
    quint32 x = quint32(seed) * 2654435761u + 1;
    for (int i = 0; i < out.size(); ++i) {
        // Unsigned arithmetic wraps modulo 2^32, so equal size and seed give equal bytes. The top
        // byte of each step becomes the output.
        x = x * 1664525u + 1013904223u;
        out[i] = char(x >> 24);
    }
    return out;
}

QString writeFile(const QString &name, qint64 size, int seed)
{
    const QString path = kyextest::tempFolder() + QLatin1Char('/') + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(patternBytes(size, seed));
    return path;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString md5Hex(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}
} // namespace filetest
