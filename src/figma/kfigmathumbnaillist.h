#pragma once
// The thumbnail pages of one design as its flow data reports them, and the
// small helpers that read that flow data.
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QVector>

struct KFigmaThumbnailItem
{
    QString path;
    QString pageType; // a page type name of thumbnailPageTypeName, or empty
    QJsonObject applyObj;
};

class KFigmaThumbnailList
{
public:
    void clear();
    void resize(int count);
    int size() const { return m_items.size(); }
    // Out-of-range indexes change nothing.
    void setItem(int index, const QString &path, const QString &pageType, const QJsonObject &applyObj);
    QJsonObject applyObjAt(int index) const;
    // [{"path", "pageType"}] in page order.
    QJsonArray toJsonArray() const;
    bool isFinished() const { return m_finished; }
    void setFinished(bool finished) { m_finished = finished; }

private:
    QVector<KFigmaThumbnailItem> m_items;
    bool m_finished = false;
};

// 401 for the flow code 8 (the design's owner is not signed in), else 0.
int figmaFlowStatus(int code);
bool isUnauthorizedStatus(int status);
// "data:image/jpeg;base64," and the picture as JPEG; the prefix alone when the
// picture cannot be read.
QString imageToDataUrl(const QString &path);
// "pt_title" → "title", "pt_contents" → "contents", "pt_section_title" →
// "sectionTitle", "pt_text" → "text", "pt_end" → "endPage"; else empty.
QString thumbnailPageTypeName(const QString &flowValue);
