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
#include <QTextCodec>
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

namespace {
// An OpenDocument package shows its kind at its start: its first entry is
// "mimetype", stored (not compressed), and holds the media type.
bool isOpenDocumentText(const QByteArray &head)
{
    static const QByteArray type = QByteArrayLiteral("application/vnd.oasis.opendocument.text");
    if (head.size() < 30 || !head.startsWith("PK\x03\x04"))
        return false;
    const auto le16 = [&head](int at) { return quint16(uchar(head.at(at)) | uchar(head.at(at + 1)) << 8); };
    const auto le32 = [&](int at) { return quint32(le16(at)) | quint32(le16(at + 2)) << 16; };
    const int nameSize = le16(26);
    const int content = 30 + nameSize + le16(28);
    return le16(8) == 0 && nameSize == 8 && head.mid(30, 8) == "mimetype" && le32(18) == quint32(type.size())
           && le32(22) == quint32(type.size()) && head.mid(content, type.size()) == type;
}

// Whether the bytes are text: UTF-16 with its byte-order mark, or UTF-8 (a
// character cut at the end of the head does not count), without control
// characters but tabs, line ends and form feeds. The text read, in *text.
bool isText(const QByteArray &head, QString *text)
{
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF")) {
        const bool little = uchar(head.at(0)) == 0xFF;
        text->clear();
        for (int at = 2; at + 1 < head.size(); at += 2) {
            const uchar first = uchar(head.at(at)), second = uchar(head.at(at + 1));
            text->append(QChar(little ? ushort(first | second << 8) : ushort(first << 8 | second)));
        }
    } else {
        QTextCodec::ConverterState state;
        const int start = head.startsWith("\xEF\xBB\xBF") ? 3 : 0;
        *text = QTextCodec::codecForMib(106)->toUnicode(head.constData() + start, head.size() - start, &state);
        if (state.invalidChars > 0)
            return false;
    }
    for (const QChar c : qAsConst(*text)) {
        if (c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r')
            && c != QLatin1Char('\f'))
            return false;
    }
    return !text->isEmpty();
}
} // namespace

QString documentFormatOfContent(const QByteArray &head)
{
    if (head.startsWith("{\\rtf"))
        return QStringLiteral("rtf");
    if (head.startsWith("%PDF-"))
        return QStringLiteral("pdf");
    if (isOpenDocumentText(head))
        return QStringLiteral("odt");
    QString text;
    if (!isText(head, &text))
        return {};
    QString start = text.trimmed();
    // An XML document (a flat OpenDocument, a word processor's XML) is a
    // format of its own, not text to outline: only XHTML counts, as HTML.
    const bool xml = start.startsWith(QLatin1String("<?xml"));
    if (xml)
        start = start.mid(start.indexOf(QLatin1String("?>")) + 2).trimmed();
    start = start.left(14).toLower();
    if (start.startsWith(QLatin1String("<!doctype html")) || start.startsWith(QLatin1String("<html")))
        return QStringLiteral("html");
    return xml ? QString() : QStringLiteral("txt");
}

QString documentSuffix(const QString &path)
{
    // Through the one way files are opened here: a regular file only, so a
    // pipe or a device put at the path is never waited on or read.
    KYexOpenedFile file;
    const QString named = QFileInfo(path).suffix();
    const QString shown = file.open(path) ? documentFormatOfContent(file.readAll(kDocumentHeadSize)) : QString();
    // Text has no mark of its own: it is taken for what it is only under the
    // name of a word-processor document, never text itself; under another
    // name (an outline, a mind map) text may be that format's own.
    const bool text = shown == QLatin1String("txt") || shown == QLatin1String("html");
    return shown.isEmpty() || (text && fileTypeOfSuffix(named) != 2) ? named : shown;
}
