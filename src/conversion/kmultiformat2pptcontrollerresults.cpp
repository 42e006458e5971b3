// What the generation service's client reports to a conversion (outline of an
// uploaded file, slides of an outline) and the error dialogs of a conversion.
#include "conversion/kmultiformat2pptcontroller.h"

#include "transport/shared/kserviceerrorcode.h"
#include "generation/ikgenerationrun.h"
#include "generation/krequestpromptpool.h"
#include "models/generation/kgenerationslidesinfo.h"
#include "panels/web/ikyexaiwebwidget.h"
#include "panels/hostui/kyexnavimoutillite.h"
#include "support/config/kyexremoteconfig.h"
#include "transport/shared/kyexbaselog.h"
#include "transport/shared/kyexpageboundary.h"
#include "usage/kyexgeneratepptinfocollect.h"

#include "vrx/khostconfig.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTextStream>

namespace {
// The most pages one generation makes; a run that knows no outline pages yet
// takes no larger count from a reply.
constexpr int kMostGeneratedPages = 200;

// This host setting switches two things below: the source of the limit in characterLimit(), and
// whether error 12 in showGenerateErrorDlg() is told as too short or as too long.
bool isGenerateTextVu()
{
    return vrx::KHostConfig::value(QStringLiteral("YEXAIGenerateText"), QStringLiteral("version")) == QLatin1String("vu");
}

// The character limit of an over-long document.
int characterLimit()
{
    if (isGenerateTextVu())
        return KMultiFormat2PptController::docCharacterLimit();
    // The remote configuration decides for any other host setting, with 20000 as the value to fall
    // back on.
    return remoteInt(remoteConfigMapItem(44314, QStringLiteral("docCharacterCount")), 20000);
}

// The size limit of a document, in kilobytes.
double fileSizeLimitKb()
{
    // Later sources win: the remote value replaces 10240 if it is a JSON number, and a valid
    // online parameter replaces both. A remote value written as text, such as "2048", fails
    // isDouble() and leaves the limit as it was.
    double limit = 10240;
    const RemoteConfigValuePtr item = remoteConfigMapItem(44314, QStringLiteral("docFileSize"));
    const QJsonValue remote = configValueToJsonValue(item);
    if (remote.isDouble())
        limit = remote.toDouble();
    const QVariant online = onlineParam(QStringLiteral("pc_yex_ai"), QStringLiteral("docFileSize"));
    if (online.isValid() && !online.isNull())
        limit = online.toDouble();
    return limit;
}

// The run's notify methods take the message as text, while sendPageMessage() takes the map itself,
// so only messages for the run pass through here.
QString compactJson(const QVariantMap &map)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(map)).toJson(QJsonDocument::Compact));
}

// The dialogs below fill this by position. The four strings share one type, so a changed member
// order would still compile and put texts in the wrong places.
struct DialogTexts
{
    QString title, text, confirm, cancel;
    bool confirmOnly = false;
};

// A free function has no tr() of its own; naming the controller class keeps these strings in the
// same translation context as its other dialogs.
DialogTexts networkDialog()
{
    return {KMultiFormat2PptController::tr("Network error"),
            KMultiFormat2PptController::tr("Current network error, please check your network connection."),
            KMultiFormat2PptController::tr("confirm"), QString(), true};
}

// Waits for the user and gives the button's result, which the callers compare with 1 or 0. Without
// a run the dialog has no parent window.
int showDialog(IKGenerationRun *generation, const DialogTexts &dialog)
{
    QWidget *parent = generation ? generation->context().webWidget : nullptr;
    return KYexnavimoUtilLite::createLiteContentDialog(parent, dialog.title, dialog.text, dialog.confirm, dialog.cancel,
                                                      dialog.confirmOnly, 0);
}
} // namespace

