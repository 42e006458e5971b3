#pragma once
// The generation controller of every edition but the special one. In the
// multi-page mode (the page's "multiPage") it generates a presentation in two
// stages: a sample of pages (one of each kind and a few content pages), then
// every page still missing in one streamed request whose results name their
// page by its position in that list. Without the mode it is the first
// version. The custom-template thumbnails follow the switch
// "useAiOutlinePlugin" instead of the mode.
#include "generation/kgeneratepptcontroller.h"

#include <QList>

class KGenerationSlidesInfov2;

class KGeneratePptControllerV2 : public KGeneratePptController
{
    Q_OBJECT
public:
    using KGeneratePptController::KGeneratePptController;
    ~KGeneratePptControllerV2() override;

    // The page's "sendPptInfo": the remaining stage.
    void generateSlides(int code, const QVariantMap &slideData, const QVariantMap &theme, int pictureMode) override;
    // The page's "getSlideInfos": the sample stage.
    QJsonObject requestGeneratePptx(const QVariantMap &params) override;
    // In the multi-page mode: the page of the index in the sample list
    // (absolute) or the remaining list; -1 outside the list.
    int adjustStreamedSlideIndex(int index, bool absolute) const override;
    // The first version's sample, remembered as the sample list.
    QList<int> samplePageIndexes() const override;
    HRESULT requestThumbnailDataFromCustom(const QVariantMap &args, KJSVariant &result) override;

    QList<int> sampleIndexes() const { return m_sampleIndexes; }
    QList<int> remainingIndexes() const { return m_remainingIndexes; }
    bool isMultiPage() const { return m_multiPage; }

private:
    std::shared_ptr<KGenerationSlidesInfov2> outlineModelV2() const;
    // The outline document of the pages and the request options, into body;
    // with a paper matcher the document goes through it first.
    void buildPagesRequest(KGenerationSlidesInfov2 *model, const QList<int> &pages, QJsonObject &body);

    mutable QList<int> m_sampleIndexes;
    QList<int> m_remainingIndexes;
    bool m_multiPage = false;
};
