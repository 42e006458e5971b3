#include "check/intention/kcheckpptintention.h"

#include "check/controller/kcheckpptlauncher.h"
#include "check/controller/kslidestructurerecognizer.h"
#include "check/fonts/kfenroresourcedownloader.h"
#include "check/rules/kcheckgeometry.h"
#include "check/rules/kcheckpptelementbase.h"
#include "check/rules/kcheckresults.h"
#include "core/entry/kyexnavimo.h"
#include "core/intentions/kintentionregistry.h"
#include "core/sdk/kxaesrsaencrypt.h"
#include "hoxel/kxmainwindow.h"
#include "mralite/kfontlibrary.h"
#include "mralite/klitestyle.h"
#include "mralite/klitewidgets.h"
#include "mralite/kxapplication.h"
#include "mralite/kxonlinefontcontroller.h"
#include "support/edits/ktransactioncontroller.h"
#include "support/selection/kyexshapetext.h"
#include "support/slides/kyexslidehelpers.h"
#include "transport/shared/kyexbaselog.h"
#include "vrx/kclientinfo.h"
#include "vrx/ksettings.h"
#include "yexcore/abstractshape.h"
#include "yexcore/kyexcheckapi.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

using namespace kyexnavimocheckppt;

namespace {
const KIntentionFactoryItem<KCheckPptIntention> s_checkPptItem(u"KCheckPptIntention", u"ai_yex_check_ppt_intention");

const QString kStartCheck = QStringLiteral("StartCheck");

bool isViewSwitchRefused(const QString &method)
{
    return method == QLatin1String("ApplyAdjust") || method == QLatin1String("Preview")
           || method == QLatin1String("CardClick") || method == QLatin1String("ApplyAdjustFontChange");
}
} // namespace

KCheckPptIntention::KCheckPptIntention(const QString &intentionCode, KYexNavimo *navimo, QObject *parent)
    : IIntention(intentionCode, navimo, parent)
{
    m_launcher = new KCheckPptLauncher(presentation());
    m_fontDownloader = new KFenroResourceDownloader(this);
    m_billingKey = QStringLiteral("zep_yex_check_ppt");
    if (m_transaction)
        m_transaction->setName(vrx::kCachedTr("kyexnavimo_translate", "checkPpt"));
    m_methodHandlers = {
        {QStringLiteral("StartCheck"), &KCheckPptIntention::startCheck},
        {QStringLiteral("SetResultData"), &KCheckPptIntention::setResultData},
        {QStringLiteral("ApplyAdjust"), &KCheckPptIntention::applyAdjust},
        {QStringLiteral("Preview"), &KCheckPptIntention::preview},
        {QStringLiteral("GetPptInfo"), &KCheckPptIntention::getPptInfo},
        {QStringLiteral("CardClick"), &KCheckPptIntention::cardClick},
        {QStringLiteral("GetIndexBySlideId"), &KCheckPptIntention::getIndexBySlideId},
        {QStringLiteral("CheckLoadFinish"), &KCheckPptIntention::checkLoadFinish},
        {QStringLiteral("LockEdit"), &KCheckPptIntention::lockEdit},
        {QStringLiteral("UnLockEdit"), &KCheckPptIntention::unlockEdit},
        {QStringLiteral("PreviewFontChange"), &KCheckPptIntention::previewFontChange},
        {QStringLiteral("ApplyAdjustFontChange"), &KCheckPptIntention::applyAdjustFontChange},
        {QStringLiteral("IsPresReadOnly"), &KCheckPptIntention::isPresReadOnly},
    };
    m_updateHandlers = {
        {QStringLiteral("UpdateCardStatus"), &KCheckPptIntention::updateCardStatus},
        {QStringLiteral("UpdateSlideIndex"), &KCheckPptIntention::updateSlideIndex},
    };
    connect(m_launcher, &KCheckPptLauncher::sigCheckPptResult, this, &KCheckPptIntention::onCheckPptResult);
    connect(m_launcher, &KCheckPptLauncher::sigCheckFinished, this, &KCheckPptIntention::onCheckFinish);
    connect(m_launcher, &KCheckPptLauncher::sigUpdateCardInfo, this, &KCheckPptIntention::onUpdateCardInfo);
    connect(m_launcher, &KCheckPptLauncher::sigError, this, &KCheckPptIntention::onCheckPptLaunchError);
}

