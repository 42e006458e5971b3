#include "conversion/kcustomgenerateppt.h"

#include "support/kyexslidehelpers.h"
#include "transport/bridges/kaiyexdispatcher.h"

#include <QJsonArray>

using kaiyexdispatcher::dispatchServiceResultData;

namespace {

QString slideTypeOf(const QString &pageType)
{
    static const QMap<QString, QString> table{{QStringLiteral("pt_title"), QStringLiteral("title")},
                                              {QStringLiteral("pt_contents"), QStringLiteral("contents")},
                                              {QStringLiteral("pt_section_title"), QStringLiteral("sectionTitle")},
                                              {QStringLiteral("pt_text"), QStringLiteral("text")},
                                              {QStringLiteral("pt_end"), QStringLiteral("endPage")}};
    return table.value(pageType);
}

int intOr(const QJsonObject &object, const QString &key, int fallback)
{
    const QJsonValue value = object.value(key);
    return value.isDouble() ? value.toInt() : fallback;
}

} // namespace

KCustomGeneratePpt::KCustomGeneratePpt(std::shared_ptr<kaiyexdispatcher::KaiYexDispatcher> dispatcher,
                                       IKDocument *hostDocument, std::shared_ptr<KTransactionController> transaction,
                                       std::shared_ptr<KYexNavimoDispatcher> navimoDispatcher, QObject *parent)
    : QObject(parent), m_dispatcher(std::move(dispatcher)), m_hostDocument(hostDocument),
      m_transaction(std::move(transaction)), m_navimo(std::move(navimoDispatcher))
{
}

void KCustomGeneratePpt::prepareTemplate(quint64 templateHandle, const QJsonObject &params, int imageFrom,
                                         bool isDefault)
{
    if (templateHandle == 0 || params.isEmpty()) {
        emit sigOccurException(2);
        return;
    }
    m_imageFrom = imageFrom;
    m_prepared = templateHandle;
    m_isDefaultTemplate = isDefault;
    // A user template keeps the height measured on the default template.
    if (isDefault)
        m_titleRestrictedHeight = titleRestrictedHeight(templateHandle);
    m_description.clear();
    m_description.load(params);
    regroupContents(templateHandle);
    m_pageSlides[templateHandle] = std::vector<int>(size_t(m_description.pageList().size()), -1);
}

void KCustomGeneratePpt::regroupContents(quint64 templateHandle)
{
    m_contentsOffset = 0;
    if (!m_dispatcher)
        return;
    const KComPtr<IKPresentation> presentation =
        kaiyexdispatcher::KaiYexDispatcher::presentationOfHandle(templateHandle);
    // A template of nine slides or more has contents slides enough for any outline.
    if (presentation && slideCount(presentation.get()) >= 9)
        return;
    const QJsonObject answer = dispatchServiceResultData(
        m_dispatcher->findTargetSlideBySlideType(templateHandle, QJsonObject{{"slideType", "contents"}}),
        QStringLiteral("findTargetSlideBySlideType"));
    const int capacity = intOr(answer, QStringLiteral("slideItemCnt"), -1);
    if (capacity > 0)
        m_contentsOffset = m_description.buildSlideShapes(capacity);
}

int KCustomGeneratePpt::findTargetSlide(const QString &pageType, const QJsonObject &page)
{
    if (!m_dispatcher)
        return -1;
    int itemCount = -1;
    if (pageType == QLatin1String("pt_contents")) {
        for (const QJsonValue &shape : page.value(QStringLiteral("slideShapes")).toArray())
            itemCount = shape.toObject().value(QStringLiteral("list")).toArray().size();
    }
    const QJsonObject request{{"slideType", slideTypeOf(pageType)}, {"slideItemCnt", itemCount / 2}};
    const QJsonObject answer = dispatchServiceResultData(m_dispatcher->findTargetSlideBySlideType(m_prepared, request),
                                                         QStringLiteral("findTargetSlideBySlideType"));
    return intOr(answer, QStringLiteral("slideIndex"), -1);
}

