/*
 * Turns an outline JSON into a page list and selected pages back into JSON. loadOutlineJson reads
 * the document and has rebuildPages derive one page entry per page node; the entries point into
 * the tree of that document, so it must live as long as they do. In the other direction
 * buildOutlineDocument copies the chosen pages into a temporary document, and buildGenerateRequest
 * passes its JSON through addRequestOptions into the request body.
 */
#include "models/generation/kgenerationslidesinfov2.h"

namespace od = kaiyex_outline_data;

KGenerationSlidesInfov2::KGenerationSlidesInfov2()
    : KGenerationSlidesInfo(QString(), false, false)
    , outlineDocument(std::make_shared<od::Document>())
{
}

KGenerationSlidesInfov2::~KGenerationSlidesInfov2()
{
    outlineDocument.reset();
}

// "text_diagram" for pt_text is the value the streamed parsers set and parseMarkedLines looks for,
// so pages loaded here can take details. Values without a case give a null string.
QString KGenerationSlidesInfov2::pageTypeText(int pageType)
{
    switch (pageType) {
    case outline_tree::pt_title: return QStringLiteral("title");
    case outline_tree::pt_contents: return QStringLiteral("contents");
    case outline_tree::pt_section_title: return QStringLiteral("sectionTitle");
    case outline_tree::pt_text: return QStringLiteral("text_diagram");
    case outline_tree::pt_end: return QStringLiteral("endPage");
    default: return QString();
    }
}

HRESULT KGenerationSlidesInfov2::loadOutlineJson(const QJsonObject &outline)
{
    if (!outlineDocument)
        return E_FAIL;
    // Read into a new document: a read that fails part way must not touch the
    // nodes the current pages point to, and a second outline must not inherit
    // the theme and attachments of the first.
    auto document = std::make_shared<od::Document>();
    if (!document->fromJson(outline))
        return E_FAIL;
    outlineDocument = document;
    return rebuildPages(outlineDocument.get());
}

HRESULT KGenerationSlidesInfov2::rebuildPages(od::Document *document)
{
    if (!document)
        return E_NOTHING_TO_WORK_ON;
    // Cleared before the checks, so after E_NOT_MULTI_PAGE the list holds no old pages, only those
    // read before the child that did not fit.
    pages.clear();
    if (!document->rootNode || document->rootNode->nodeType() != outline_tree::NT_MultiPage)
        return E_NOT_MULTI_PAGE;
    auto *root = static_cast<od::MultiPage *>(document->rootNode.get());
    for (od::TreeNodeBase *child : root->children) {
        if (!child || child->nodeType() != outline_tree::NT_Page)
            return E_NOT_MULTI_PAGE;
        auto *pageNode = static_cast<od::Page *>(child);
        SlidePageInfo page;
        page.pageType = pageTypeText(pageNode->pageAttribute->pageType);
        page.outlineNode = pageNode;
        const auto titles = pageNode->childrenOfType(outline_tree::NT_Title);
        if (!titles.empty()) {
            page.title = titles.front()->text();
            page.sectionTitle = page.title;
        }
        if (pageNode->pageAttribute->pageType == outline_tree::pt_section_title) {
            const auto numbers = pageNode->childrenOfType(outline_tree::NT_SectionNum);
            if (!numbers.empty())
                page.number = static_cast<od::SectionNum *>(numbers.front())->num;
        }
        pages.append(page);
    }
    return S_OK;
}

// Pages are written in the order of the index list, and a repeated index writes its page again. If
// no index names a page the result is still S_OK, with an outline without pages.
HRESULT KGenerationSlidesInfov2::buildOutlineDocument(const QList<int> &pageIndexes, QJsonObject &out)
{
    if (pageIndexes.isEmpty())
        return E_NOTHING_TO_WORK_ON;
    if (!outlineDocument)
        return E_FAIL;
    od::Document document;
    document.setDataDescribeType(outline_tree::dt_multi_page);
    document.docName = pages.isEmpty() ? QString() : pages.first().title;
    auto *multiPage = new od::MultiPage;
    auto *sourceRoot = dynamic_cast<od::ContainerNode *>(outlineDocument->rootNode.get());
    for (int index : pageIndexes) {
        od::TreeNodeBase *child = sourceRoot ? sourceRoot->childAt(index) : nullptr;
        if (!child)
            continue; // an index that names no page is skipped
        QJsonObject written;
        // The copy goes through JSON, so the source nodes, which the page entries point to, stay
        // in their own tree.
        child->toJson(written);
        auto *copy = new od::Page;
        copy->fromJson(written);
        multiPage->appendChild(copy);
    }
    if (outlineDocument->attachment())
        document.setAttachment(outlineDocument->attachment()->clone());
    document.rootNode.reset(multiPage);
    document.toJson(out);
    return S_OK;
}

HRESULT KGenerationSlidesInfov2::buildGenerateRequest(const QList<int> &pageIndexes, QJsonObject &body)
{
    QJsonObject outline;
    const HRESULT hr = buildOutlineDocument(pageIndexes, outline);
    if (hr != S_OK)
        return hr;
    return addRequestOptions(outline, body);
}

// The base overload signals failure by an empty object; body is then left as it was. On success a
// key that body already has is overwritten.
HRESULT KGenerationSlidesInfov2::addRequestOptions(const QJsonObject &outline, QJsonObject &body) const
{
    const QJsonObject options = KGenerationSlidesInfo::addRequestOptions(outline);
    if (options.isEmpty())
        return E_FAIL;
    for (auto it = options.begin(); it != options.end(); ++it)
        body.insert(it.key(), it.value());
    return S_OK;
}

// Covers from up to but not including to: 2 and 5 give pages 2, 3 and 4. The other arguments have
// no effect. The HRESULT is dropped, so an empty range shows up as an empty object.
QJsonObject KGenerationSlidesInfov2::buildPageDocument(int from, int to, bool, int, bool)
{
    QList<int> indexes;
    for (int i = from; i < to; ++i)
        indexes.append(i);
    QJsonObject object;
    buildOutlineDocument(indexes, object);
    return object;
}