// Any code but 0 is a failure: it stops the client and the listeners, and then the code and the
// request type choose between silence, runFailed(), a dialog and a toast. On success an upload may
// start its stored outline request, and an outline is read from the client and handed on in two
// forms; other request types end without a message.
void KMultiFormat2PptController::onRequestFinish(KYexAigcGeneratepptClient::DoRequestType type, int code)
{
    QVariantMap message{{QStringLiteral("code"), code}, {QStringLiteral("type"), int(type)}};
    IKGenerationRun *generation = m_generatePptController;
    if (code != 0) {
        // A stored body is what makes a finished upload ask for an outline, so it goes first;
        // otherwise a later upload could send the request of this failed one.
        m_outlineAfterUpload.clear();
        if (m_client)
            m_client->setStop(true);
        // Emitted ahead of the test for -2, so the listeners stop for that code too, though
        // nothing is shown or sent for it.
        emit stopRequested();
        if (code == -2)
            return;
        // Tested before -1 on purpose of order: a slide generation that fails with -1 ends in
        // runFailed(-1) and not in the toast below.
        if (type == KYexAigcGeneratepptClient::GeneratePptFromOutlines) {
            emit runFailed(code);
        } else if (code != -1) {
            showClientErrorDialog(code);
        } else {
            message.insert(QStringLiteral("isToast"), true);
            message.insert(QStringLiteral("finish"), true);
            message.insert(QStringLiteral("isAccepted"), false);
            sendResultReport(false, -1);
            sendPageMessage(message);
        }
        return;
    }
    // Everything from here on reads its results from the client, and the upload also needs the
    // run's document id.
    if (!m_client || !generation)
        return;
    if (type == KYexAigcGeneratepptClient::FinishUpload) {
        message.insert(QStringLiteral("fileId"), m_client->fileId());
        generation->notifyFileUploadFinished(generation->docId(), compactJson(message));
        // The box's own upload of a document ends with its outline request.
        if (!m_outlineAfterUpload.isEmpty()) {
            // The body is copied and cleared before the request goes out, so it serves once: a
            // second finished upload finds it empty and sends nothing. The file id is added here
            // because the upload has only now supplied it.
            QVariantMap body = m_outlineAfterUpload;
            m_outlineAfterUpload.clear();
            body.insert(QStringLiteral("file_id"), m_client->fileId());
            m_client->doTransform2OutlineFromDocAsync(body, false, m_outlineAfterUploadStreams);
        }
        return;
    }
    // These types go on to read an outline from the client. Any other successful request ends here
    // without a report or a page message.
    if (type != 5 && type != KYexAigcGeneratepptClient::Transform2OutlineFromDocTask && type != 8)
        return;
    const QString topic = m_client->getRootNodeText();
    emit topicRead(topic);
    // A partial failure still counts as success: with a partial code of 7 the page gets code 0,
    // the whole outline and partialFailedCode 7. The key is left out when nothing failed.
    const int partial = m_client->getPartialErr().first;
    if (partial != 0)
        message.insert(QStringLiteral("partialFailedCode"), partial);
    m_infoCollect->setFileWordCount(QString::number(m_client->getFileWords()));
    QVariantList outline;
    std::vector<LevelText> items;
    // One pass builds both the typed items for outlineRead() and the maps for the page message,
    // which keeps their lines and order the same.
    for (const OutlineLine &line : m_client->outlineLines()) {
        items.push_back({KOutLineLevel(line.level), line.text});
        outline << QVariantMap{{QStringLiteral("level"), line.level}, {QStringLiteral("content"), line.text}};
    }
    emit outlineRead(items, false);
    message.insert(QStringLiteral("outline"), outline);
    message.insert(QStringLiteral("topic"), topic);
    message.insert(QStringLiteral("finish"), true);
    sendResultReport(true, 0);
    sendPageMessage(message);
}