void KCustomGeneratePpt::fillPageAt(int page, int slideIndex)
{
    const QList<BeautifyPageDescription::PageEntry> &pages = m_description.pageList();
    if (page < 0 || page >= pages.size() || !m_dispatcher)
        return;
    BeautifyPageDescription::PageEntry entry = pages.at(page);
    QJsonObject slide = entry.slide;
    slide.insert(QStringLiteral("slideIndex"), slideIndex);
    const int document = page - m_contentsOffset;
    if (entry.pageType == QLatin1String("pt_text") && document >= 0 && document < m_description.documentList().size()) {
        QString title;
        QStringList texts;
        QJsonArray paragraphs;
        BeautifyPageDescription::collectPageTexts(m_description.documentList().at(document), title, texts, paragraphs);
        QJsonArray shapes = slide.value(QStringLiteral("slideShapes")).toArray();
        shapes.append(QJsonObject{{"index", "1"},
                                  {"itemIndex", "1"},
                                  {"templateUnitId", "*f*1"},
                                  {"type", "f"},
                                  {"data", texts.join(QLatin1Char('\r'))},
                                  {"para_infos", paragraphs}});
        slide.insert(QStringLiteral("slideShapes"), shapes);
    }
    m_dispatcher->beautifyTargetSlide(m_prepared, slide);
    insertLogo(slideIndex);
}

QJsonObject KCustomGeneratePpt::logoParams() const
{
    return QJsonObject{{"imgPath", m_logoPath},   {"imgWidth", m_logoWidth}, {"imgHeight", m_logoHeight},
                       {"imgLeft", m_logoLeft},   {"imgTop", m_logoTop},     {"logoPosType", m_logoPosType}};
}

void KCustomGeneratePpt::insertLogo(int slideIndex)
{
    // A user template carries its logo from the customisation.
    if (m_logoPath.isEmpty() || !m_isDefaultTemplate || !m_dispatcher)
        return;
    QJsonObject params = logoParams();
    params.insert(QStringLiteral("slideIndex"), slideIndex);
    m_dispatcher->insertCustomLogo(m_prepared, params);
}

int KCustomGeneratePpt::titleRestrictedHeight(quint64 templateHandle)
{
    if (templateHandle == 0 || !m_dispatcher)
        return 0;
    const QJsonObject answer = dispatchServiceResultData(m_dispatcher->getTitleRestrictedHeight(templateHandle),
                                                         QStringLiteral("getTitleRestrictedHeight"));
    return intOr(answer, QStringLiteral("height"), 0);
}

int KCustomGeneratePpt::slideCountOf(quint64 templateHandle)
{
    return int(m_pageSlides[templateHandle].size());
}

void KCustomGeneratePpt::applyBackgroundPicture(quint64 templateHandle, const QString &path)
{
    if (m_dispatcher)
        m_dispatcher->changeMasterBackground(templateHandle, path);
}

void KCustomGeneratePpt::applyCoverPicture(quint64 templateHandle, const QString &path)
{
    if (m_dispatcher)
        m_dispatcher->changeTitlePageBackground(templateHandle, path);
}

void KCustomGeneratePpt::setLogo(const QString &path, int width, int height, int left, int top, int posType)
{
    m_logoPath = path;
    m_logoWidth = width;
    m_logoHeight = height;
    m_logoLeft = left;
    m_logoTop = top;
    m_logoPosType = posType;
}

void KCustomGeneratePpt::insertLogoOnAllSlides(quint64 templateHandle)
{
    if (m_dispatcher)
        m_dispatcher->insertCustomLogoForAllSlide(templateHandle, logoParams());
}

void KCustomGeneratePpt::applyMasterSchemeColors(quint64 templateHandle, const QJsonObject &colours)
{
    if (m_dispatcher)
        m_dispatcher->applyMasterSchemeColors(templateHandle, colours);
}

void KCustomGeneratePpt::applyTitlePageSchemeColors(quint64 templateHandle, const QJsonObject &colours)
{
    if (m_dispatcher)
        m_dispatcher->applyTitlePageSchemeColors(templateHandle, colours);
}

void KCustomGeneratePpt::generatePreview(quint64)
{
}

void KCustomGeneratePpt::generateIntoTemplate(quint64 templateHandle, const QJsonObject &, bool)
{
    m_prepared = templateHandle;
    m_stopped = false;
}

void KCustomGeneratePpt::stopGenerate()
{
    m_stopped = true;
}

void KCustomGeneratePpt::removeTemplate(quint64 templateHandle)
{
    m_pageSlides.erase(templateHandle);
    if (m_prepared == templateHandle)
        m_prepared = 0;
}
