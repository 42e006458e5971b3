// Decoration of the current template (background, cover, logo, scheme
// colours), removal of the user's template and the preview pictures of the
// current template for the page.
#include "conversion/kcustomgeneratehandle.h"
#include "conversion/kcustomgenerateppt.h"
#include "transport/bridges/kaiyexdispatcher.h"
#include "transport/shared/kyexbaselog.h"

#include <QBuffer>
#include <QImage>

namespace {
// The logo's box is shared by the direct and the queued change, so both place it alike.
const int kLogoWidth = 170;
const int kLogoHeight = 43;
const int kLogoLeft = 9;
const int kLogoTop = 6;

// The key names are read back by applyQueuedCustomisation and runCustomisation, so they have to
// change together.
QJsonObject colourObject(const QJsonArray &colors, int backgroundType)
{
    return {{QStringLiteral("theme_colors"), colors}, {QStringLiteral("background_type"), backgroundType}};
}

// A failure must not be reported as 0, which stands for success in these answers: 0 becomes -1,
// while 7 stays 7.
QVariantMap failureCode(int code)
{
    return {{QStringLiteral("code"), code ? code : -1}};
}
} // namespace

// The colours that a change with an empty colour list goes back to, chosen by which template is
// current.
QJsonObject KCustomGenerateHandle::ownSchemeColors() const
{
    return m_currentTemplate == m_defaultTemplate ? m_defaultSchemeColors : m_userSchemeColors;
}

// Starts one change at once (queued invocation) or merges it into the waiting one.
#define KCUSTOM_START_CHANGE(method, kind, options, ...)                                                         \
    if (m_runningOperation) {                                                                                  \
        enqueueOperation(kind, QString(), QJsonObject(), requestId, options, 0);                               \
        return S_OK;                                                                                           \
    }                                                                                                          \
    if (!m_filler)                                                                                             \
        return E_FAIL;                                                                                         \
    m_runningOperation = OpApplyCustom;                                                                        \
    QMetaObject::invokeMethod(this, method, Qt::QueuedConnection, __VA_ARGS__);                                \
    return S_OK;

// S_OK means that the change was accepted, not that it is done. The running mark is set before the
// queued call, so a second request made before the slot runs goes to the waiting queue instead of
// starting beside it.
HRESULT KCustomGenerateHandle::applyBackgroundFromCustom(const QString &requestId, const QString &path)
{
    // The slot is found by its name at run time, so renaming it or changing its argument types
    // still compiles but the call then fails. The option key must match the one read in
    // applyQueuedCustomisation.
    KCUSTOM_START_CHANGE("asynApplyBackgroundFromCustom", OpApplyCustom, (QVariantMap{{QStringLiteral("bgPath"), path}}),
                         Q_ARG(QString, requestId), Q_ARG(QString, path))
}

HRESULT KCustomGenerateHandle::applyCoverFromCustom(const QString &requestId, const QString &path)
{
    // The parentheses around the map are required: the preprocessor does not treat braces as
    // grouping and would split the macro arguments at the commas inside them.
    KCUSTOM_START_CHANGE("asynApplyCoverFromCustom", OpApplyCustom,
                         (QVariantMap{{QStringLiteral("coverPath"), path}}), Q_ARG(QString, requestId),
                         Q_ARG(QString, path))
}

HRESULT KCustomGenerateHandle::applyLogoFromCustom(const QString &requestId, const QString &path, int position)
{
    KCUSTOM_START_CHANGE("asynApplyLogoFromCustom", OpApplyCustom,
                         (QVariantMap{{QStringLiteral("logoPath"), path}, {QStringLiteral("logoPosition"), position}}),
                         Q_ARG(QString, requestId), Q_ARG(QString, path), Q_ARG(int, position))
}

HRESULT KCustomGenerateHandle::applySchemeColorFromCustom(const QString &requestId, const QJsonArray &colors,
                                                          int backgroundType)
{
    KCUSTOM_START_CHANGE(
        "asynApplySchemeColorFromCustom", OpApplyCustom,
        (QVariantMap{{QStringLiteral("schemeColor"), colourObject(colors, backgroundType).toVariantMap()}}),
        Q_ARG(QString, requestId), Q_ARG(QJsonArray, colors), Q_ARG(int, backgroundType))
}

