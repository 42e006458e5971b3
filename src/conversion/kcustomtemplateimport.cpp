// The import of a presentation of the user's as a template: copied and opened
// off the GUI thread, checked, recognised, preprocessed and turned into a
// theme template with the fragments it lacks.
#include "conversion/kcustomdocumentloader.h"
#include "conversion/kcustomgeneratehandle.h"
#include "conversion/kcustomtemplatefragments.h"
#include "intentions/pictures/kyexairecognize.h"
#include "intentions/templates/service/requestslidetemplateid.h"
#include "support/config/kyexremoteconfig.h"
#include "transport/bridges/kaiyexdispatcher.h"
#include "transport/bridges/kxaigatewayhelper.h"
#include "transport/shared/kyexbaselog.h"

#include <QJsonArray>

namespace {
QString importWho(const char *method)
{
    return QStringLiteral("KCustomGenerateHandle::%1").arg(QLatin1String(method));
}

// Maps the recognizer's codes to those of the page. A failure that comes with 0 becomes 19, so it
// cannot be taken for success, and a code that is not listed, such as 7, becomes 500.
int reportedRecognizeCode(int code)
{
    switch (code) {
    case 401000003:
        return 403;
    case 404:
        return 404;
    case 0:
        return 19;
    case 9:
        return 9;
    default:
        return 500;
    }
}
} // namespace

void KCustomGenerateHandle::sendUploadTemplateFinishedOperation(const QString &requestId, const QString &operation,
                                                                int code)
{
    emit sigJsApiEvent(QStringLiteral("yex_ai_upload_template_finished_operation"),
                       {{QStringLiteral("requestId"), requestId},
                        {QStringLiteral("operation"), operation},
                        {QStringLiteral("code"), code}});
}

// Starts the chain and returns; the rest runs in onLoadingFinished, onRecognizeSuccess and
// createThemeTemplate. A run that was cancelled while it waited ends without sending an event from
// here. The request id and the stage are set ahead of the checks, so asynStart reaches the page
// even if an error follows at once.
void KCustomGenerateHandle::asynCreateTemplateFromWeb(const QString &filePath, std::shared_ptr<KYexOpenedFile> file,
                                                      const QJsonObject &params, const QString &requestId)
{
    Q_UNUSED(params)
    if (m_importStage == StageCancelled) {
        m_importStage = StageIdle;
        runNext();
        return;
    }
    m_requestId = requestId;
    m_callbackEvent = QStringLiteral("yex_ai_requestThumbnailData_callback");
    m_runningOperation = OpCreateTemplate;
    m_importStage = StageLoading;
    sendUploadTemplateFinishedOperation(m_requestId, QStringLiteral("asynStart"), 0);
    m_elapsed.start();
    if (!m_dispatcher || !m_recognizer || !m_filler || filePath.isEmpty()) {
        logError(importWho("asynCreateTemplateFromWeb"), QStringLiteral("createTemplateFromWeb failed, Empty Error!"));
        onHandleError(-1);
        return;
    }
    if (!isLoginOn()) {
        logError(importWho("asynCreateTemplateFromWeb"),
                 QStringLiteral("createTemplateFromWeb failed, Un Login Error!"));
        onHandleError(403);
        return;
    }
    m_titleRestrictedHeight = m_defaultTemplate ? m_filler->titleRestrictedHeight(m_defaultTemplate) : 0;
    if (!m_readyCount) {
        m_idRequestTime = QTime::currentTime();
        m_templateIdRequest->request(m_generateParams);
    }
    if (m_fragments)
        m_fragments->clear();
    m_templateStructure = QJsonObject();
    // The last template stays open as the previous one while the new import runs, and only the one
    // before it is closed. With A previous and B current, a third import closes A and makes B the
    // previous.
    if (m_userTemplate) {
        if (m_previousUserTemplate) {
            m_filler->removeTemplate(m_previousUserTemplate);
            m_dispatcher->closeYexFile(m_previousUserTemplate);
        }
        m_previousUserTemplate = m_userTemplate;
        m_previousUserTemplatePath = m_userTemplatePath;
        m_userTemplate = 0;
    }
    auto *loader = new KCustomDocumentLoader(m_dispatcher, std::move(file), filePath, requestId, pageShapeLimit(), this);
    m_documentLoader = loader;
    // Queued, so that the slot runs in this object's thread from the event loop: it waits for the
    // loader's thread to end, which that thread could not do itself.
    connect(loader, &KCustomDocumentLoader::loadingFinished, this, &KCustomGenerateHandle::onLoadingFinished,
            Qt::QueuedConnection);
    loader->start(QThread::InheritPriority);
}