KCheckPptIntention::~KCheckPptIntention()
{
    if (m_editLocked && qApp)
        qApp->removeEventFilter(this);
    if (m_toast)
        m_toast->deleteLater();
    delete m_launcher;
    m_methodHandlers.clear();
    m_updateHandlers.clear();
}

KLiteToastWidget *KCheckPptIntention::toast() const
{
    return m_toast.data();
}

IKPresentation *KCheckPptIntention::presentation() const
{
    return m_document ? KComPtr<IKDocument>(m_document).query<IKPresentation>().get() : nullptr;
}

bool KCheckPptIntention::handleMethodMessage(const QVariantMap &message)
{
    return dispatchCardCall(message);
}

bool KCheckPptIntention::handleEntryPanelClick(const QString &, const QVariantMap &params)
{
    dispatchCardCall(params);
    return false;
}

void KCheckPptIntention::handleRequest(const knavimo::KNavimoIpcResult &request)
{
    dispatchCardCall(request.resultMap);
}

bool KCheckPptIntention::dispatchCardCall(const QVariantMap &message)
{
    const QString method = message.value(QStringLiteral("method")).toString();
    if (method.isEmpty()) {
        sendMethodError(method, 1);
        return false;
    }
    KComPtr<IKDocumentWindow> window;
    int viewType = 0;
    if (IKPresentation *p = presentation(); p && SUCCEEDED(presentationWindow(p, window.put())) && window) {
        if (FAILED(window->getViewType(&viewType)))
            viewType = 0;
        if (viewType != kViewNormal) {
            if (method == kStartCheck) {
                switchToNormalView();
            } else if (isViewSwitchRefused(method)) {
                showCheckToast(1);
                return true;
            }
        }
    }
    bool ok = false;
    if (const auto handler = m_methodHandlers.value(method)) {
        ok = (this->*handler)(message.value(QStringLiteral("params")).toMap());
    } else if (const auto update = m_updateHandlers.value(method)) {
        ok = (this->*update)();
    } else {
        sendMethodError(method, 1);
        return false;
    }
    if (!ok)
        sendMethodError(method, 3);
    return ok;
}

void KCheckPptIntention::sendToCard(const QVariantMap &answer)
{
    if (!m_callbackReceiver)
        return;
    QVariantMap map = answer;
    map.insert(QStringLiteral("ai_func_key"), QStringLiteral("ai_yex_check_ppt"));
    postToHostCallback(map);
}

void KCheckPptIntention::sendMethodError(const QString &method, int code)
{
    sendToCard({{"method", method}, {"status", false}, {"errorCode", code}});
}

// ---- card methods

bool KCheckPptIntention::startCheck(const QVariantMap &params)
{
    if (!params.contains(QStringLiteral("items")))
        return false;
    QSet<int> types;
    for (const QJsonValue &item : QJsonValue::fromVariant(params.value(QStringLiteral("items"))).toArray()) {
        const QJsonObject o = item.toObject();
        if (!o.contains(QStringLiteral("type")))
            continue;
        const int type = o.value(QStringLiteral("type")).toInt(0);
        if (type >= 0 && type <= 6)
            types.insert(type);
    }
    if (params.contains(QStringLiteral("range"))) {
        const QJsonObject range = QJsonValue::fromVariant(params.value(QStringLiteral("range"))).toObject();
        m_launcher->setSlideRange(range.value(QStringLiteral("start")).toInt(0), range.value(QStringLiteral("end")).toInt(0));
    }
    return m_launcher->startCheck(types);
}

