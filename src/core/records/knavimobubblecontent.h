#pragma once
// The content records from which a feature fills a reply bubble, the bubble
// template names and the image modes of a graphic bubble.
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariantMap>

// Template numbers of a reply bubble.
enum KBubbleTemplate {
    BubbleTemplateText = 0,
    BubbleTemplateImage = 1,
    BubbleTemplateGraphic = 2,
    BubbleTemplateLinkText = 3,
    BubbleTemplateArticle = 4,
    BubbleTemplateListView = 5,
    BubbleTemplateRichListView = 6,
    BubbleTemplateSuggestQuestion = 7,
    BubbleTemplateRetry = 8,
    BubbleTemplateLoading = 9,
    BubbleTemplateInsightAnalysis = 11,
    BubbleTemplateQuestionAnswer = 12,
    BubbleTemplateInsightConclusion = 13,
    BubbleTemplateInsightRecommend = 14,
    BubbleTemplateInsightScanning = 15,
    BubbleTemplateInsightEditIndustry = 16,
    BubbleTemplateMarkdown = 17,
};

// The name written for a template number ("templateUnknown" for others).
QString bubbleTemplateName(int templateNumber);
// The number read back from a name, without regard to case; -1 for names
// that are not read back.
int bubbleTemplateFromName(const QString &name);
// Image modes: 0 "default", 1 "overflow_clipping", 2 "proportional_scaling",
// 3 "fixed_size"; empty text for others.
QString imageModeName(int mode);

struct KGraphicImage
{
    QString id;
    QString src;
    QVariantMap originMetaData;
};

struct KGraphicBubble
{
    QString title;
    QString content;
    QList<KGraphicImage> images;
    QString defaultSelectedId;
    int column = 0;
    int mode = 0;
    QVariantMap toVariantMap() const; // what the reply bubble holds
    QJsonObject toJson() const;
};

struct KLinkArea
{
    QString key;
    int idx = 0;
    int length = 0;
    QVariantMap originMetaData;
    QString styleType;
    QString extraStyle;
};

struct KLinkTextBubble
{
    QString content;
    QList<KLinkArea> linkAreas;
    QJsonObject toJson() const;
};

struct KArticleBubble
{
    QString title;
    QString content;
    QJsonObject toJson() const;
};

struct KListViewItem
{
    QString key;
    QString content;
    QVariantMap originMetaData;
};

struct KListViewBubble
{
    QString title;
    QList<KListViewItem> list;
    QString titleIcon;
    QJsonObject toJson() const;
};

struct KMarkdownRef
{
    QString key;
    QString content;
    QString type;
    QString extraStyle;
    QVariantMap originMetaData;
};

struct KMarkdownBubble
{
    QString content;
    QList<KMarkdownRef> refs;
    QJsonObject toJson() const;
};

struct KRichListItem
{
    QString key;
    QString subTitle;
    QString content;
    QString icon;
    QVariantMap originMetaData;
};

struct KListBottomButton
{
    QString key;
    QString buttonText;
    QString status;
    QString icon;
    bool keepInHistory = false;
};

struct KRichListViewBubble
{
    QString mainTitle;
    QString title;
    QList<KRichListItem> list;
    QList<KListBottomButton> listBottomButtons;
    QJsonObject toJson() const;
};

struct KBubbleContent
{
    int kind = BubbleTemplateText;
    QString text;
    QString image;
    KGraphicBubble graphic;
    KLinkTextBubble linkText;
    KArticleBubble article;
    KListViewBubble listView;
    QString retryText;
    QString loadingText;
    KMarkdownBubble markdown;
};