// The generation service's results go to the run as they come; the run
// decides whether its service generation still wants them.
void KMultiFormat2PptController::onStreamEnded(KYexAigcGeneratepptClient::DoRequestType type)
{
    // The end of any other stream is ignored here, as is one that comes when no run is set.
    if (type == KYexAigcGeneratepptClient::GeneratePptFromOutlines && m_generatePptController)
        emit serviceSlideStreamEnded();
}

void KMultiFormat2PptController::onGeneratePptStart(const GeneratePptxStartResponse &info)
{
    if (m_generatePptController)
        emit servicePagesAnnounced(info.total);
}

void KMultiFormat2PptController::onGeneratePptTheme(const GeneratePptxThemeResponse &fonts)
{
    if (!m_generatePptController)
        return;
    // Both address fields carry the storage address, and font_type is the same for each font. An
    // empty reply still emits an empty list, so the receiver hears that the fonts have been read.
    QVariantList list;
    for (const ThemeFontItem &font : fonts)
        list << QVariantMap{{QStringLiteral("file_size"), font.file_size}, {QStringLiteral("file_url"), font.storage_url},
                            {QStringLiteral("font_type"), 1},            {QStringLiteral("id"), font.id},
                            {QStringLiteral("md5"), font.md5},           {QStringLiteral("name"), font.name},
                            {QStringLiteral("storage_url"), font.storage_url}};
    emit serviceFontsRead(list);
}

void KMultiFormat2PptController::onGeneratePptResult(const GeneratePptxResultResponse &result)
{
    if (m_generatePptController)
        emit servicePageRead(result.slide_index, result.file_url, result.slide_type);
}

void KMultiFormat2PptController::generatePptFromPosOutline()
{
    IKGenerationRun *generation = m_generatePptController;
    if (!generation || !m_client)
        return;
    // Receivers connected directly have handled this signal before the request is made, so they
    // can prepare for its results; the running signal follows once the call has returned. Without
    // a "posOutline" parameter the request carries an empty map.
    emit serviceGenerationStarting();
    m_client->doGeneratePptFromOutlines(m_params.value(QStringLiteral("posOutline")).toMap());
    emit serviceGenerationRunning();
}

// The prompt pool may be absent, but m_outline is used without a test and must exist. Dropping the
// stored outline request keeps an upload that ends later from starting it for the next run.
void KMultiFormat2PptController::clearGenerateState()
{
    m_outline->reset();
    m_outlineAfterUpload.clear();
    if (m_promptPool)
        m_promptPool->resetPool();
    m_docText.clear();
}

// The output text changes only when true is returned. An empty file counts as read and gives an
// empty text; a folder or a missing path gives false.
bool KMultiFormat2PptController::readTextFile(const QString &path, QString &text)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream stream(&file);
    // UTF-8 is the assumption for files without a mark. QTextStream detects Unicode by default, so
    // a UTF-16 byte order mark at the start still takes precedence. The Text flag above turns CRLF
    // into LF.
    stream.setCodec("UTF-8");
    text = stream.readAll();
    return true;
}