bool KCheckPptIntention::setResultData(const QVariantMap &params)
{
    if (!params.contains(QStringLiteral("datas")))
        return false;
    QVariantList filed;
    QSet<QString> seenProposals;
    for (const QJsonValue &v : QJsonValue::fromVariant(params.value(QStringLiteral("datas"))).toArray()) {
        const QJsonObject o = v.toObject();
        if (!o.contains(QStringLiteral("type")))
            continue;
        const int type = o.value(QStringLiteral("type")).toInt(0);
        if (type < 3 || type > 5)
            continue;
        const int slideId = o.value(QStringLiteral("slideId")).toInt(0);
        const int shapeId = o.value(QStringLiteral("shapeId")).toInt(0);
        if (type == CheckFont) {
            // A font proposal needs a text slide of the structure.
            if (m_launcher->hasNoTextSlides())
                continue;
        } else if (type == CheckTextContent) {
            const QString src = o.value(QStringLiteral("content")).toObject().value(QStringLiteral("srcText")).toString();
            const QString key = QStringLiteral("%1/%2/%3").arg(slideId).arg(shapeId).arg(src);
            if (seenProposals.contains(key))
                continue;
            seenProposals.insert(key);
        }
        const int number = m_launcher->addResultFromCardData(type, o);
        if (number != -1)
            filed.append(QVariantMap{{"cmdType", type}, {"cmdId", number}});
    }
    if (filed.isEmpty())
        return false;
    sendToCard({{"method", "SetResultData"}, {"data", filed}});
    return true;
}

bool KCheckPptIntention::applyFix(const QVariantMap &params)
{
    if (!m_navimo || !presentation() || !params.contains(QStringLiteral("cmdId")))
        return false;
    const int number = params.value(QStringLiteral("cmdId")).toInt();
    CheckCard *card = nullptr;
    if (!m_launcher->findCard(number, &card, true))
        return false;
    const int type = card->type;
    const bool ok = m_launcher->executeFix(number, false);
    QVariantMap answer{{"type", type},
                       {"method", type == CheckFont ? QStringLiteral("ApplyAdjustFontChange") : QStringLiteral("ApplyAdjust")},
                       {"status", ok}};
    if (!ok)
        answer.insert(QStringLiteral("code"), 2);
    sendToCard(answer);
    return true;
}

bool KCheckPptIntention::applyAdjust(const QVariantMap &params)
{
    return applyFix(params);
}

CheckFontCountResult *KCheckPptIntention::fontCardResult(int number) const
{
    CheckCard *card = nullptr;
    if (!m_launcher->findCard(number, &card, true) || card->type != CheckFont || card->results.isEmpty())
        return nullptr;
    return dynamic_cast<CheckFontCountResult *>(card->results.first().get());
}

int KCheckPptIntention::fontCardNumber(const QVariantMap &params) const
{
    if (!m_navimo || !presentation() || !params.contains(QStringLiteral("cmdId")))
        return -1;
    const int number = params.value(QStringLiteral("cmdId")).toInt();
    return fontCardResult(number) ? number : -1;
}

bool KCheckPptIntention::isFontAvailable(const QString &name) const
{
    if (KxOnlineFontController::instance()->indexOfFont(name) != -1)
        return true;
    const QFileInfoList files = QDir(makeHiddenCacheDir()).entryInfoList(QDir::Files, QDir::Unsorted);
    return std::any_of(files.cbegin(), files.cend(),
                       [&](const QFileInfo &file) { return file.completeBaseName() == name; });
}

bool KCheckPptIntention::applyAdjustFontChange(const QVariantMap &params)
{
    const int number = fontCardNumber(params);
    if (number == -1)
        return false;
    const CheckFontCountResult *font = fontCardResult(number);
    if (isFontAvailable(font->name))
        return applyAdjust(params);
    m_fontDownloader->requestFontBatch(number, *font, this, QStringLiteral("onDownloadFontFinished"));
    return true;
}

