// Documents, outlines and themes handed over on the command line by another
// program of the suite: the transfer files of the shared temporary folder.
#include "conversion/kmultiformat2pptcontroller.h"

#include "generation/ikgenerationrun.h"
#include "support/system/kyexcryptowrappers.h"
#include "support/system/kyexfileattributes.h"
#include "transport/shared/kyexidentifiers.h"
#include "transport/bridges/downloadhelper.h"
#include "transport/files/kyexopenedfile.h"
#include "transport/shared/kyexbaselog.h"
#include "usage/kyexgeneratepptinfocollect.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QMap>

#include <unistd.h>

namespace {
// Gives the member's text only when it is a JSON string. A missing member, a null, a bool or a
// number such as 1024 all come back as a null QString, so callers can't tell them apart.
QString textMember(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}
} // namespace

// Works in two ways. A non-empty "intentionCode" picks the kind of start by itself; otherwise the
// suffix of the path picks it. An "intentionCode" key that is present but empty still takes the
// path from "filePath", then goes on to the suffix branch.
void KMultiFormat2PptController::cmdTransform(const QVariantMap &params)
{
    m_cmdTransformParams = params;
    const bool hasIntention = params.contains(QStringLiteral("intentionCode"));
    const QString intention = params.value(QStringLiteral("intentionCode")).toString();
    QString path;
    // The path key depends on whether "intentionCode" is there at all: "filePath" goes with it,
    // "outlinePath" without it. A mixed pair, such as "intentionCode" with "outlinePath", leaves
    // the path empty.
    if (hasIntention && params.contains(QStringLiteral("filePath")))
        path = params.value(QStringLiteral("filePath")).toString();
    else if (!hasIntention && params.contains(QStringLiteral("outlinePath")))
        path = params.value(QStringLiteral("outlinePath")).toString();

    if (!intention.isEmpty()) {
        // An intention without a path is no command start: m_isCmd and m_cmdEnabled both become
        // false. They must be set before the calls below, because cmdGenerateFromTextFile checks
        // m_cmdEnabled and then opens the box without reading a file.
        const bool cmd = !path.isEmpty();
        m_isCmd = cmd;
        m_params.insert(QStringLiteral("isCmd"), cmd);
        m_cmdEnabled = cmd;
        if (intention == QLatin1String("zep_yex_generate_theme")) {
            cmdGenerateFromThemeText(path);
        } else if (intention == QLatin1String("zep_yex_generate_outline")) {
            cmdGenerateFromOutlineText(path);
        } else if (intention == QLatin1String("zep_yex_generate_doc") && !path.isEmpty() && m_generatePptController) {
            emit boxNeeded();
            m_params.insert(QStringLiteral("filePath"), path);
        }
        // Leaves for an unknown intention too, so the suffix of a path never overrides a given
        // intention.
        return;
    }

    // Keys are lower case because the suffix is lowered before the lookup: "Plan.PDF" gives "pdf"
    // and type 1. The numbers are those of setFileType; an outline (3) has no suffix here.
    static const QMap<QString, int> fileTypes{{QStringLiteral("pdf"), 1},
                                              {QStringLiteral("doc"), 2},
                                              {QStringLiteral("paper"), 2},
                                              {QStringLiteral("pos"), 4}};
    const QString suffix = QFileInfo(path).suffix().toLower();
    // An empty path has an empty suffix and ends here too, before the file type or the command
    // flags change; only m_cmdTransformParams has been replaced by then.
    if (!fileTypes.contains(suffix))
        return;
    m_fileType = fileTypes.value(suffix);
    logInfo(QStringLiteral("KMultiFormat2PptController::cmdTransform"), path);
    m_isCmd = true;
    m_params.insert(QStringLiteral("isCmd"), true);
    switch (m_fileType) {
    case 1:
        cmdGenerateFromPdf(path);
        break;
    case 2:
        cmdGenerateFromDocFile(path);
        break;
    // Reached only for type 4, as the map above yields nothing but 1, 2 and 4. For types 2 and 4
    // the value goes on to readCmdTransferFile, which takes a bare file name of the transfer
    // folder.
    default:
        cmdGenerateFromMindMapFile(path);
        break;
    }
}

QString KMultiFormat2PptController::cmdTransferFolder()
{
    // The closing separator is part of the result, as in "/tmp/zepaigc/", so callers append a file
    // name directly. Passing all four values in one arg call keeps a "%1" inside the temporary
    // path from being replaced in turn.
    return QStringLiteral("%1%2%3%4").arg(QDir::tempPath(), QDir::separator(), QStringLiteral("zepaigc"), QDir::separator());
}

