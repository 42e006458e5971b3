/*
 * Turns a document chosen for a presentation into an outline by one of two roads. On the local
 * road the file is copied, a plugin is loaded, a pool task reads the copy's features, and the
 * outline job is started with them; on the service road the client sends a description of the
 * document and the service makes the outline. An intake number ties each queued result of the
 * local road to the document it was started for, so that late ones are dropped. What the outline
 * job tells is passed on to the run as signals, and reports of start, finish and result go to the
 * usage collector.
 */
#include "conversion/kmultiformat2pptcontroller.h"

#include "conversion/kgetdocfeatures.h"
#include "conversion/kyexdoc2pptpiphost.h"
#include "core/records/knavimorequestmsg.h"
#include "generation/ikgenerationrun.h"
#include "generation/krequestpromptpool.h"
#include "support/config/kyexconfiggetters.h"
#include "transport/shared/kyexidentifiers.h"
#include "transport/shared/kyexjsonutils.h"
#include "panels/hostui/kyexnavimoutillite.h"
#include "support/config/kyexremoteconfig.h"
#include "transport/bridges/downloadhelper.h"
#include "transport/files/kyexopenedfile.h"
#include "transport/shared/kyexpageboundary.h"
#include "transport/shared/kyexbaselog.h"
#include "usage/kyexgeneratepptinfocollect.h"

#include "mralite/kpluginloader.h"
#include "mralite/kthreadpool.h"
#include "vrx/khostconfig.h"

#include <cmath>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUuid>

namespace {
const char kDocPlugin[] = "kdoc2ppt";
const char kFullOutlineCode[] = "yex_ppt_generate_full_outline_second_version";

// Asked twice for one local document: when the read task is made and again when its features
// arrive. With "vu" the request carries a lower limit too, and the features are handed on unparsed
// through documentFeaturesRead instead of going to the outline job.
bool isGenerateTextVu()
{
    return vrx::KHostConfig::value(QStringLiteral("YEXAIGenerateText"), QStringLiteral("version")) == QLatin1String("vu");
}

// The default stands in only for an absent or null setting. A setting that is present but cannot
// be read as a number gives 0, because that is what QVariant::toInt returns on failure.
int onlineInt(const char *key, int defaultValue)
{
    const QVariant value = onlineParam(QStringLiteral("pc_yex_ai"), QLatin1String(key));
    return value.isValid() && !value.isNull() ? value.toInt() : defaultValue;
}
} // namespace

namespace {
// Registered by the initialiser of a constant below, so the factory is set while this module's
// statics are initialised and no set-up call is needed elsewhere.
IKMultiFormat2Ppt *makeMultiFormat2Ppt(QObject *parent, KYexAigcGeneratepptClient *client)
{
    return new KMultiFormat2PptController(parent, client);
}

// Generation runs make their document conversion through this factory.
const bool kFactorySet = (IKMultiFormat2Ppt::setFactory(&makeMultiFormat2Ppt), true);
} // namespace