bool KCheckPptIntention::previewFontChange(const QVariantMap &params)
{
    const int number = fontCardNumber(params);
    if (number == -1)
        return false;
    const CheckFontCountResult *font = fontCardResult(number);
    if (isFontAvailable(font->name)) {
        // A failed preview of a font card sends nothing.
        preview(params);
        return true;
    }
    m_fontDownloader->requestCloudFontToken(number, *font, this, QStringLiteral("onDownloadTempFontFinished"));
    return true;
}

namespace {
bool addPrivateFont(const QString &path)
{
    return KFT_AddPrivateFont(path.utf16(), 1, 0, 0, 0, 256, 1) != 0;
}
} // namespace

void KCheckPptIntention::onDownloadFontFinished(int cmdId, int code, KFenroFontInfo font)
{
    if (code != 0) {
        sendMethodError(QStringLiteral("ApplyAdjustFontChange"), code);
        return;
    }
    CheckFontCountResult *result = fontCardResult(cmdId);
    if (!result)
        return;
    // The file just fetched is the one to use; the card keeps it for later applies.
    if (!font.filePath.isEmpty())
        result->filePath = font.filePath;
    if (!result->filePath.isEmpty() && !addPrivateFont(result->filePath))
        logError(QStringLiteral("KCheckPptIntention::onDownloadFontFinished"), QStringLiteral("the font file could not be registered"));
    applyAdjust({{QStringLiteral("cmdId"), cmdId}});
}

void KCheckPptIntention::onDownloadTempFontFinished(int cmdId, int code, KFenroFontInfo font)
{
    if (code != 0) {
        sendMethodError(QStringLiteral("PreviewFontChange"), code);
        return;
    }
    CheckFontCountResult *result = fontCardResult(cmdId);
    if (!result)
        return;
    static_cast<KFenroFontInfo &>(*result) = font;
    const bool withFile = !font.filePath.isEmpty();
    if (withFile && !addPrivateFont(font.filePath))
        logError(QStringLiteral("KCheckPptIntention::onDownloadTempFontFinished"), QStringLiteral("the font file could not be registered"));
    preview({{QStringLiteral("cmdId"), cmdId}});
    if (withFile) {
        KFT_RemovePrivateFont(font.name.utf16());
        QFile::remove(font.filePath);
    }
}

void KCheckPptIntention::renderSlides(const QVector<int> &indexes, QVector<QImage> &images, float scale) const
{
    IKPresentation *p = presentation();
    KComPtr<IKSlides> slides;
    int count = 0;
    if (!p || FAILED(p->getSlides(slides.put())) || !slides || FAILED(slides->getCount(&count)))
        return;
    for (int index : indexes) {
        if (index < 1 || index > count)
            continue;
        KComPtr<IKSlide> slide;
        if (FAILED(slides->getItem(VARIANT::fromI4(index), slide.put())) || !slide)
            return;
        QImage image;
        renderSlideImage(slide.get(), scale, &image);
        images.append(image);
    }
}

namespace {

QString pngBase64(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return QString::fromLatin1(bytes.toBase64());
}

} // namespace