bool KMultiFormat2PptController::readCmdTransferFile(const QString &name, bool decrypt, QString &outline,
                                                     QJsonObject &extra) const
{
    // The name is handed over by another program: a plain file name of the
    // transfer folder, and no link out of it.
    const QString base = DownloadHelper::safeFileName(name);
    // A name that cleaning would alter is refused, not used in its altered form, so the file read
    // is exactly the one named.
    if (base.isEmpty() || base != name)
        return false;
    // The folder is shared by every local user: only a real folder of the
    // user's own is read from.
    if (!isOwnFolder(cmdTransferFolder()))
        return false;
    // Opened once and judged by the open file: a regular file of the user's
    // own reached without a link, whatever is put at the name afterwards.
    const QString path = cmdTransferFolder() + base;
    KYexOpenedFile file;
    // The temporary folder may itself be reached through a link, so the expected path is built
    // from the canonical folder. With "/tmp" linked to "/private/tmp", the opened file must
    // resolve to "/private/tmp/zepaigc/" plus the name. The canonical path is empty when the
    // folder doesn't exist.
    const QString folder = QFileInfo(cmdTransferFolder()).canonicalFilePath();
    if (!file.open(path) || folder.isEmpty() || file.resolvedPath() != QDir(folder).filePath(base)
        || file.ownerId() != qint64(getuid()))
        return false;
    // The whole content is in memory before the file is closed and perhaps removed; everything
    // after this works on these bytes alone.
    QByteArray content = file.readAll();
    file.close();
    if (decrypt)
        content = aesCbcCryptText(content, false);
    // A read outline object is not left behind in the shared folder.
    if (QJsonDocument::fromJson(content).isObject())
        QFile::remove(path);
    // A JSON object is gone from the folder by now, even one that this call refuses, so the same
    // name can't be read a second time.
    return readCmdTransferContent(content, outline, extra);
}

bool KMultiFormat2PptController::readCmdTransferContent(const QByteArray &content, QString &outline, QJsonObject &extra)
{
    QJsonParseError error{};
    const QJsonDocument json = QJsonDocument::fromJson(content, &error);
    // Content that doesn't parse is taken as plain outline text and leaves extra as the caller
    // passed it. Empty content counts as such text: the outline is empty and the result true.
    if (error.error != QJsonParseError::NoError) {
        outline = QString::fromUtf8(content);
        return true;
    }
    const QJsonObject object = json.object();
    // One of the two objects is enough. {"extra":{}} passes, while a top-level array or
    // {"outline":"text"} is refused.
    if (!json.isObject() || (!object.value(QStringLiteral("extra")).isObject() && !object.value(QStringLiteral("outline")).isObject()))
        return false;
    extra = object.value(QStringLiteral("extra")).toObject();
    // Both members must match before the position is renamed. Doing it here means the usage
    // collector, the request parameter and openParamRead all get the renamed value.
    if (textMember(extra, "product_name") == QLatin1String("zep-zep-pc")
        && textMember(extra, "open_position") == QLatin1String("toolbar"))
        extra.insert(QStringLiteral("open_position"), QStringLiteral("zep_toolbar"));
    // The outline object is handed on as compact JSON text. When only "extra" was given the text
    // is "{}", not an empty string.
    outline = QString::fromUtf8(
        QJsonDocument(object.value(QStringLiteral("outline")).toObject()).toJson(QJsonDocument::Compact));
    return true;
}

// Spreads the extra data over the usage collector, the request parameters and m_params. An empty
// extra, as a plain-text file gives, is processed as well and sets empty values.
void KMultiFormat2PptController::applyCmdTransferExtra(const QJsonObject &extra)
{
    if (!m_generatePptController)
        return;
    KYexGeneratePptInfoCollect *collect = m_infoCollect;
    const QString position = textMember(extra, "open_position");
    collect->setOpenPosition(position);
    setRequestParam(QStringLiteral("open_position"), position);
    emit openParamRead(QStringLiteral("open_position"), position);
    // Only ever switches retry on; any other source leaves the flag as it was.
    if (textMember(extra, "request_source") == QLatin1String("fail_retry"))
        collect->retry = true;
    collect->setUploadFileId(textMember(extra, "upload_file_id"));
    collect->setUploadFileSuffix(textMember(extra, "upload_file_suffix"));
    collect->setTrackId(textMember(extra, "track_id"));
    // Keeps the JSON types, unlike textMember: a numeric "file_size" reaches the click and create
    // reports, but is empty in the two maps built from base.
    const QVariantMap extraMap = extra.toVariantMap();
    collect->reportClickRequest(extraMap);
    collect->reportCreateRequest(QString(), extraMap);
    QVariantMap base;
    for (const char *key : {"session_id", "request_id", "request_source", "file_size", "intention_code"})
        base.insert(QLatin1String(key), textMember(extra, key));
    // finish and result are separate copies of base, so the members added to one don't show up in
    // the other's report.
    QVariantMap finish = base;
    finish.insert(QStringLiteral("ai_theme"), QStringLiteral("generate_ppt"));
    finish.insert(QStringLiteral("scene"), QStringLiteral("finish"));
    collect->reportMap(AiFinishRequest, finish);
    QVariantMap result = base;
    for (const char *key : {"duration", "result", "generate_type"})
        result.insert(QLatin1String(key), textMember(extra, key));
    collect->reportMap(AiRequestResult, result);
    m_params.insert(QStringLiteral("file_num"), QStringLiteral("1"));
    m_params.insert(QStringLiteral("upload_file_suffix"), textMember(extra, "upload_file_suffix"));
    m_params.insert(QStringLiteral("generate_type"), textMember(extra, "generate_type"));
    // The two are replaced together or not at all; if either is missing, the request parameters
    // for both stay as they were.
    if (extra.contains(QStringLiteral("intention_code")) && extra.contains(QStringLiteral("product_name"))) {
        setRequestParam(QStringLiteral("intention_code"), textMember(extra, "intention_code"));
        setRequestParam(QStringLiteral("product_name"), textMember(extra, "product_name"));
    }
}

