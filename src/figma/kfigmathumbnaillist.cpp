#include "figma/kfigmathumbnaillist.h"

#include <QBuffer>
#include <QHash>
#include <QImage>

void KFigmaThumbnailList::clear()
{
    m_items.clear();
    m_finished = false;
}

void KFigmaThumbnailList::resize(int count)
{
    m_items.resize(qMax(0, count));
}

void KFigmaThumbnailList::setItem(int index, const QString &path, const QString &pageType, const QJsonObject &applyObj)
{
    if (index < 0 || index >= m_items.size())
        return;
    m_items[index] = {path, pageType, applyObj};
}

QJsonObject KFigmaThumbnailList::applyObjAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index).applyObj : QJsonObject();
}

QJsonArray KFigmaThumbnailList::toJsonArray() const
{
    QJsonArray out;
    for (const KFigmaThumbnailItem &item : m_items)
        out.append(QJsonObject{{QStringLiteral("path"), item.path}, {QStringLiteral("pageType"), item.pageType}});
    return out;
}

int figmaFlowStatus(int code)
{
    return code == 8 ? 401 : 0;
}

bool isUnauthorizedStatus(int status)
{
    return status == 401;
}

QString imageToDataUrl(const QString &path)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const QImage image(path);
    if (!image.isNull())
        image.save(&buffer, "JPG");
    return QStringLiteral("data:image/jpeg;base64,") + QString::fromLatin1(bytes.toBase64());
}

QString thumbnailPageTypeName(const QString &flowValue)
{
    static const QHash<QString, QString> names{{QStringLiteral("pt_title"), QStringLiteral("title")},
                                               {QStringLiteral("pt_contents"), QStringLiteral("contents")},
                                               {QStringLiteral("pt_section_title"), QStringLiteral("sectionTitle")},
                                               {QStringLiteral("pt_text"), QStringLiteral("text")},
                                               {QStringLiteral("pt_end"), QStringLiteral("endPage")}};
    return names.value(flowValue);
}