bool KCheckPptIntention::preview(const QVariantMap &params)
{
    IKPresentation *p = presentation();
    if (!m_navimo || !p || !params.contains(QStringLiteral("cmdId")))
        return false;
    const int number = params.value(QStringLiteral("cmdId")).toInt();
    CheckCard *card = nullptr;
    if (!m_launcher->findCard(number, &card, true) || card->type == -1 || card->results.isEmpty())
        return false;
    const int type = card->type;
    KComPtr<IKUndoTransaction> undo;
    double width = 0, height = 0;
    if (FAILED(p->getUndoTransaction(0, undo.put())) || !undo || !slideSizeTwips(p, width, height)
        || qAbs(width) <= 0.00001 || qAbs(height) <= 0.00001)
        return false;
    // The pictures are 576 pixels wide at any slide size and screen.
    const float scale = float(576.0 / (width * roundedDpiX() / 1440.0));

    QVector<int> slideIndexes;
    QVector<int> pageTypes;
    int baseIndex = -1;
    if (type == CheckFont) {
        const QMap<int, QSet<int>> classes =
            m_launcher->recognizer() ? m_launcher->recognizer()->slideClasses() : QMap<int, QSet<int>>();
        for (auto it = classes.cbegin(); it != classes.cend(); ++it) {
            int index = 0;
            if (it.key() == 0 || it.key() == 4 || it->isEmpty() || !slideIndexOfSlideId(p, *it->cbegin(), index))
                continue;
            slideIndexes.append(index);
            pageTypes.append(it.key());
        }
        if (slideIndexes.isEmpty())
            slideIndexes.append(1);
    } else {
        for (const CheckResultPtr &r : card->results) {
            int index = 0;
            if (!r || !slideIndexOfSlideId(p, r->slideId(), index) || index == -1)
                continue;
            slideIndexes.append(index);
            if (type == CheckTitlePosition && dynamic_cast<const CheckTitlePosResult *>(r.get())
                && dynamic_cast<const CheckTitlePosResult *>(r.get())->isBase)
                baseIndex = index;
        }
    }
    const bool withShapes = type == CheckTitlePosition || type == CheckLineSpacing;
    QJsonObject beforeShapes, afterShapes;
    if (withShapes && !m_launcher->cardShapesJson(number, scale, beforeShapes))
        return false;
    QVector<QImage> beforeImages, afterImages;
    renderSlides(slideIndexes, beforeImages, scale);
    try {
        undo->begin(KFALSE);
    } catch (...) {
        return false;
    }
    if (m_launcher->executeFix(number, true) && (!withShapes || m_launcher->cardShapesJson(number, scale, afterShapes)))
        renderSlides(slideIndexes, afterImages, scale);
    try {
        undo->cancel();
    } catch (...) {
        return false;
    }
    if (beforeImages.isEmpty() || afterImages.isEmpty())
        return false;
    const QJsonArray before = beforeShapes.value(QStringLiteral("shapes")).toArray();
    const QJsonArray after = afterShapes.value(QStringLiteral("shapes")).toArray();
    if (before.size() != after.size())
        return false;
    QVariantList imgs;
    for (int i = 0; i < beforeImages.size() && i < afterImages.size(); ++i) {
        QVariantMap item;
        if (i < slideIndexes.size())
            item.insert(QStringLiteral("index"), slideIndexes[i]);
        if (type == CheckTitlePosition && i < before.size())
            item.insert(QStringLiteral("isBaseShape"), slideIndexes.value(i, -1) == baseIndex);
        if (i < pageTypes.size())
            item.insert(QStringLiteral("pageType"), pageTypes[i]);
        QVariantMap src{{"data", pngBase64(beforeImages[i])}};
        QVariantMap dest{{"data", pngBase64(afterImages[i])}};
        if (i < before.size())
            src.insert(QStringLiteral("shapePos"), before[i].toObject().value(QStringLiteral("shapePos")).toVariant());
        if (i < after.size())
            dest.insert(QStringLiteral("shapePos"), after[i].toObject().value(QStringLiteral("shapePos")).toVariant());
        item.insert(QStringLiteral("srcImg"), src);
        item.insert(QStringLiteral("destImg"), dest);
        imgs.append(item);
    }
    sendToCard({{"type", type},
                {"cmdId", number},
                {"method", type == CheckFont ? QStringLiteral("PreviewFontChange") : QStringLiteral("Preview")},
                {"data", QVariantMap{{"imgWidth", beforeImages[0].width()},
                                     {"imgHeight", beforeImages[0].height()},
                                     {"imgs", imgs}}}});
    return true;
}

