#pragma once
// The records of the icon and picture recommendations: one recommended
// resource as its graphic bubble shows it, the description of one of the
// recommendations' own usage events, and the download-and-apply request that
// a picked resource becomes for the host's template bridge.
#include <QString>
#include <QVariantMap>

struct KRecommendResource
{
    QString id;  // metadata "id", "third_id" and "origin" joined
    QString src; // "image_uri"
    QVariantMap metaData;
};

// One usage event of the recommendations, made at its defaults and then
// changed field by field by the sender.
struct KRecommendEventInfo
{
    QString func = QStringLiteral("fenro_zepai");
    QString first_entry = QStringLiteral("toolbar");
    QString second_func;
    QString second_entry;
    QString page_name = QStringLiteral("ai_piclibrary");
    QString page_position;
    QString module_name;
    QString second_module_name;
    QString element_name;
    QString element_position;
    QString element_type;
    QString act;
    QString component = QStringLiteral("yex");
    QString first_cat_name;
    QString func_version = QStringLiteral("2023.07");
    QString is_login = QStringLiteral("true");
    QString pre_klm;
    QString search_id;
    QString search_type = QStringLiteral("zdsearch");
};

// Event kinds of KRecommendIntention::reportUsageEvent.
enum KRecommendEventKind { RecommendEventClick = 0, RecommendEventDisplay = 1, RecommendEventLoad = 2, RecommendEventStay = 3 };

// The "klm" path of an event: "func.page_name.module.element[type](position)",
// with "0" for an empty module or element name.
QString recommendKlmText(const KRecommendEventInfo &info);

struct KResourceApplyParams
{
    QString type;
    QString resourceKey;
    int id = 0;
    QString third_id;
    QString origin;
    QString rmsp;
    QString client_type;
    QString channel;
    QString sub_channel;
    QString download_key;
    QString component;
    bool use_document_theme = false;
};

struct KResourceApplyCallback
{
    QString cbName;
    QString msg_seq;
    QString bubble_id;
    QString image_id;
    QString state = QStringLiteral("start");
    QString error_reason;
    bool enable_retry = true;
};

struct KResourceApplyRequest
{
    KResourceApplyParams applyParams;
    KResourceApplyCallback cbParams;
    // {"applyParams": {...}, "cbParams": {...}} with the field names as keys.
    QVariantMap toVariantMap() const;
};
