#include "transport/shared/kyexidentifiers.h"

#include "transport/files/kyexopenedfile.h"

#include "mra/kcomptr.h"
#include "mra/mradocument.h"
#include "mra/mrauserdir.h"
#include "mralite/kxapplication.h"
#include "transport/shared/kyexbaselog.h"
#include "vrx/kdirs.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QUuid>

QString hostUserFolder()
{
    char16_t buffer[260] = {};
    if (FAILED(_mra_GetUserDirInfo(1, 0, buffer, 260)))
        buffer[0] = 0;
    QString folder = QString::fromUtf16(buffer);
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return folder;
}

namespace {

// The user folder + subPath, created when missing. The folder "yexai" gets the
// hidden attribute where the file system has one; on this platform there is
// none to set. Without a user folder there is no such folder: empty, and
// nothing is created (the path would otherwise land at the root of the file
// system, a place any user may create).
QString userSubFolder(const QString &subPath)
{
    const QString user = hostUserFolder();
    if (user.isEmpty()) {
        logError(QStringLiteral("userSubFolder"),
                 QStringLiteral("the host gave no user folder: the run has no folder of its own and writes nothing"));
        return QString();
    }
    const QString path = user + subPath;
    if (!QDir(path).exists())
        QDir().mkpath(path);
    return path;
}

void moduleAnchor() {}
} // namespace

QString newUuidString()
{
    return QUuid::createUuid().toString(QUuid::Id128);
}

QString newUuidKey()
{
    // The 32 hex digits alone (no braces, no dashes), in upper case.
    return QUuid::createUuid().toString(QUuid::Id128).toUpper();
}

QString newBubbleKey()
{
    return QStringLiteral("createbubblekey_%1").arg(newUuidKey());
}

QString newIntentionKey()
{
    return QStringLiteral("intention_%1").arg(newUuidKey());
}

QString generatePptTempDir()
{
    return userSubFolder(QStringLiteral("/yexai/generateppt/"));
}

QString figmaResourceDir()
{
    return userSubFolder(QStringLiteral("/yexai/figma_res"));
}

QString &pluginResourceDir()
{
    static QString folder;
    if (folder.isEmpty())
        folder = vrx::dirs::resources(QStringLiteral("kyexnavimo"), reinterpret_cast<const void *>(&moduleAnchor));
    return folder;
}

QString documentFullPath(IKDocument *document)
{
    if (!document)
        return QString();
    BSTR folder;
    if (FAILED(document->getFolder(&folder)) || folder.isEmpty())
        return QString();
    BSTR name;
    if (FAILED(document->getFileName(&name)))
        name.clear();
    if (!folder.endsWith(QDir::separator()))
        folder += QDir::separator();
    return folder + name;
}

QString activeDocumentFullPath()
{
    KxApplication *app = KxApplication::instance();
    IKApplication *core = app ? app->coreApplication() : nullptr;
    if (!core)
        return QString();
    KComPtr<IKDocument> document;
    if (FAILED(core->getActiveDocument(document.put())) || !document)
        return QString();
    return documentFullPath(document.get());
}

QString activeDocumentPathMd5()
{
    return QString::fromLatin1(
        QCryptographicHash::hash(activeDocumentFullPath().toUtf8(), QCryptographicHash::Md5).toHex());
}

QString documentHashKey(IKDocument *document)
{
    if (!document)
        return QString();
    BSTR identifier;
    if (FAILED(document->getIntegrityCheckValue(&identifier)))
        identifier.clear();
    const QString text = QStringLiteral("%1_%2").arg(identifier, documentFullPath(document));
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toBase64());
}

QString fileBaseName(const QString &path)
{
    int dot = -1;
    for (int i = path.size() - 1; i >= 0; --i) {
        const QChar ch = path.at(i);
        if (ch == QLatin1Char('/'))
            return dot < 0 ? path.mid(i + 1) : path.mid(i + 1, dot - i - 1);
        if (ch == QLatin1Char('.') && dot < 0)
            dot = i;
    }
    int start = 0;
    if (path.size() >= 2 && path.at(1) == QLatin1Char(':'))
        start = 2;
    if (dot < start)
        return path.mid(start);
    return path.mid(start, dot - start);
}

int fileTypeOfSuffix(const QString &suffix)
{
    static const QHash<QString, int> types = {
        {QStringLiteral("doc"), 2},  {QStringLiteral("docx"), 2}, {QStringLiteral("dotx"), 2},
        {QStringLiteral("zep"), 2},  {QStringLiteral("zet"), 2},  {QStringLiteral("pdf"), 1},
        {QStringLiteral("otl"), 3},  {QStringLiteral("motl"), 3}, {QStringLiteral("pos"), 4},
        {QStringLiteral("pof"), 4},  {QStringLiteral("xmind"), 4}, {QStringLiteral("mmap"), 4},
    };
    return types.value(suffix.toLower(), 0);
}

QString documentFormatOfContent(const QByteArray &head)
{
    if (head.startsWith("{\\rtf"))
        return QStringLiteral("rtf");
    if (head.startsWith("%PDF-"))
        return QStringLiteral("pdf");
    return {};
}

QString documentSuffix(const QString &path)
{
    // Through the one way files are opened here: a regular file only, so a
    // pipe or a device put at the path is never waited on or read.
    KYexOpenedFile file;
    const QString shown = file.open(path) ? documentFormatOfContent(file.readAll(8)) : QString();
    return shown.isEmpty() ? QFileInfo(path).suffix() : shown;
}