HRESULT KCustomGenerateHandle::applySchemeColorForCover(const QString &requestId, const QJsonArray &colors,
                                                        int backgroundType)
{
    // A queued cover change also arrives here through runCustomisation. Without a filler the queue
    // has to be moved on before failing, or the entries behind it would be held up.
    if (!m_runningOperation && !m_filler) {
        runNext();
        return E_FAIL;
    }
    // The kind differs from the other changes because the option key is the same: it alone tells
    // runCustomisation to colour the cover and not the master.
    KCUSTOM_START_CHANGE(
        "asynApplySchemeColorForCover", OpCoverSchemeColor,
        (QVariantMap{{QStringLiteral("schemeColor"), colourObject(colors, backgroundType).toVariantMap()}}),
        Q_ARG(QString, requestId), Q_ARG(QJsonArray, colors), Q_ARG(int, backgroundType))
}
#undef KCUSTOM_START_CHANGE

void KCustomGenerateHandle::asynApplyBackgroundFromCustom(QString, QString path)
{
    // The slot runs later from the event loop, so the filler and the template are checked again.
    // The queue moves on even if there was nothing to change.
    if (m_filler && m_currentTemplate)
        m_filler->applyBackgroundPicture(m_currentTemplate, path);
    runNext();
}

void KCustomGenerateHandle::asynApplyCoverFromCustom(QString, QString path)
{
    if (m_filler && m_currentTemplate)
        m_filler->applyCoverPicture(m_currentTemplate, path);
    runNext();
}

void KCustomGenerateHandle::asynApplyLogoFromCustom(QString, QString path, int position)
{
    if (m_filler && m_currentTemplate) {
        // The logo has to be set first, as the insertion below is given no picture or position of
        // its own.
        m_filler->setLogo(path, kLogoWidth, kLogoHeight, kLogoLeft, kLogoTop, position);
        m_filler->insertLogoOnAllSlides(m_currentTemplate);
    }
    runNext();
}

void KCustomGenerateHandle::asynApplySchemeColorFromCustom(QString, QJsonArray colors, int backgroundType)
{
    // An empty colour list means a return to the template's own colours; the background type
    // passed with it is then ignored.
    if (m_filler && m_currentTemplate)
        m_filler->applyMasterSchemeColors(m_currentTemplate,
                                          colors.isEmpty() ? ownSchemeColors() : colourObject(colors, backgroundType));
    runNext();
}

void KCustomGenerateHandle::asynApplySchemeColorForCover(QString, QJsonArray colors, int backgroundType)
{
    // Unlike the master colours, an empty list has no replacement here and is passed on as it is.
    if (m_filler && m_currentTemplate)
        m_filler->applyTitlePageSchemeColors(m_currentTemplate, colourObject(colors, backgroundType));
    runNext();
}

// Applies everything that was merged into one waiting change, in a fixed order: background, cover,
// logo, colours. The order in which the requests came in is not kept.
int KCustomGenerateHandle::applyQueuedCustomisation(const QString &, const QVariantMap &o)
{
    if (!m_filler)
        return E_FAIL;
    if (m_currentTemplate) {
        // The presence of the key decides, not its value, so an empty path is still passed on as a
        // change.
        if (o.contains(QStringLiteral("bgPath")))
            m_filler->applyBackgroundPicture(m_currentTemplate, o.value(QStringLiteral("bgPath")).toString());
        if (o.contains(QStringLiteral("coverPath")))
            m_filler->applyCoverPicture(m_currentTemplate, o.value(QStringLiteral("coverPath")).toString());
        // Path and position belong together, and a logo option without its partner is skipped.
        if (o.contains(QStringLiteral("logoPosition")) && o.contains(QStringLiteral("logoPath"))) {
            m_filler->setLogo(o.value(QStringLiteral("logoPath")).toString(), kLogoWidth, kLogoHeight, kLogoLeft,
                              kLogoTop, o.value(QStringLiteral("logoPosition")).toInt());
            m_filler->insertLogoOnAllSlides(m_currentTemplate);
        }
        if (o.contains(QStringLiteral("schemeColor"))) {
            const QJsonObject colours = QJsonObject::fromVariantMap(o.value(QStringLiteral("schemeColor")).toMap());
            m_filler->applyMasterSchemeColors(m_currentTemplate,
                                              colours.value(QStringLiteral("theme_colors")).toArray().isEmpty()
                                                  ? ownSchemeColors()
                                                  : colours);
        }
    }
    runNext();
    return S_OK;
}