void KMultiFormat2PptController::cmdGenerateFromDocFile(const QString &name)
{
    IKGenerationRun *generation = m_generatePptController;
    if (name.isEmpty() || !generation)
        return;
    QString outline;
    QJsonObject extra;
    // Document transfer files are encrypted, hence true here; those of a mind map are read as they
    // are.
    readCmdTransferFile(name, true, outline, extra);
    applyCmdTransferExtra(extra);
    m_params.insert(QStringLiteral("documentType"), QStringLiteral("doc"));
    m_params.insert(QStringLiteral("outlines"), outline);
    // Taken only after applyCmdTransferExtra, which may have just set these two request
    // parameters; an earlier copy would miss the change.
    const QVariantMap requestParams = generation->context().requestParams;
    m_params.insert(QStringLiteral("intention_code"), requestParams.value(QStringLiteral("intention_code")));
    m_params.insert(QStringLiteral("product_name"), requestParams.value(QStringLiteral("product_name")));
    // Emitted once m_params is filled, so a directly connected slot already finds the outline and
    // the codes there.
    emit boxNeeded();
    // Turns the outline text back into an object for the receiver. Plain text is no JSON and gives
    // an empty object, while m_params still holds the text itself.
    emit paperOutlineRead(QJsonDocument::fromJson(outline.toUtf8()).object(), extra.toVariantMap());
}

void KMultiFormat2PptController::cmdGenerateFromMindMapFile(const QString &name)
{
    IKGenerationRun *generation = m_generatePptController;
    if (name.isEmpty() || !generation)
        return;
    m_params.insert(QStringLiteral("documentType"), QStringLiteral("pos"));
    QString outline;
    QJsonObject extra;
    readCmdTransferFile(name, false, outline, extra);
    applyCmdTransferExtra(extra);
    m_params.insert(QStringLiteral("outlines"), outline);
    const QVariantMap requestParams = generation->context().requestParams;
    m_params.insert(QStringLiteral("intention_code"), requestParams.value(QStringLiteral("intention_code")));
    m_params.insert(QStringLiteral("product_name"), requestParams.value(QStringLiteral("product_name")));
    // The mind map's outline travels only as text in m_params; no paperOutlineRead follows, unlike
    // for a document.
    emit boxNeeded();
}

void KMultiFormat2PptController::cmdGenerateFromPdf(const QString &path)
{
    if (path.isEmpty() || !m_generatePptController)
        return;
    // Comes before the path is stored, so a slot connected directly to this signal doesn't see
    // "filePath" from this call yet.
    emit boxNeeded();
    m_params.insert(QStringLiteral("documentType"), QStringLiteral("pdf"));
    m_params.insert(QStringLiteral("filePath"), path);
}

void KMultiFormat2PptController::cmdGenerateFromOutlineText(const QString &path)
{
    cmdGenerateFromTextFile(path, QStringLiteral("outline"), QStringLiteral("zep_yex_generate_outline"));
}

void KMultiFormat2PptController::cmdGenerateFromThemeText(const QString &path)
{
    cmdGenerateFromTextFile(path, QStringLiteral("theme"), QStringLiteral("zep_yex_generate_theme"));
}

void KMultiFormat2PptController::cmdGenerateFromTextFile(const QString &path, const QString &key, const QString &intention)
{
    if (!m_generatePptController)
        return;
    emit boxNeeded();
    // False after a command that named an intention but no path: the box is open, and neither the
    // text nor the intention is stored.
    if (!m_cmdEnabled)
        return;
    QString text;
    readTextFile(path, text);
    // Stored whatever readTextFile returns, so key is present in m_params even when no text could
    // be read.
    m_params.insert(key, text);
    m_params.insert(QStringLiteral("intention_code"), intention);
}