bool KCheckPptIntention::getPptInfo(const QVariantMap &)
{
    QJsonObject data;
    collectPresentationInfo(data);
    sendToCard({{"method", "GetPptInfo"}, {"data", data.toVariantMap()}});
    return true;
}

namespace {

constexpr int kTitleTextLimit = 300;
constexpr int kBodyTextLimit = 1000;

// The text of a shape, table cells and SmartArt nodes included; the fonts of
// its runs go to fonts when asked.
QString collectShapeText(IKShape *shape, QSet<QString> &fonts, bool collectFonts)
{
    auto addFonts = [&](const drawing::AbstractShape *d) {
        if (!collectFonts || !d)
            return;
        for (const drawing::RunFormat &r : drawing::textRuns(d)) {
            for (int kind : {0, 1}) {
                const QString name = r.fontName(kind);
                if (!name.isEmpty())
                    fonts.insert(name);
            }
        }
    };
    int kind = 0;
    shape->getType(&kind);
    QString text;
    if (kind == kShapeTable) {
        KComPtr<IKTable> table;
        int rows = 0, columns = 0;
        if (SUCCEEDED(shape->getTable(table.put())) && table && SUCCEEDED(table->getRowCount(&rows))
            && SUCCEEDED(table->getColumnCount(&columns))) {
            for (int row = 1; row <= rows; ++row) {
                for (int column = 1; column <= columns; ++column) {
                    KComPtr<IKShape> cell;
                    if (SUCCEEDED(table->getCellShape(row, column, cell.put())) && cell)
                        if (const drawing::AbstractShape *d = drawingOf(cell.get()); d && d->hasTextBody()) {
                            text += d->text();
                            addFonts(d);
                        }
                }
            }
        }
    } else if (kind == kShapeSmartArt) {
        smartArtText(shape, text);
    } else if (const drawing::AbstractShape *d = drawingOf(shape); d && d->hasTextBody()) {
        text = d->text();
        addFonts(d);
    }
    return text;
}

bool isRecommendedFontSet(const QSet<QString> &fonts)
{
    static const QSet<QString> recommended{QStringLiteral("宋体"), QStringLiteral("微软雅黑"), QStringLiteral("等线")};
    return fonts.size() >= 1 && fonts.size() <= 3 && recommended.contains(fonts);
}

} // namespace