void KCustomGenerateHandle::onLoadingFinished(int code, int slideCount, quint64 document, const QString &filePath,
                                              const QString &requestId)
{
    if (!m_documentLoader)
        return;
    m_documentLoader->quit();
    // Blocks until the thread has ended, since a QThread must not be destroyed while it runs.
    m_documentLoader->wait();
    m_documentLoader->deleteLater();
    m_documentLoader = nullptr;

    m_userTemplate = document;
    // A handle of 0 means that the file was not opened. The stage and the template are put back
    // before the error goes out; code 16 is reported as 20, other codes as 8.
    if (!document) {
        m_importStage = StageIdle;
        rollBackUserTemplate();
        logError(importWho("onLoadingFinished"),
                 QStringLiteral("createTemplateFromWeb failed, Open File Error, Code: %1!").arg(code));
        onHandleError(code == 16 ? 20 : 8);
        return;
    }
    // Sent before the limit is tested, so the page learns the count of a refused presentation as
    // well.
    emit sigJsApiEvent(QStringLiteral("yex_ai_get_user_doc_count"),
                       {{QStringLiteral("requestId"), requestId}, {QStringLiteral("count"), slideCount}});
    if (slideCount == 0 || slideCount > slideCountLimit()) {
        rollBackUserTemplate();
        m_importStage = StageIdle;
        logError(importWho("onLoadingFinished"),
                 QStringLiteral("createTemplateFromWeb failed, Document Page Size Error! Size : ")
                     + QString::number(slideCount));
        onHandleError(slideCount == 0 ? -1 : 18);
        return;
    }
    m_userTemplatePath = filePath;

    const QJsonObject colours = kaiyexdispatcher::dispatchServiceResultData(
        m_dispatcher->getMasterSchemeColors(m_userTemplate), QStringLiteral("getMasterSchemeColors"));
    // Defaults first, then what the service reported on top, so createThemeTemplate finds both
    // keys. The event for the page gets the same default type 1, but no colour list when none was
    // reported.
    m_userSchemeColors = {{QStringLiteral("theme_colors"), QJsonArray()}, {QStringLiteral("background_type"), 1}};
    if (colours.contains(QStringLiteral("schemeColor")))
        m_userSchemeColors.insert(QStringLiteral("theme_colors"), colours.value(QStringLiteral("schemeColor")));
    if (colours.contains(QStringLiteral("backgroundType")))
        m_userSchemeColors.insert(QStringLiteral("background_type"), colours.value(QStringLiteral("backgroundType")));
    QVariantMap event = colours.toVariantMap();
    event.insert(QStringLiteral("requestId"), requestId);
    if (!colours.contains(QStringLiteral("backgroundType")))
        event.insert(QStringLiteral("backgroundType"), 1);
    emit sigJsApiEvent(QStringLiteral("yex_ai_get_template_scheme_color"), event);

    // The import goes on in onRecognizeSuccess or onRecognizeFailed. The reset comes before exec
    // so that the recognizer does not start with the state of an earlier template.
    m_recognizer->reset();
    m_recognizer->exec(m_userTemplate, -1, -1, false);
}

void KCustomGenerateHandle::onRecognizeProgress(QString step)
{
    sendUploadTemplateFinishedOperation(m_requestId, step, 0);
}

void KCustomGenerateHandle::onRecognizeFailed(int code)
{
    // Only an import waits for the recognizer.
    if (m_runningOperation != OpCreateTemplate)
        return;
    logError(importWho("onRecognizeFailed"), QStringLiteral("Ai Recognize failed, Error code: %1!").arg(code));
    m_importStage = StageIdle;
    rollBackUserTemplate();
    onHandleError(reportedRecognizeCode(code));
}

void KCustomGenerateHandle::onRecognizeSuccess()
{
    if (m_runningOperation != OpCreateTemplate)
        return;
    // A cancel that came while the recognizer was working takes effect here: the user's template
    // is rolled back and the next waiting operation starts, without an error for the page.
    if (m_importStage == StageCancelled) {
        rollBackUserTemplate();
        m_importStage = StageIdle;
        runNext();
        return;
    }
    logInfo(importWho("onRecognizeSuccess"), QStringLiteral("onRecognizeSuccess: %1 ms").arg(m_elapsed.elapsed()));
    m_elapsed.restart();
    if (!m_dispatcher || !m_recognizer) {
        onHandleError(-1);
        return;
    }
    m_importStage = StageRecognized;
    // The tags go on the document ahead of preprocessCustomTemplate, which is given the same
    // handle but not the recognition result.
    m_dispatcher->addTagByAiRecResultV2(m_userTemplate, m_recognizer->recognizeResult());
    // The handle travels as text because a JSON number read as a double cannot hold 64-bit values
    // above 2^53 exactly. A title height of 0, as set without a default template, is replaced by
    // 95.
    const QJsonObject prepare{
        {QStringLiteral("titleRestrictedHeight"), m_titleRestrictedHeight ? m_titleRestrictedHeight : 95},
        {QStringLiteral("defaultHandle"), QString::number(m_defaultTemplate)}};
    m_templateStructure = kaiyexdispatcher::dispatchServiceResultData(
        m_dispatcher->preprocessCustomTemplate(m_userTemplate, prepare), QStringLiteral("preprocessCustomTemplate"));
    sendUploadTemplateFinishedOperation(m_requestId, QStringLiteral("recognizeFinish"), 0);
    const QJsonArray textArea =
        m_templateStructure.value(QStringLiteral("text")).toObject().value(QStringLiteral("area")).toArray();
    // The requests made here are still listed as pending when the call returns. With none pending
    // the theme is made at once; otherwise createThemeTemplate waits for the last fragment.
    if (m_fragments)
        m_fragments->analysePages(m_templateStructure, textArea);
    if (!m_fragments || m_fragments->pendingClipPages().isEmpty())
        createThemeTemplate();
    // Does not depend on the fragments: the pictures follow the theme step when no fragment was
    // awaited and go out ahead of it otherwise.
    sendUserBackgroundImages();
}

