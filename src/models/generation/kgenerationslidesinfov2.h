#pragma once
// The generation outline of the second generation controller: it keeps the
// outline document of the service's reply, derives the page list from it and
// writes selected pages back as a smaller outline document, encrypted, for the
// server-side generation request.
#include "models/generation/kgenerationslidesinfo.h"
#include "models/outlinetree/kaiyexoutlinedata.h"
#include "mra/mratypes.h"

#include <QList>

class KGenerationSlidesInfov2 : public KGenerationSlidesInfo
{
    Q_OBJECT
public:
    // Nothing to work on: an empty page-index list, or no document.
    static constexpr HRESULT E_NOTHING_TO_WORK_ON = HRESULT(0x8FE20001u);
    // The document is not a multi-page outline.
    static constexpr HRESULT E_NOT_MULTI_PAGE = HRESULT(0x8FE20002u);

    KGenerationSlidesInfov2();
    ~KGenerationSlidesInfov2() override;

    std::shared_ptr<kaiyex_outline_data::Document> outlineDocument;

    HRESULT loadOutlineJson(const QJsonObject &outline);
    HRESULT rebuildPages(kaiyex_outline_data::Document *document);
    // Writes an outline document of the listed pages into out; indexes that
    // name no page of the document are skipped.
    HRESULT buildOutlineDocument(const QList<int> &pageIndexes, QJsonObject &out);
    // The outline document of the listed pages, encrypted, with the options,
    // added to the body. Fails when the document or the encryption fails.
    HRESULT buildGenerateRequest(const QList<int> &pageIndexes, QJsonObject &body);
    HRESULT addRequestOptions(const QJsonObject &outline, QJsonObject &body) const;
    using KGenerationSlidesInfo::addRequestOptions;

    QJsonObject buildPageDocument(int from, int to, bool withEndPage, int mode, bool englishOutline) override;

    static QString pageTypeText(int pageType);
};