// Picks a dialog by code, waits for the answer and then tells the page. A code without a dialog
// goes straight to the page message. True comes back only if the user answered 1 in a dialog that
// offers a choice.
bool KMultiFormat2PptController::showGenerateErrorDlg(KGenerateErrorCode code)
{
    const QString choose = tr("Choose again");
    const QString cancel = tr("cancel");
    const QString exceeds = tr("Document exceeds word limit");
    const QString notLoaded = tr("Document cannot be loaded");
    const DialogTexts network = networkDialog();
    const DialogTexts corrupt{notLoaded,
                              tr("The current document cannot be loaded due to data corruption or read-only. Please "
                                 "select the document again."),
                              choose, cancel};
    // This is the upper limit of characterLimit(). Case 1 names docFullTextLimit() and case 12 may
    // name docCharacterMinLimit(), so the three texts cannot share one number.
    const DialogTexts tooLong{
        exceeds, tr("The current document exceeds %1 characters, please select a different document.").arg(characterLimit()),
        choose, cancel};
    DialogTexts dialog;
    bool shown = true;
    switch (code) {
    // Here 0 is an error, unlike in onRequestFinish(), where it means success.
    case 0:
        dialog = {tr("Document content is missing"),
                  tr("The current document is empty or incomplete. Please select a different document."), choose, cancel};
        break;
    case 1:
        dialog = {exceeds,
                  tr("The current document is not recognized as having a table of contents, and the document exceeds "
                     "%1 characters. Please select a different document.")
                      .arg(docFullTextLimit()),
                  choose, cancel};
        break;
    case 2:
        dialog = {tr("The document format is not supported"),
                  tr("The current document format is not supported, please select a document in either docx or doc "
                     "format."),
                  tr("confirm"), QString(), true};
        break;
    case 3:
    case 5:
        dialog = network;
        break;
    case 6:
    case 8:
    case 9:
        // One dialog for an encoding fault, a protected file and a damaged
        // one; the page still gets the document's own code.
        dialog = corrupt;
        break;
    case 7:
        dialog = tooLong;
        break;
    case 10:
        dialog = {notLoaded,
                  tr("The current document cannot be loaded due to data corruption. Please select the document again."),
                  choose, cancel};
        break;
    case 12:
        // The same code has two opposite meanings: below the minimum length with the "vu" setting,
        // above the maximum without it.
        dialog = isGenerateTextVu()
                     ? DialogTexts{tr("Character Limit Exceeded or Not Met"),
                                   tr("The document fails to meet the minimum character limit of %1 characters. Choose "
                                      "another.")
                                       .arg(docCharacterMinLimit()),
                                   choose, cancel}
                     : tooLong;
        break;
    default:
        shown = false;
        break;
    }
    // Codes of the service without a dialog of their own: a toast while the
    // run goes on. A parameter failure (4) or an unnamed failure of the
    // features task (13) has no dialog either; it ends the run with a toast,
    // so that no failure reaches the user as nothing at all.
    const bool serviceToast = code < 0 || code > 13 || code == 11;
    const bool toast = serviceToast || code == 4 || code == 13;
    bool accepted = false;
    if (shown) {
        // The controller can be deleted while the dialog waits for the user. The guarded pointer
        // is then null, and no member may be touched any more, not even to tell the page.
        QPointer<KMultiFormat2PptController> self(this);
        const int result = showDialog(m_generatePptController, dialog);
        if (!self)
            return false;
        // A dialog with a single button offers no other document, so answering it never counts as
        // accepting.
        accepted = result == 1 && !dialog.confirmOnly;
    }
    // Read after the dialog, since the run may have been stopped while it was open. Having no run
    // counts as stopped.
    const bool stopped = !m_generatePptController || m_generatePptController->isGenerationStopped();
    // Code 0 is sent as 402, which keeps it apart from the 0 that reports success. "finish" is
    // false only if the run is still going, the code is a service toast and it is not Unparsable.
    // Code 4 shows the difference: it is a toast but no service toast, so it finishes even while
    // the run is going.
    sendPageMessage({{QStringLiteral("code"), code == 0 ? 402 : code},
                     {QStringLiteral("isAccepted"), accepted},
                     {QStringLiteral("isToast"), toast},
                     {QStringLiteral("staypage"), false},
                     {QStringLiteral("finish"), !(!stopped && serviceToast && code != servicecode::Unparsable)}});
    return accepted;
}

