#pragma once
// The slide-by-slide outline of a presentation being generated: parsed from
// the outline text of the AI services, filled page by page from the streamed
// content, described for page requests, for the server-side generation
// request (encrypted) and as a beautify page document.
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVector>

#include <functional>
#include <memory>
#include <random>

namespace outline_tree {
template <class F>
class PageT;
}
namespace kaiyex_outline_data {
struct Family;
}

// One outline item with its detail lines.
struct SlideStringItem
{
    QString text;
    QVector<std::shared_ptr<SlideStringItem>> children;
    QString extraText1;
    QString extraText2;
    bool expanded = false;
};

// One page of the outline.
struct SlidePageInfo
{
    QString pageType = QStringLiteral("text_diagram");
    QString title;
    QVector<std::shared_ptr<SlideStringItem>> items;
    QString sectionTitle;
    int number = 0;
    // The page node this record was rebuilt from (KGenerationSlidesInfov2), not owned.
    outline_tree::PageT<kaiyex_outline_data::Family> *outlineNode = nullptr;
    QString requestId;
    QByteArray responseData;
    bool dataReceived = false;
    QString fileUrl;
    bool fileUrlReady = false;
    // A slide file of the generation folder to insert in place of downloaded bytes.
    QString localFilePath;
    bool contentDone = false;
    QString downloadText;
};

// Caps of the heading-level outline and of the streamed detail lines.
struct OutlineLimits
{
    int minTotal = 0;
    int maxTotal = 0;
    int maxSections = 0;
    int maxPagesPerSection = 0;
    int maxItemsPerPage = 0;
    int maxDetailLines = 0;
};

// A place in the outline: a page and an item of it.
struct OutlinePosition
{
    int page = 0;
    int item = 0;
};

class KGenerationSlidesInfo : public QObject
{
    Q_OBJECT
public:
    // Parses the outline text in the dialect of the edition: in the special
    // edition "<li>" JSON lines (htmlOutline) or a "Theme:" outline, in every
    // other edition a numbered outline (Chinese or English sections).
    KGenerationSlidesInfo(const QString &outlineText, bool htmlOutline, bool englishOutline);
    // Parses heading levels ("#", "##", "###") with the caps of the limits.
    KGenerationSlidesInfo(const QString &outlineText, const OutlineLimits &limits);
    ~KGenerationSlidesInfo() override;

    QVector<SlidePageInfo> pages;
    bool keepSectionPages = true;
    bool keepContentsPage = true;
    QString theme;
    int levelOneCount = 0;
    int levelTwoCount = 0;
    QStringList sectionList;
    // The recommended styles of a run, sent with its beautify action.
    QStringList styleList;
    QString styleCat = QStringLiteral("custom");
    int styleTdx = 20230911;
    int defaultThemeId = 3310791; // the template id of the run's style
    int themeId = 0;
    int lastLayout = 3;
    int pictureRun = 0;
    bool contentsOmitted = false;

    // Page bookkeeping.
    void clearPageResults();
    int pageIndexOfRequest(const QString &requestId) const;
    int contentsPageCount() const;
    bool lastPageIsEndPage() const;

    // Streamed content.
    void setPageTextDiagram(int pageIndex, const QString &text);
    void parsePageLines(int pageIndex, const QString &text);
    bool parseMarkdownLevels(int pageIndex, const QString &text);
    bool parseHashLines(const OutlinePosition &position, const QString &text, const OutlineLimits &limits);
    void parseMarkedLines(const OutlinePosition &position, int groupCount, const QString &text,
                          const OutlineLimits &limits);

    // Requests.
    // The page's part of its slide request ("style_cattdx" and "slide"),
    // built as the JSON the request sends; empty for a page it does not have.
    QJsonObject pageRequestJson(int pageIndex) const;
    // The options of the server-side generation request with the encrypted
    // outline; an empty object when the outline cannot be encrypted.
    QJsonObject addRequestOptions(const QJsonObject &outline) const;
    // Encrypts the outline under a new AES key, and that key under the
    // service's RSA public key. False (outputs empty) when a key is missing
    // from the settings or any step fails.
    bool encryptOutline(const QJsonObject &outline, QString &cipherText, QString &encryptedKey) const;

    // Describes pages [from, to) as a beautify document.
    virtual QJsonObject buildPageDocument(int from, int to, bool withEndPage, int mode, bool englishOutline);

    // The random choices of the page description come from this engine;
    // tests seed it.
    void setRandomSeed(quint32 seed) { m_random.seed(seed); }

    // Page-info messages.
    static void appendPageInfo(QJsonArray &entries, const QString &title, const QString &content,
                               int pageIndex, int itemIndex);
    static QString pageInfoMessage(const QJsonArray &entries);
    static int headingLevel(const QString &line);
    static bool parseLooseJsonObject(const QString &text, QJsonObject &object);
    static bool repairJsonText(const QString &text, QJsonObject &object);

Q_SIGNALS:
    void sigSendPageInfo(const QString &message);

protected:
    void parseLimitedOutline(const QString &text, const OutlineLimits &limits);
    void parseNumberedOutline(const QString &text, bool englishOutline);
    void parseThemeOutline(const QString &text);
    void parseJsonListOutline(const QString &text);
    void addSubsectionPage(QVector<std::shared_ptr<SlideStringItem>> &sectionItems, int sectionCount,
                           const QString &subsection, const QJsonArray &pageLines);
    // The filter of "filter_slide_types" by the two keep flags.
    QJsonArray filterSlideTypes() const;
    void sendPageInfo(const QJsonArray &entries);

private:
    void initFields();
    int reportedPageIndex(int pageIndex) const { return contentsOmitted ? pageIndex + 1 : pageIndex; }
    int randomIndex(int count);

    // The page description builder.
    friend class KPageDocumentBuilder;

    std::mt19937 m_random;
};

// Makes a new item with the text.
std::shared_ptr<SlideStringItem> makeSlideItem(const QString &text);
// Makes a new page of the type with the title.
SlidePageInfo makeSlidePage(const QString &type, const QString &title);