// The initialiser of m_outline reads m_generatePptController, so that member has to be declared
// before m_outline in the class: members are initialised in the order of their declaration, not in
// the order written here.
KMultiFormat2PptController::KMultiFormat2PptController(QObject *parent, KYexAigcGeneratepptClient *client)
    : IKMultiFormat2Ppt(parent), m_generatePptController(IKGenerationRun::of(parent)),
      m_outline(new KDocOutlineJob(m_generatePptController, this)), m_client(client)
{
    if (m_generatePptController) {
        // The run's services live as long as the run: taken once here.
        const KGenerationRunContext context = m_generatePptController->context();
        m_infoCollect = context.infoCollect;
        m_promptPool = context.promptPool;
    }
    connect(m_outline, &KDocOutlineJob::errorDialogRequested, this, &KMultiFormat2PptController::showGenerateErrorDlg);
    connect(m_outline, &KDocOutlineJob::pageMessage, this, &KMultiFormat2PptController::sendPageMessage);
    connect(m_outline, &KDocOutlineJob::paragraphTextRead, this,
            [this](const QString &text) { appendParagraph(m_docText, text); });
    connect(m_outline, &KDocOutlineJob::topicRead, this, &IKMultiFormat2Ppt::topicRead);
    connect(m_outline, &KDocOutlineJob::outlineAssembled, this,
            [this](const std::vector<LevelText> &items) { emit outlineRead(items, true); });
    connect(m_outline, &KDocOutlineJob::runAborted, this, &IKMultiFormat2Ppt::runAborted);
    connect(m_outline, &KDocOutlineJob::runFinished, this, &IKMultiFormat2Ppt::runFinished);
    connect(m_outline, &KDocOutlineJob::sessionRequestFinished, this, &IKMultiFormat2Ppt::sessionRequestFinished);
    connect(m_outline, &KDocOutlineJob::requestParamChanged, this, &IKMultiFormat2Ppt::requestParamChanged);
    // Without a client only the outline job is connected. The local road can still run then, which
    // is why later uses of m_client test it first.
    if (!m_client)
        return;
    connect(m_client, &KYexAigcGeneratepptClient::sigGeneratePptTheme, this,
            &KMultiFormat2PptController::onGeneratePptTheme);
    connect(m_client, &KYexAigcGeneratepptClient::sigGeneratePptStartInfo, this,
            &KMultiFormat2PptController::onGeneratePptStart);
    connect(m_client, &KYexAigcGeneratepptClient::sigGeneratePptResult, this,
            &KMultiFormat2PptController::onGeneratePptResult);
    connect(m_client, &KYexAigcGeneratepptClient::sigRequestFinished, this,
            &KMultiFormat2PptController::onRequestFinish);
    connect(m_client, &KYexAigcGeneratepptClient::sigStreamEnded, this, &KMultiFormat2PptController::onStreamEnded);
    if (m_generatePptController) {
        IKGenerationRun *generation = m_generatePptController;
        // The run's own object is the context of this connection, not the controller. The lambda
        // holds a bare pointer to the run, and Qt drops the connection when the context object is
        // destroyed, so the lambda cannot be called with a dead run.
        connect(m_client, &KYexAigcGeneratepptClient::sigSendSseOutline, generation->object(),
                [generation](const QString &text) { generation->notifyOutlineMap(generation->docId(), text); });
    }
    connect(m_client, &KYexAigcGeneratepptClient::sigSendErrorCode, this,
            &KMultiFormat2PptController::showClientErrorDialog);
    connect(m_client, &KYexAigcGeneratepptClient::sigSendFileContent, this, [this](const QJsonObject &counts) {
        if (m_infoCollect)
            m_infoCollect->reportFileContent(counts);
    });
}

KMultiFormat2PptController::~KMultiFormat2PptController()
{
    dropReadCopy();
    if (m_docFeatures) {
        // A task that has not begun is taken back; a running one is told to stop.
        if (KThreadPool::globalInstance()->deleteTask(m_docFeatures))
            delete m_docFeatures.data();
        else
            emit m_docFeatures->disconnectPipe();
    }
}

bool KMultiFormat2PptController::isAutoGenerate() const
{
    return m_isCmd && m_params.value(QStringLiteral("autoGenerate"), true).toBool();
}

void KMultiFormat2PptController::setDocHandlingMode(const QString &choice)
{
    // Any word other than "keep_original", an empty one included, means rewrite. The mapped word
    // is what the usage reports carry; the request to the service carries the page's own word.
    m_docHandlingMode = choice == QLatin1String("keep_original") ? QStringLiteral("unchanged") : QStringLiteral("rewrite");
}

// A mode is recorded for file types 2 to 4, but type 4 never counts as unchanged here, whatever
// was chosen.
bool KMultiFormat2PptController::isUnchangedMode() const
{
    return (m_fileType == 2 || m_fileType == 3) && m_docHandlingMode == QLatin1String("unchanged");
}

void KMultiFormat2PptController::disconnectDocFeatures()
{
    // Makes every result still on its way stale. A queued signal may arrive after the task was
    // told to stop, so its handler compares the number it captured with this one: a task started
    // at intake 3 is ignored once a newer document has made it 4.
    ++m_intake;
    if (m_docFeatures)
        emit m_docFeatures->disconnectPipe();
    // A stop, or a newer document: the private copy of the document before
    // goes at once (a reader child that still has it open keeps its bytes).
    dropReadCopy();
}

void KMultiFormat2PptController::setRequestParam(const QString &key, const QVariant &value)
{
    emit requestParamChanged(key, value);
}