void KCheckPptIntention::collectPresentationInfo(QJsonObject &data) const
{
    IKPresentation *p = presentation();
    const KSlideStructureRecognizer *recognizer = m_launcher->recognizer();
    const bool noTextSlides = m_launcher->hasNoTextSlides();
    const QVector<CheckShapeRef> titles = recognizer ? recognizer->titleShapes() : QVector<CheckShapeRef>();
    QString titleText, bodyText;
    QJsonArray texts;
    QSet<QString> usedFonts;
    if (p) {
        const QPair<int, int> range = m_launcher->slideRange();
        forEachSlide(
            p,
            [&](IKSlide *slide) {
                const int slideId = slideIdOf(slide);
                const int slideClass = recognizer ? recognizer->slideClassOfSlide(slideId) : -1;
                const bool collectFonts = !noTextSlides && slideClass >= 1 && slideClass <= 3;
                forEachShape(slide, [&](IKShape *shape) {
                    int kind = 0;
                    uint32_t id = 0;
                    if (FAILED(shape->getType(&kind)) || FAILED(shape->getId(&id)) || int(id) == -1)
                        return true;
                    const QString text = collectShapeText(shape, usedFonts, collectFonts);
                    if (text.isEmpty())
                        return true;
                    texts.append(QJsonObject{{"text", text}, {"slideId", slideId}, {"shapeId", int(id)}});
                    const bool isTitle = std::any_of(titles.cbegin(), titles.cend(), [&](const CheckShapeRef &t) {
                        return t.slideId == slideId && t.shapeId == int(id);
                    });
                    if (isTitle) {
                        if (text.size() + titleText.size() < kTitleTextLimit)
                            titleText += text;
                    } else if (text.size() + bodyText.size() < kBodyTextLimit) {
                        bodyText += text;
                    }
                    return true;
                });
                return true;
            },
            range.first, range.second);
    }
    QString name;
    if (p)
        p->getName(&name);
    const QJsonObject summary{{"docName", name}, {"page_title", titleText}, {"page_content", bodyText}};
    QString cipherText;
    QByteArray encryptedKey;
    vrx::KPluginsSettings settings;
    settings.beginGroup(QStringLiteral("kyexaigc"));
    const QString publicKey = settings.value(QStringLiteral("checkPptRsaPublicKey")).toString();
    // Without the key the card still gets the plain summary it reads.
    if (publicKey.isEmpty())
        logError(QStringLiteral("GetPptInfo"), QStringLiteral("the setting checkPptRsaPublicKey of the group kyexaigc is missing"));
    else if (!aesRsaEncrypt(QString::fromUtf8(QJsonDocument(summary).toJson(QJsonDocument::Indented)), publicKey,
                            cipherText, encryptedKey))
        logError(QStringLiteral("GetPptInfo"), QStringLiteral("the summary could not be encrypted"));
    data.insert(QStringLiteral("docInfo"), QJsonObject{{"kv", "20160113"},
                                                       {"token", QString::fromUtf8(encryptedKey)},
                                                       {"encrypted_data", cipherText},
                                                       {"doc", summary}});
    data.insert(QStringLiteral("usedFontCount"), usedFonts.size());
    data.insert(QStringLiteral("recommendFonts"), isRecommendedFontSet(usedFonts));
    data.insert(QStringLiteral("texts"), texts);
}

bool KCheckPptIntention::cardClick(const QVariantMap &params)
{
    if (!params.contains(QStringLiteral("cmdId")))
        return false;
    CheckCard *card = nullptr;
    if (!m_launcher->findCard(params.value(QStringLiteral("cmdId")).toInt(), &card, false) || card->slideIndex < 1)
        return false;
    IKPresentation *p = presentation();
    KComPtr<IKSlides> slides;
    int count = 0;
    KComPtr<IKSlide> slide;
    if (!p || FAILED(p->getSlides(slides.put())) || !slides || FAILED(slides->getCount(&count))
        || count < card->slideIndex || FAILED(slides->getItem(VARIANT::fromI4(card->slideIndex), slide.put())) || !slide)
        return false;
    const std::shared_ptr<KCheckPptElementBase> rule = createCheckElement(card->type, p, m_launcher->recognizer());
    if (!rule)
        return false;
    rule->highlightResult(*card, slide.get());
    return true;
}

bool KCheckPptIntention::getIndexBySlideId(const QVariantMap &params)
{
    int index = 0;
    if (!params.contains(QStringLiteral("slideId"))
        || !slideIndexOfSlideId(presentation(), params.value(QStringLiteral("slideId")).toInt(), index))
        return false;
    sendToCard({{"method", "GetIndexBySlideId"}, {"slideIdx", index}});
    return true;
}

bool KCheckPptIntention::checkLoadFinish(const QVariantMap &)
{
    return true;
}

bool KCheckPptIntention::lockEdit(const QVariantMap &)
{
    m_editLocked = true;
    lock(2);
    if (qApp)
        qApp->installEventFilter(this);
    return true;
}

bool KCheckPptIntention::unlockEdit(const QVariantMap &)
{
    m_editLocked = false;
    unlock();
    if (qApp)
        qApp->removeEventFilter(this);
    return true;
}

