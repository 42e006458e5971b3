#pragma once
// Builds the outline model of a run from the outline tree that the generation
// page holds: the cover, the contents pages, a page per named section and the
// content pages cut to what fits a slide (a character budget with some
// tolerance, then a line limit), then the end page.
#include <QJsonArray>
#include <QJsonObject>
#include <QVector>

#include <memory>

class KGenerationSlidesInfo;
struct SlidePageInfo;
struct SlideStringItem;

class KOutlinePageCutter
{
public:
    // The cutting limits, read from the configuration at every use.
    struct Limits
    {
        int contentCount = 400;
        double percent = 0.1;
        int lineCount = 11;
    };
    static Limits configuredLimits();

    // uncut: the page nodes keep their items at every level (the unchanged
    // document mode); otherwise they are cut.
    KOutlinePageCutter(KGenerationSlidesInfo &model, bool uncut, const Limits &limits);

    // Replaces the model's pages with those of the tree.
    void buildOutlineTreeJson(const QJsonObject &outline);
    void insertContentsPages(const SlidePageInfo &contents, int sectionCount);
    void addCutContentPages(const QJsonObject &pageNode);
    void addPageUncut(const QJsonObject &pageNode);
    void addPageCutByLines(const SlidePageInfo &page);

    // Items a page takes of n: n below 7, else halved (rounding up) until at most 6.
    static int itemsPerPage(int n);
    // The node's text length with the texts of its children (one level).
    static int nodeTextLength(const QJsonObject &node);
    // Lines of 42 characters of the page's items and their children.
    static int pageLineCount(const SlidePageInfo &page);
    static void readOutlineItems(const QJsonArray &nodes, QVector<std::shared_ptr<SlideStringItem>> &out);

private:
    KGenerationSlidesInfo &m_model;
    bool m_uncut;
    Limits m_limits;
};