void KMultiFormat2PptController::setDocPath(const QString &path)
{
    // Because the copy is dropped here, this has to be called before takeReadCopy. In the other
    // order the fresh copy would be deleted, and onPluginLoadSuccessed would end the run with code
    // 9.
    dropReadCopy();
    m_docPath = path;
    m_outline->setDocPath(path);
}

// Leaves m_readCopy empty on each failure and sets it only after the copying has succeeded. The
// rest of the local road relies on this: a non-empty m_readCopy stands for a finished copy.
bool KMultiFormat2PptController::takeReadCopy(const QString &path)
{
    dropReadCopy();
    // Opened once: the reader child gets the bytes of this open file, in a
    // file of the run's own folder, not the path again (which may name
    // another file by the time the child reads it).
    KYexOpenedFile file;
    if (!file.open(path)) {
        logInfo(QStringLiteral("KMultiFormat2PptController::takeReadCopy"),
                QStringLiteral("the document cannot be opened: %1").arg(file.errorString()));
        return false;
    }
    // The file opened is judged, not the path again: another file put at
    // the path since the page's choice was checked is not read.
    if (!KYexPageBoundary::isChosenOrWrittenFile(file)) {
        logInfo(QStringLiteral("KMultiFormat2PptController::takeReadCopy"),
                QStringLiteral("the document opened is not the file chosen: it is not read"));
        return false;
    }
    const QString folder = generatePptTempDir();
    if (!QDir().mkpath(folder))
        return false;
    // The copy keeps the last suffix of the name and gets a new identifier: "report.v2.docx"
    // becomes "reading-<uuid>.docx". The identifier keeps a new copy from landing on an earlier
    // one that a reader child may still have open.
    const QString suffix = QFileInfo(path).suffix();
    const QString copy = QDir(folder).filePath(QStringLiteral("reading-%1%2")
                                                   .arg(QUuid::createUuid().toString(QUuid::WithoutBraces),
                                                        suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix));
    if (!file.copyTo(copy))
        return false;
    m_readCopy = copy;
    return true;
}

// May be called when no copy is held, and it often is, since each start, stop and failure goes
// through it. The path is forgotten even if the file could not be removed.
void KMultiFormat2PptController::dropReadCopy()
{
    if (!m_readCopy.isEmpty())
        QFile::remove(m_readCopy);
    m_readCopy.clear();
}

void KMultiFormat2PptController::sendPageMessage(const QVariantMap &message)
{
    if (m_generatePptController)
        m_generatePptController->notifyOutlineMap(
            m_generatePptController->docId(),
            QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(message)).toJson(QJsonDocument::Compact)));
}

// --- limits

int KMultiFormat2PptController::docCharacterLimit()
{
    return onlineInt("docCharacterCount", 20000);
}

int KMultiFormat2PptController::docCharacterMinLimit()
{
    return onlineInt("docCharacterMinCount", 2000);
}

QStringList KMultiFormat2PptController::supportStreamSuffixes()
{
    // Read once and kept for the life of the process, so a configuration that changes later is not
    // seen. A missing item, or one that is no array, gives an empty list, and then no suffix is
    // streamed.
    static const QStringList suffixes = [] {
        QStringList list;
        const QJsonArray array = configValueToJsonValue(remoteConfigItem(44314, QStringLiteral("supportStreamSuffix"))).toArray();
        for (const QJsonValue &element : array)
            list << element.toString();
        return list;
    }();
    return suffixes;
}

// --- intake

void KMultiFormat2PptController::loadDoc2PptPlugin()
{
    m_pluginLoader = new KPluginLoader(this, QLatin1String(kDocPlugin), QLatin1String(kDocPlugin));
    // The loader's connections outlast a single document, so the handlers cannot capture an intake
    // number of their own. They compare m_loadIntake, noted when the load was started, with the
    // present m_intake; after a stop or a newer document the two differ and the result is ignored.
    connect(m_pluginLoader, &KPluginLoader::pluginLoadSuccess, this, [this] {
        if (m_loadIntake == m_intake)
            onPluginLoadSuccessed();
    });
    connect(m_pluginLoader, &KPluginLoader::pluginLoadFailed, this, [this] {
        if (m_loadIntake != m_intake)
            return;
        dropReadCopy();
        emit runAborted();
        showGenerateErrorDlg(3);
    });
}