// Handles failures of the service client. Unlike showGenerateErrorDlg() it answers through the
// run's notify methods, chosen by the kind of request, and then sends the result report.
bool KMultiFormat2PptController::showClientErrorDialog(int code)
{
    const QString choose = tr("Choose again");
    const QString cancel = tr("cancel");
    const QString transfer = tr("Can not transfer the file");
    DialogTexts dialog;
    bool shown = true;
    bool acceptedOnAnyButCancel = false;
    switch (code) {
    case 401:
        dialog = networkDialog();
        break;
    case 52101:
        dialog = {transfer,
                  tr("The current document cannot be loaded due to data corruption, please select the document "
                     "again(52101)"),
                  choose, cancel};
        break;
    case 52102:
    case 52103:
    case 52104:
    case 52111:
    case 52112:
    case 52113:
        // Six codes share this text, and the code filled in is what tells them apart for the user.
        dialog = {transfer, tr("System recognition failed, please try again later(%1)").arg(code), tr("confirm"),
                  QString(), true};
        acceptedOnAnyButCancel = true;
        break;
    case 52106:
        dialog = {tr("Document exceeds word limit"),
                  tr("The current document exceeds %1 characters, please select a different document(52106)")
                      .arg(characterLimit()),
                  choose, cancel};
        break;
    case 52107:
        // The limit is kept in kilobytes and shown in megabytes. The 'g' format drops trailing
        // zeros: 10240 gives "10MB" and 1536 gives "1.5MB".
        dialog = {tr("Document exceeds size limit"),
                  tr("The current document size exceeds %1MB, please select a different document.(52107)")
                      .arg(QString::number(fileSizeLimitKb() / 1024, 'g', 6)),
                  choose, cancel, true};
        break;
    case 52108:
        // The number shown is a fixed 3300; neither characterLimit() nor the remote configuration
        // changes it.
        dialog = {tr("Document content error"), tr("This document hierarchy is zero and exceed %1 character limit(52108)").arg(3300),
                  choose, cancel, true};
        break;
    case 52109:
        dialog = {tr("Document cannot be loaded"),
                  tr("The current document is empty or incomplete. Please select a different document(52109)"), choose,
                  cancel};
        break;
    case 52110:
        dialog = {tr("Document cannot be loaded"),
                  tr("The current document cannot be loaded due to data corruption or read-only. Please select the "
                     "document again(52110)"),
                  choose, cancel};
        break;
    default:
        shown = false;
        break;
    }
    bool accepted = false;
    if (shown) {
        QPointer<KMultiFormat2PptController> self(this);
        const int result = showDialog(m_generatePptController, dialog);
        if (!self)
            return false;
        // A network error is never accepted, whatever the button. For the recognition failures any
        // result but 0 counts, so 2 would be accepted for 52102 but not for 52106. The
        // confirm-only dialogs 52107 and 52108 accept on 1, which showGenerateErrorDlg() would
        // not.
        if (code == 401)
            accepted = false;
        else if (acceptedOnAnyButCancel)
            accepted = result != 0;
        else
            accepted = result == 1;
    }
    QVariantMap message{{QStringLiteral("code"), code},
                        {QStringLiteral("isAccepted"), accepted},
                        // Every failure without a dialog is told as a toast.
                        {QStringLiteral("isToast"), !shown},
                        {QStringLiteral("staypage"), false}};
    // For other codes the key is absent rather than false. 43003 has no dialog, so it reaches the
    // page as a toast that also finishes.
    if (code == 401 || code == 43003)
        message.insert(QStringLiteral("finish"), true);
    IKGenerationRun *generation = m_generatePptController;
    if (generation) {
        const QString text = compactJson(message);
        const QString docId = generation->docId();
        // A pasted text has no upload, so only its own listener is told. In the other case, which
        // includes having no client, the same text goes to both the upload and the outline
        // listener, because either step may have been the one that failed.
        if (m_client && m_client->getRequestType() == KYexAigcGeneratepptClient::Transform2OutlineFromPasteSse) {
            generation->notifyOutlineFromPasteFinished(docId, text);
        } else {
            generation->notifyFileUploadFinished(docId, text);
            generation->notifyOutlineMap(docId, text);
        }
    }
    sendResultReport(false, code);
    return accepted;
}
