// Zip extraction: the input is written as an archive and extracted into a
// fresh folder inside a sandbox; nothing may appear in the sandbox outside
// that folder, every name given back must be a file inside it, and a failed
// extraction leaves no temporary file behind; under a limit the files hold no
// more bytes than it. The sandbox and the archive's place are made once per
// process; each input starts from an empty sandbox (its two folders go).
#include "fuzzsupport.h"

#include "transport/bridges/kyexunzip.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString base = kyexfuzz::processFolder() + QStringLiteral("/unzip");
    static const QString sandbox = base + QStringLiteral("/sandbox");
    static const QString target = sandbox + QStringLiteral("/target");
    static const QString limited = sandbox + QStringLiteral("/limited");
    // What the last input extracted goes; anything else it left would have
    // failed its own checks.
    QDir(target).removeRecursively();
    QDir(limited).removeRecursively();
    kyexfuzz::check(QDir().mkpath(target), "the target folder can be made");
    const QString zipPath = base + QStringLiteral("/in.zip");
    {
        QFile zip(zipPath);
        kyexfuzz::check(zip.open(QIODevice::WriteOnly), "the archive can be written");
        zip.write(kyexfuzz::bytes(data, size));
    }

    QStringList names;
    unzipAll(zipPath, target, names);

    const QStringList top = QDir(base).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    kyexfuzz::check(top == QStringList({QStringLiteral("in.zip"), QStringLiteral("sandbox")}),
                    "nothing is written beside the sandbox");
    const QStringList inSandbox = QDir(sandbox).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    kyexfuzz::check(inSandbox == QStringList(QStringLiteral("target")), "nothing is written beside the target folder");

    const QString rootPrefix = QDir(target).canonicalPath() + QLatin1Char('/');
    QStringList namedPaths;
    for (const QString &name : names) {
        // Names are the archive's own ("a/../b" included): cleaned, they lead to the file.
        namedPaths << QDir::cleanPath(QDir(target).absoluteFilePath(name));
        const QFileInfo file(namedPaths.last());
        kyexfuzz::check(file.isFile() && !file.isSymLink(), "a given name is an extracted file");
        kyexfuzz::check(file.canonicalFilePath().startsWith(rootPrefix), "a given name lies inside the target");
    }
    QDirIterator it(target, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        kyexfuzz::check(!entry.isSymLink(), "no link is made");
        // Every file is one that was reported: a failed entry (and QSaveFile's
        // temporary file beside it) leaves nothing behind.
        if (entry.isFile())
            kyexfuzz::check(namedPaths.contains(QDir::cleanPath(entry.filePath())), "only reported files exist");
    }
    // Under a limit the extracted files hold no more than it together.
    const qint64 limit = qint64(size % 4096);
    QStringList limitedNames;
    unzipAll(zipPath, limited, limitedNames, limit);
    QStringList limitedPaths;
    for (const QString &name : limitedNames)
        limitedPaths << QDir::cleanPath(QDir(limited).absoluteFilePath(name));
    limitedPaths.removeDuplicates();
    qint64 held = 0;
    for (const QString &path : limitedPaths)
        held += QFileInfo(path).size();
    kyexfuzz::check(held <= limit, "the files under a limit hold no more than it");
    return 0;
}