void KCustomGenerateHandle::createThemeTemplate()
{
    // Tested again because the wait for fragments lies between recognition and this point, and the
    // import may have been cancelled meanwhile.
    if (m_importStage == StageCancelled) {
        rollBackUserTemplate();
        m_importStage = StageIdle;
        runNext();
        return;
    }
    m_importStage = StageMakingTheme;
    const QMap<QString, QString> clips = m_fragments ? m_fragments->clipPaths() : QMap<QString, QString>();
    // A kind without a downloaded fragment gets an empty path from clips.value(). The text page
    // has an empty path in any case, as no fragment is requested for it. Area and direction come
    // from the recognised structure, with or without a fragment.
    auto entry = [&](const QString &type) {
        const QJsonObject page = m_templateStructure.value(type).toObject();
        return QJsonObject{{QStringLiteral("path"), type == QLatin1String("text") ? QString() : clips.value(type)},
                           {QStringLiteral("area"), page.value(QStringLiteral("area")).toArray()},
                           {QStringLiteral("direction"), page.value(QStringLiteral("direction")).toString()}};
    };
    QJsonObject theme;
    for (const char *type : {"title", "contents", "sectionTitle", "text", "endPage"})
        theme.insert(QLatin1String(type), entry(QLatin1String(type)));
    const QJsonValue textIndex =
        m_templateStructure.value(QStringLiteral("text")).toObject().value(QStringLiteral("index"));
    // Slide 2 is taken when the structure gives no number for the text page.
    theme.insert(QStringLiteral("text_slide_index"), textIndex.isDouble() ? textIndex.toInt() : 2);
    theme.insert(QStringLiteral("theme_colors"), m_userSchemeColors.value(QStringLiteral("theme_colors")).toArray());
    theme.insert(QStringLiteral("background_type"), m_userSchemeColors.value(QStringLiteral("background_type")));
    m_dispatcher->makeThemeTemplate(m_userTemplate, theme);
    m_dispatcher->extractAndSetThemeFont(m_userTemplate);
    logInfo(importWho("createThemeTemplate"), QStringLiteral("makeThemeTemplate: %1 ms").arg(m_elapsed.elapsed()));
    // The user's template becomes the current one only after the theme is made, so the failure and
    // cancel branches above leave this assignment undone.
    m_currentTemplate = m_userTemplate;
    sendUploadTemplateFinishedOperation(m_requestId, QStringLiteral("makeThemeTemplate"), 0);
    continueWhenReady();
}

void KCustomGenerateHandle::sendUserBackgroundImages()
{
    const QStringList pictures = m_recognizer ? m_recognizer->backgroundPictures() : QStringList();
    QVariantList slides;
    if (!pictures.isEmpty()) {
        for (const char *type : {"title", "contents", "sectionTitle", "text", "endPage"}) {
            const QJsonValue index = m_templateStructure.value(QLatin1String(type)).toObject().value(QStringLiteral("index"));
            const int number = index.isDouble() ? index.toInt() : -1;
            // Indexes count from 1 and the list from 0: with five pictures, index 5 reads entry 4,
            // while index 6 or a missing index gives code -1 and an empty path.
            const bool present = number >= 1 && number <= pictures.size();
            slides.append(QVariantMap{{QStringLiteral("pageType"), QLatin1String(type)},
                                      {QStringLiteral("code"), present ? 0 : -1},
                                      {QStringLiteral("path"), present ? pictures.at(number - 1) : QString()}});
        }
    }
    // Sent even when there are no pictures, with code -1 and an empty list, so the page gets an
    // answer in that case too.
    emit sigJsApiEvent(QStringLiteral("yex_ai_user_background_image_callback"),
                       {{QStringLiteral("requestId"), m_requestId},
                        {QStringLiteral("code"), pictures.isEmpty() ? -1 : 0},
                        {QStringLiteral("slides"), slides}});
}