void KMultiFormat2PptController::setIntentionCodeByFileType()
{
    static const QMap<int, QString> codes{{1, QStringLiteral("zep_yex_generate_pdf")},
                                          {2, QStringLiteral("zep_yex_generate_doc")},
                                          {3, QStringLiteral("zep_yex_generate_otl")},
                                          {4, QStringLiteral("zep_yex_generate_mind")}};
    if (codes.contains(m_fileType))
        m_intentionCode = codes.value(m_fileType);
    setRequestParam(QStringLiteral("intention_code"), m_intentionCode);
}

bool KMultiFormat2PptController::groupIdOf(const QVariantMap &params, int *groupId)
{
    *groupId = 0;
    const auto found = params.constFind(QStringLiteral("groupId"));
    if (found == params.constEnd())
        return true; // none given: the service's 0
    const QJsonValue value = QJsonValue::fromVariant(found.value());
    // This test has to stand before the conversion: in C++ turning a double outside the range of
    // int into an int is undefined behaviour.
    if (!KYexPageBoundary::isOfKind(value, KYexPageBoundary::ValueKind::Integer))
        return false;
    *groupId = int(value.toDouble());
    return true;
}

// Works in a fixed order: the earlier document is stopped, the run's state is reset, the input is
// checked, and only then is a road chosen. The local road returns before the service request is
// built, so the start time, the pending finish report and the creation report at the end belong to
// the service road alone; the local road reports its catalog request in sendBizRequest.
void KMultiFormat2PptController::generatePptFromDocument(const QVariantMap &params)
{
    IKGenerationRun *generation = m_generatePptController;
    if (!generation)
        return;
    // A new document replaces the one before: its read still under way ends unheard.
    disconnectDocFeatures();
    emit runStateResetNeeded();
    if (KRequestPromptPool *pool = m_promptPool) {
        pool->clearFinishRequests();
        pool->setDocRequest(true);
    }
    const QString path = params.value(QStringLiteral("filePath")).toString();
    const bool cloud = params.value(QStringLiteral("isCloudFile")).toBool();
    // The group id goes to the service as an int: a value that is no whole
    // number in its range (1e308, 1.5, a text) is refused, not converted.
    int groupId = 0;
    if (!groupIdOf(params, &groupId)) {
        logInfo(QStringLiteral("KMultiFormat2PptController::generatePptFromDocument"),
                QStringLiteral("document refused: the group id is no whole number"));
        emit runAborted();
        return;
    }
    const QFileInfo info(path);
    // The road is that of the format the file holds (an RTF named .doc goes
    // where RTF goes); its name tells only where its bytes do not.
    const QString suffix = documentSuffix(path);
    // Has to be set before setIntentionCodeByFileType, which reads it. Everything that follows,
    // such as the road, the handling mode and the upload, is decided by this type.
    m_fileType = fileTypeOfSuffix(suffix);
    // Forgets the outline request that an upload of an earlier document may have left waiting.
    m_outlineAfterUpload.clear();
    setIntentionCodeByFileType();
    KYexGeneratePptInfoCollect *collect = m_infoCollect;
    collect->setUploadFileSuffix(suffix);
    // The collector keeps its values from one document to the next, so a local file writes an
    // empty id over an earlier cloud id. The word count is emptied for the same reason; on the
    // local road handleDocFeatures fills it in once the count is known.
    collect->setUploadFileId(cloud ? params.value(QStringLiteral("fileId")).toString() : QString());
    collect->setFileWordCount(QString());

    if (!cloud && !info.exists()) {
        // The controller may be destroyed while the dialog is up. The guarded pointer turns null
        // in that case, and nothing of this object may be touched afterwards, not even to emit a
        // signal.
        QPointer<KMultiFormat2PptController> self(this);
        const QString text =
            tr("Cannot find \"%1\". Please check the file name's spelling, and make sure the file location is correct.\n"
               "If you are trying to open the file from your recently used file list on the File menu, please make sure "
               "that file has not been renamed, moved or deleted.")
                .arg(info.fileName());
        KYexnavimoUtilLite::createLiteContentDialog(nullptr, tr("ZEP Presentation"), text, tr("confirm"), QString(),
                                                   true, 2);
        if (self)
            emit stopRequested();
        return;
    }

    // Only type 2 can take the local road, and only while the server's own conversion is switched
    // off. With it switched on, type 2 goes to the service like the other types.
    if (!KYexAigcGeneratepptClient::useServerDoc2Ppt() && m_fileType == 2) {
        setDocPath(path);
        if (!m_pluginLoader || !m_pluginLoader->isPluginConfiged()) {
            // Nothing will run: the run ends with the dialog.
            emit runAborted();
            showGenerateErrorDlg(3);
        } else if (!takeReadCopy(path)) {
            // The document cannot be opened as a regular file: it cannot be loaded.
            emit runAborted();
            showGenerateErrorDlg(9);
        } else {
            // Noted before the load starts, because the loader's handlers compare it with
            // m_intake. Were it set afterwards, a load that ended at once would be taken for one
            // of an earlier document and ignored.
            m_loadIntake = m_intake;
            m_pluginLoader->load(1);
        }
        return;
    }

    // The name is cut at its first dot, so "plan.v2.pdf" is sent as "plan". Inserting a key again
    // replaces its value, which is how the steps below change "ext" and "file_type" for a file
    // whose content does not match its name.
    QVariantMap body{{QStringLiteral("file_type"), params.value(QStringLiteral("store")).toString()},
                     {QStringLiteral("file_name"), info.fileName().section(QLatin1Char('.'), 0, 0)},
                     {QStringLiteral("group_id"), groupId},
                     {QStringLiteral("ext"), params.value(QStringLiteral("ext")).toString()},
                     {QStringLiteral("file_id"), params.value(QStringLiteral("fileId")).toString()},
                     {QStringLiteral("action_id"), collect->actionId()},
                     {QStringLiteral("billing_data"),
                      QVariantMap{{QStringLiteral("product_name"), QStringLiteral("zep-yex-pc")},
                                  {QStringLiteral("intention_code"), params.value(QStringLiteral("intentionCode"))}}},
                     {QStringLiteral("sec_text"), QVariantMap{{QStringLiteral("from"), QStringLiteral("AI_ZEP_PPT")}}},
                     {QStringLiteral("include_obj_count"), true}};
    const bool withMode = m_fileType >= 2 && m_fileType <= 4;
    if (withMode) {
        body.insert(QStringLiteral("generate_type"), params.value(QStringLiteral("generate_type")).toString());
        setDocHandlingMode(params.value(QStringLiteral("generate_type")).toString());
    }
    // A file named as one the box reads holds another format: the service
    // reads it as that format. The page, taking it for one the box reads,
    // did not upload a local one: the box uploads the file the user chose,
    // then asks for its outline.
    const bool otherFormat = fileTypeOfSuffix(info.suffix()) == 2 && m_fileType != 2;
    if (otherFormat)
        body.insert(QStringLiteral("ext"), suffix);
    // A local "report.doc" whose bytes give type 1 is uploaded here if the page sent no file id.
    // If it has an id, or is a cloud file, the service can already reach it, and only "ext" is
    // corrected before the ordinary request.
    const bool uploadHere = otherFormat && !cloud && params.value(QStringLiteral("fileId")).toString().isEmpty();
    if (uploadHere) {
        // The file is opened once, judged, and then handed to the upload still open, so what was
        // judged is what is sent. The null test has to precede the judgement, which dereferences
        // the pointer.
        std::shared_ptr<KYexOpenedFile> file = KYexOpenedFile::openShared(path);
        if (!m_client || !file || !KYexPageBoundary::isChosenOrWrittenFile(*file)) {
            logInfo(QStringLiteral("KMultiFormat2PptController::generatePptFromDocument"),
                    QStringLiteral("document refused: the file was not chosen by the user"));
            emit runAborted();
            showGenerateErrorDlg(9);
            return;
        }
        body.insert(QStringLiteral("file_type"), QStringLiteral("local"));
        // The request and its streaming choice are stored before the upload starts, so they are in
        // place however soon it ends. The choice has to be kept as well, because the suffix it
        // depends on is local to this method.
        m_outlineAfterUpload = body;
        m_outlineAfterUploadStreams = supportStreamSuffixes().contains(suffix);
        m_client->startUpload(QStringLiteral("local"), QStringLiteral("generate_ppt"), std::move(file));
    } else if (m_client) {
        m_client->doTransform2OutlineFromDocAsync(body, false, supportStreamSuffixes().contains(suffix));
    }

    QVariantMap report = params;
    report.insert(QStringLiteral("request_id"), m_client ? m_client->currentRequestId() : QString());
    const KGenerationRunContext run = generation->context();
    report.insert(QStringLiteral("content_detail"), run.themeSceneInfo);
    if (run.webWidget)
        report.insert(QStringLiteral("session_id"), run.sessionId);
    if (withMode)
        report.insert(QStringLiteral("generate_type"), m_docHandlingMode);
    m_requestStartTime = QTime::currentTime();
    // From here until a finish or result report clears it, this flag says that a service request
    // is open, and a stop in that time is reported as "discontinue".
    m_finishReportPending = true;
    collect->reportCreateRequest(QString(), report);
}