bool KCheckPptIntention::isPresReadOnly(const QVariantMap &)
{
    int readOnly = 0;
    // A state the host cannot give counts as writable.
    if (FAILED(getPresentationReadOnly(presentation(), &readOnly)))
        readOnly = 0;
    sendToCard({{"readOnly", readOnly}, {"method", "IsPresReadOnly"}});
    return true;
}

bool KCheckPptIntention::answerMethodOnly(const QString &method)
{
    sendToCard({{"method", method}});
    return true;
}

bool KCheckPptIntention::updateCardStatus()
{
    return answerMethodOnly(QStringLiteral("UpdateCardStatus"));
}

bool KCheckPptIntention::updateSlideIndex()
{
    return answerMethodOnly(QStringLiteral("UpdateSlideIndex"));
}

// ---- relays

void KCheckPptIntention::onCheckPptResult(QJsonObject result)
{
    QVariantMap map = result.toVariantMap();
    map.insert(QStringLiteral("method"), kStartCheck);
    sendToCard(map);
}

void KCheckPptIntention::onCheckFinish()
{
    sendToCard({{"method", kStartCheck}, {"checkFinish", true}});
}

void KCheckPptIntention::onUpdateCardInfo(QJsonObject info, QString method)
{
    QVariantMap map = info.toVariantMap();
    map.insert(QStringLiteral("method"), method);
    sendToCard(map);
}

void KCheckPptIntention::onCheckPptLaunchError(QString method, int code, int type)
{
    sendToCard({{"method", method}, {"errorCode", code}, {"errorType", type}, {"status", QStringLiteral("false")}});
}

// ---- edit lock and toast

bool KCheckPptIntention::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_editLocked || QApplication::activePopupWidget() || QApplication::activeModalWidget())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::ContextMenu:
        break;
    default:
        return false;
    }
    auto *widget = qobject_cast<QWidget *>(watched);
    if (widget && widget->isEnabled() && !qobject_cast<KxView *>(widget))
        return false;
    KxApplication *app = KxApplication::instance();
    KxMainWindow *main = app ? app->findRelativeMainWindowX(watched) : nullptr;
    KxView *active = main ? main->getActiveCoreView() : nullptr;
    if (!active || active->coreDocument() != m_document)
        return false;
    KComPtr<IKDocumentWindow> window;
    KComPtr<IKView> view;
    if (IKPresentation *p = presentation(); p && SUCCEEDED(presentationWindow(p, window.put())) && window
        && SUCCEEDED(window->getView(view.put())) && view
        && reinterpret_cast<void *>(view.get()) == reinterpret_cast<void *>(active))
        return false;
    showCheckToast(0);
    return true;
}

void KCheckPptIntention::showCheckToast(int kind)
{
    KxApplication *app = KxApplication::instance();
    KxMainWindow *main = app ? app->currentMainWindow() : nullptr;
    if (!main)
        return;
    if (!m_toast) {
        auto *toast = new KLiteToastWidget(main);
        toast->setAttribute(Qt::WA_DeleteOnClose);
        toast->setMessageType(1);
        toast->setShadowThickness(mralite::isCompositingManagerRunning() ? int(KLiteStyle::dpiScaled(8)) : 0);
        toast->setShowUpTime(500);
        toast->setStayTime(2000);
        toast->setFadeOutTime(500);
        toast->setIconType(1);
        toast->setAutoHide(true);
        toast->setAutoVisible(true);
        m_toast = toast;
    }
    if (m_toast->isVisible())
        return;
    if (kind == 0) {
        if (QWidget *area = main->floatingPanelParent()) {
            m_toast->setText(tr("AI is checking the PPT, please wait."));
            m_toast->showOnWidget(area, Qt::AlignTop);
        }
    } else if (kind == 1) {
        if (QWidget *panes = main->taskpaneContainer()) {
            m_toast->setText(tr("Current view does not support this operation, Please switch to Normal View."));
            m_toast->showOnWidget(panes, Qt::AlignCenter);
        }
    }
}
