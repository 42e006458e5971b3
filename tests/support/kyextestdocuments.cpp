#include "kyextestdocuments.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

namespace kyextest {

bool hasWordProcessor()
{
    return !QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty();
}

QString wordProcessorDocuments(const QStringList &sources, const QString &format, QString *whyNot)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) {
        *whyNot = QStringLiteral("LibreOffice's soffice is not installed (Debian: libreoffice-writer-nogui, see scripts/setup)");
        return {};
    }
    // The folder is named after the program, the format and the sources' content.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(QCoreApplication::applicationFilePath().toUtf8());
    hash.addData(format.toUtf8());
    for (const QString &source : sources) {
        QFile file(source);
        if (!file.open(QIODevice::ReadOnly)) {
            *whyNot = QStringLiteral("cannot read %1").arg(source);
            return {};
        }
        hash.addData(source.toUtf8());
        hash.addData(file.readAll());
    }
    const QString key = QString::fromLatin1(hash.result().toHex().left(16));
    const QString folder = QDir::tempPath() + QStringLiteral("/kyex-wordprocessor-") + key;
    QLockFile lock(folder + QStringLiteral(".lock"));
    lock.setStaleLockTime(300000);
    if (!lock.lock()) {
        *whyNot = QStringLiteral("cannot lock %1").arg(folder);
        return {};
    }
    if (QFileInfo(folder).isDir())
        return folder;
    // soffice writes into a staging folder with a profile of its own, so that
    // a conversion that fails half way leaves nothing that looks finished.
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/kyex-soffice-XXXXXX"));
    const QString staging = work.filePath(QStringLiteral("out"));
    QStringList arguments{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(work.filePath(QStringLiteral("profile"))).toString(),
                          QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"), format,
                          QStringLiteral("--outdir"), staging};
    arguments += sources;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(soffice, arguments);
    if (!process.waitForFinished(100000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        process.kill();
        process.waitForFinished(5000);
        *whyNot = QStringLiteral("soffice failed: %1").arg(QString::fromLocal8Bit(process.readAll()));
        return {};
    }
    for (const QString &source : sources) {
        const QString written = staging + QLatin1Char('/') + QFileInfo(source).completeBaseName() + QLatin1Char('.') + format;
        if (!QFileInfo(written).isFile()) {
            *whyNot = QStringLiteral("soffice wrote no %1: %2").arg(written, QString::fromLocal8Bit(process.readAll()));
            return {};
        }
    }
    if (!QDir().rename(staging, folder)) {
        *whyNot = QStringLiteral("cannot move the documents to %1").arg(folder);
        return {};
    }
    return folder;
}

// Runs a document writer that writes one file, and tells why when it wrote none.
static QString runWriter(const QString &program, const QStringList &arguments, const QString &written, const QString &failure,
                  QString *whyNot)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0
        || !QFileInfo(written).isFile()) {
        process.kill();
        process.waitForFinished(5000);
        *whyNot = failure + QString::fromLocal8Bit(process.readAll());
        return {};
    }
    return written;
}

bool hasPandoc()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pandoc")).isEmpty();
}

QString pandocDocument(const QString &markdown, const QString &folder, const QString &name, const QString &format,
                       QString *whyNot)
{
    const QString pandoc = QStandardPaths::findExecutable(QStringLiteral("pandoc"));
    if (pandoc.isEmpty()) {
        *whyNot = QStringLiteral("pandoc is not installed (Debian: pandoc, see scripts/setup)");
        return {};
    }
    const QString source = folder + QLatin1Char('/') + name + QStringLiteral(".md");
    const QString written = folder + QLatin1Char('/') + name + QLatin1Char('.') + format;
    QFile file(source);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *whyNot = QStringLiteral("cannot write %1").arg(source);
        return {};
    }
    file.write(markdown.toUtf8());
    file.close();
    return runWriter(pandoc,
                     {QStringLiteral("--from=markdown"), QStringLiteral("--to=") + format,
                      QStringLiteral("--output=") + written, source},
                     written, QStringLiteral("pandoc failed: "), whyNot);
}

bool hasPythonDocx()
{
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import docx")});
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QString pythonDocxDocument(const QString &script, const QString &folder, const QString &name, QString *whyNot)
{
    const QString written = folder + QLatin1Char('/') + name + QStringLiteral(".docx");
    const QString program = QStringLiteral("import sys, docx\nd = docx.Document()\n") + script
                            + QStringLiteral("\nd.save(sys.argv[1])\n");
    return runWriter(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), program, written}, written,
                     QStringLiteral("python-docx failed (Debian: python3-docx): "), whyNot);
}
} // namespace kyextest