void KMultiFormat2PptController::downloadCloudFile(const QString &fileId, const QString &fileName)
{
    // The name comes from the page: only a plain file name inside the folder.
    const QString name = DownloadHelper::safeFileName(fileName);
    const QString folder = generatePptTempDir();
    // Every way out of this method that starts no download answers through
    // onCloudFileDownloadFinished, so the page is not left waiting; a download that did start
    // answers through the downloader's signal.
    if (name.isEmpty() || folder.isEmpty()) {
        onCloudFileDownloadFinished(false, QString());
        return;
    }
    const QString target = folder + name;
    // Only a file that a cloud download of this run wrote is taken as
    // downloaded, never one that lay there under the page's name before.
    if (KYexPageBoundary::isNotedPath(target, KYexPageBoundary::PathOrigin::CloudFile)) {
        onCloudFileDownloadFinished(true, target);
        return;
    }
    // Made on first use and kept, so the signal is connected once. Connecting at each download
    // would send the page several messages for one file.
    if (!m_cloudDownloader) {
        m_cloudDownloader = new DownloadHelper(this);
        connect(m_cloudDownloader, &DownloadHelper::downloaded, this,
                &KMultiFormat2PptController::onCloudFileDownloadFinished);
    }
    setDocPath(target);
    if (m_cloudDownloader->downloadFile(fileId, QString()) == DownloadHelper::StartResult::Failed)
        onCloudFileDownloadFinished(false, QString());
}