// A waiting change, cover scheme or export taken from the queue.
void KCustomGenerateHandle::runCustomisation(const PendingOperation &entry)
{
    // Exports and cover colours go back through their public methods. The running mark must be
    // cleared by then, or those methods would put the entry into the queue again.
    switch (entry.kind) {
    case OpExportPreview:
        exportPreviewImg(entry.requestId);
        return;
    case OpCoverSchemeColor: {
        const QJsonObject colours = QJsonObject::fromVariantMap(entry.options.value(QStringLiteral("schemeColor")).toMap());
        applySchemeColorForCover(entry.requestId, colours.value(QStringLiteral("theme_colors")).toArray(),
                                 colours.value(QStringLiteral("background_type")).toInt());
        return;
    }
    default:
        applyQueuedCustomisation(entry.requestId, entry.options);
        return;
    }
}

// Code 0 means that the export was accepted or queued. The pictures follow later through
// onExportImgFinish, which sends them to the page as an event.
QVariantMap KCustomGenerateHandle::exportPreviewImg(const QString &requestId)
{
    if (m_runningOperation) {
        enqueueOperation(OpExportPreview, QString(), QJsonObject(), requestId, {}, 0);
        return {{QStringLiteral("code"), 0}};
    }
    if (!m_filler) {
        runNext();
        return {{QStringLiteral("code"), -1}};
    }
    if (!m_currentTemplate) {
        runNext();
        // Without a current template the reason is the error kept from the default template, or -1
        // if none was recorded.
        return failureCode(m_defaultTemplateError);
    }
    // Kept in a member because the finish handler receives just the picture paths and needs the id
    // for its event.
    m_requestId = requestId;
    m_filler->exportPreview(m_currentTemplate);
    return {{QStringLiteral("code"), 0}};
}

void KCustomGenerateHandle::onExportImgFinish(const QStringList &pictures)
{
    // Results that belong to a cancelled import are dropped without an event.
    if (endCancelledImport())
        return;
    logInfo(QStringLiteral("KCustomGenerateHandle::onExportImgFinish"),
            QStringLiteral("onExportImgFinish: %1 ms").arg(m_elapsed.elapsed()));
    const QString event = QStringLiteral("yex_ai_requestThumbnailData_callback");
    if (pictures.isEmpty()) {
        QVariantMap payload = failureCode(m_defaultTemplateError);
        payload.insert(QStringLiteral("requestId"), m_requestId);
        emit sigJsApiEvent(event, payload);
        // The failed export ends the operation as an import failure would.
        if (m_importStage == StageFilling)
            m_importStage = StageIdle;
        if (m_runningOperation == OpCreateTemplate)
            runNext();
        return;
    }
    m_previewImages = pictures;
    QVariantList slides;
    for (const QString &path : pictures) {
        // An entry without a picture that loads and saves is a failed entry,
        // not a broken thumbnail shown as done.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        const QImage picture = path.isEmpty() ? QImage() : QImage(path);
        if (picture.isNull() || !picture.save(&buffer, "JPG") || bytes.isEmpty()) {
            // The failed entry keeps its place, so that the entries still line up with the slides.
            // If the second of three pictures does not load, the codes are 0, -1, 0 while the
            // event itself reports 0.
            slides.append(QVariantMap{{QStringLiteral("data"), QString()}, {QStringLiteral("code"), -1}});
            continue;
        }
        // The media type has to agree with the JPG format used for saving above.
        slides.append(QVariantMap{
            {QStringLiteral("data"), QStringLiteral("data:image/jpeg;base64,") + QString::fromLatin1(bytes.toBase64())},
            {QStringLiteral("code"), 0}});
    }
    emit sigJsApiEvent(event, {{QStringLiteral("requestId"), m_requestId},
                               {QStringLiteral("code"), 0},
                               {QStringLiteral("slides"), slides}});
    // Reset before runNext, so that the stage of a following operation is not overwritten.
    if (m_importStage == StageFilling)
        m_importStage = StageIdle;
    runNext();
}

// Works only while the user's template is the current one; otherwise code 15 is returned and
// nothing changes.
QVariantMap KCustomGenerateHandle::deleteUserTemplate()
{
    if (!m_currentTemplate || m_currentTemplate != m_userTemplate)
        return {{QStringLiteral("code"), 15}};
    rollBackUserTemplate();
    // Tested again, so a handle that the rollback has set to 0 is not closed a second time.
    if (m_userTemplate) {
        // The filler lets go of the template before it is closed, while the handle still stands
        // for an open presentation.
        if (m_filler)
            m_filler->removeTemplate(m_userTemplate);
        m_dispatcher->closeYexFile(m_userTemplate);
        m_userTemplate = 0;
    }
    // The default template takes over, so that later changes do not go to the closed handle.
    m_currentTemplate = m_defaultTemplate;
    m_userTemplatePath.clear();
    m_userSchemeColors = QJsonObject();
    return {{QStringLiteral("code"), 0}};
}