void KMultiFormat2PptController::onCloudFileDownloadFinished(bool ok, const QString &path)
{
    if (!m_generatePptController)
        return;
    const QJsonObject message{{QStringLiteral("result"), ok}, {QStringLiteral("filePath"), path}};
    m_generatePptController->notifyCloudFileDownloadFinished(
        m_generatePptController->docId(), QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
}

// --- document features

void KMultiFormat2PptController::onPluginLoadSuccessed()
{
    // The reader reads only the copy taken from the file as it was opened,
    // never the document's path again: without that copy (it was dropped, or
    // the document changed since) the document cannot be loaded.
    if (m_readCopy.isEmpty()) {
        logInfo(QStringLiteral("KMultiFormat2PptController::onPluginLoadSuccessed"),
                QStringLiteral("no private copy of the document to read"));
        emit runAborted();
        showGenerateErrorDlg(9);
        return;
    }
    const int fullText = docFullTextLimit();
    const QString readPath = m_readCopy;
    // The two modes take their upper limit from different settings: "vu" from the online parameter
    // behind docCharacterLimit, the other from the remote configuration map. Both fall back to
    // 20000, but a change to one setting does not reach the other mode.
    KGetDocFeatures *task = isGenerateTextVu()
                                ? new KGetDocFeatures(readPath, docCharacterMinLimit(), docCharacterLimit(), fullText)
                                : new KGetDocFeatures(
                                      readPath, remoteInt(remoteConfigMapItem(44314, QStringLiteral("docCharacterCount")), 20000),
                                      fullText);
    m_docFeatures = task;
    const int intake = m_intake;
    // Once read, the copy goes (one of a stop or a later document went then).
    connect(task, &KGetDocFeatures::getDocFeaturesFinish, this, [this, intake, readPath](const QString &features) {
        // By the time this result is handled, m_readCopy may name the copy of a later document.
        // Comparing the paths keeps a late result from deleting a file that another task still has
        // to read.
        if (m_readCopy == readPath)
            dropReadCopy();
        if (intake != m_intake)
            return;
        handleDocFeatures(features);
    });
    connect(task, &KGetDocFeatures::sigSendOpenDocFailedMessage, this, [this, intake, readPath](int code) {
        if (m_readCopy == readPath)
            dropReadCopy();
        if (intake != m_intake)
            return;
        showGenerateErrorDlg(code);
    });
    // Started only after both signals are connected: the task runs on a pool thread and could
    // otherwise emit its one result before anyone listens.
    KThreadPool::globalInstance()->start(task);
}

QJsonObject KMultiFormat2PptController::readDocFeatures(const QString &features, int *count)
{
    const QJsonObject object = QJsonDocument::fromJson(features.toUtf8()).object();
    const QJsonObject docJson = object.value(QStringLiteral("docJson")).toObject();
    // -1 means that the reader gave no count, which is not the same as a count of 0: without a
    // count handleDocFeatures takes the catalog road, while 0 counts as a short document. Text
    // that is no valid JSON gives an empty docJson, which the caller reports with code 10.
    if (count)
        *count = object.contains(QStringLiteral("docTextCount")) ? object.value(QStringLiteral("docTextCount")).toInt() : -1;
    return docJson;
}

void KMultiFormat2PptController::handleDocFeatures(const QString &features)
{
    IKGenerationRun *generation = m_generatePptController;
    if (!generation)
        return;
    if (isGenerateTextVu()) {
        emit documentFeaturesRead(features);
        return;
    }
    int count = -1;
    const QJsonObject docJson = readDocFeatures(features, &count);
    if (docJson.isEmpty()) {
        // Features the child could not give are a corrupt document for the
        // user; the run ends instead of waiting for nothing.
        emit runAborted();
        showGenerateErrorDlg(10);
        return;
    }
    const QString docJsonText = QString::fromUtf8(QJsonDocument(docJson).toJson(QJsonDocument::Indented));
    if (count < 0) {
        startDoc2PptGenerate(docJsonText);
        return;
    }
    m_infoCollect->setFileWordCount(QString::number(count));
    // A count equal to the limit still counts as short. With a limit of 5000, a document of 5000
    // goes out as one full-outline request, and one of 5001 goes through the catalog and is cut
    // into chunks.
    if (count > regenerateLevel4Count()) {
        startDoc2PptGenerate(docJsonText);
        return;
    }
    setRequestParam(QStringLiteral("track_id"), newUuidString());
    setRequestParam(QStringLiteral("event_id"), newUuidString());
    setRequestParam(QStringLiteral("request_source"), QStringLiteral("request"));
    setRequestParam(QStringLiteral("function_code"), QLatin1String(kFullOutlineCode));
    emit runStateResetNeeded();
    if (m_promptPool)
        m_promptPool->setDocRequest(true);
    // appendParagraph adds to whatever the text already holds, so without this the request would
    // begin with the paragraphs of an earlier document.
    m_docText.clear();
    const QJsonArray doc = readDocArray(QJsonDocument::fromJson(docJsonText.toUtf8()).object());
    for (const QJsonValue &paragraph : doc)
        appendParagraph(m_docText, cleanParagraph(paragraph.toObject().value(QStringLiteral("content")).toString()));
    emit runRequestStarted();
    logInfo(QStringLiteral("KMultiFormat2PptController::handleDocFeatures"), QStringLiteral("GeneratePpt start request outline"));
    // Features can be valid and still hold no text, for instance when the paragraph array is
    // empty. The dialog is shown then, and no outline is requested for an empty text.
    if (m_docText.isEmpty()) {
        showGenerateErrorDlg(0);
        return;
    }
    m_outline->startFullOutline(m_docText);
}

// --- requests and reports

void KMultiFormat2PptController::startDoc2PptGenerate(const QString &docJson)
{
    IKGenerationRun *generation = m_generatePptController;
    if (!generation)
        return;
    setRequestParam(QStringLiteral("track_id"), newUuidString());
    setRequestParam(QStringLiteral("event_id"), newUuidString());
    setRequestParam(QStringLiteral("request_source"), QStringLiteral("request"));
    setRequestParam(QStringLiteral("function_code"), QStringLiteral("paper_format"));
    emit runStateResetNeeded();
    emit runRequestStarted();
    logInfo(QStringLiteral("KMultiFormat2PptController::startDoc2PptGenerate"), QStringLiteral("GeneratePpt start request outline"));
    const QJsonObject json = QJsonDocument::fromJson(docJson.toUtf8()).object();
    QString id;
    // The reply slot is given by name, so renaming it in KDocOutlineJob still compiles and fails
    // only when the reply comes. The id comes back through the first argument, and startCatalog
    // passes it to the job together with the document the reply refers to.
    sendBizRequest(id, QStringLiteral("paper_format"), json, m_outline, "onHandle_CatalogToPpt_ResponseResult", true);
    m_outline->startCatalog(id, json);
    if (id.isEmpty()) {
        // Nothing was sent (no session): the run ends with the network dialog.
        emit runAborted();
        showGenerateErrorDlg(3);
    }
}

// requestId is an output. Without a run it keeps the value the caller passed in, so callers should
// start with an empty one if they test it afterwards, as startDoc2PptGenerate does.
void KMultiFormat2PptController::sendBizRequest(QString &requestId, const QString &functionCode, const QJsonObject &params,
                                                QObject *receiver, const char *slot, bool stream)
{
    IKGenerationRun *generation = m_generatePptController;
    if (!generation)
        return;
    KNavimoRequestMsg request{QVariantMap()};
    request.setStream(stream);
    request.setFunctionCode(functionCode);
    request.setBizParams(params.toVariantMap());
    request.setBizSymbol(QStringLiteral("paper_formatting"));
    requestId = generation->sendAiRequest(request, receiver, QLatin1String(slot));
    const KGenerationRunContext run = generation->context();
    m_infoCollect->reportCreateRequest(functionCode, {{QStringLiteral("request_id"), requestId},
                                                      {QStringLiteral("content_detail"), run.themeSceneInfo},
                                                      {QStringLiteral("session_id"), run.sessionId}});
}

// A stop can pass true to report only a request that is still open; false reports in either case.
// The scene follows from the flag: still pending means the request was cut short ("discontinue"),
// already cleared means it ran to its end ("finish").
void KMultiFormat2PptController::sendFinishReport(bool onlyIfPending)
{
    if ((onlyIfPending && !m_finishReportPending) || !m_generatePptController)
        return;
    const KGenerationRunContext run = m_generatePptController->context();
    m_infoCollect->reportMap(
        AiFinishRequest,
        {{QStringLiteral("session_id"), run.sessionId},
         {QStringLiteral("content_detail"), run.themeSceneInfo},
         {QStringLiteral("request_id"), m_client ? m_client->currentRequestId() : QString()},
         {QStringLiteral("scene"), m_finishReportPending ? QStringLiteral("discontinue") : QStringLiteral("finish")}});
    // The stopped request is told once: a second stop reports nothing more.
    m_finishReportPending = false;
}

void KMultiFormat2PptController::sendResultReport(bool success, int failReason)
{
    // Cleared before sendFinishReport reads it below. With the flag still set, a request that has
    // its result would be reported as "discontinue" instead of "finish".
    m_finishReportPending = false;
    IKGenerationRun *generation = m_generatePptController;
    if (!generation)
        return;
    const KGenerationRunContext run = generation->context();
    QVariantMap report{{QStringLiteral("result"), success ? QStringLiteral("success") : QStringLiteral("fail")},
                       {QStringLiteral("fail_reason"), failReason},
                       {QStringLiteral("session_id"), run.sessionId},
                       {QStringLiteral("content_detail"), run.themeSceneInfo},
                       {QStringLiteral("request_id"), m_client ? m_client->currentRequestId() : QString()},
                       {QStringLiteral("duration"),
                        m_requestStartTime.isValid() ? m_requestStartTime.msecsTo(QTime::currentTime()) : 0}};
    // The mode is recorded only for types 2 to 4. For another type m_docHandlingMode may still
    // hold the choice made for an earlier document, so it is left out of the report.
    if (m_fileType >= 2 && m_fileType <= 4)
        report.insert(QStringLiteral("generate_type"), m_docHandlingMode);
    sendFinishReport(false);
    m_infoCollect->reportMap(AiRequestResult, report);
}
