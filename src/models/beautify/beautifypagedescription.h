#pragma once
// Reads the page description of a generated presentation and turns each page
// into a page entry (its type and a slide object listing the text-bearing
// shapes by template unit id) and a single-page beautify document.
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class BeautifyPageDescription
{
public:
    struct PageEntry
    {
        QString pageType;
        QJsonObject slide;
    };

    // Empties both lists, the objects under construction and the attachment map.
    void clear();
    // False when "root_node" or its "children" is missing.
    bool load(const QJsonObject &description);
    // Regroups the items of the contents pages into pages of itemCount items
    // (itemCount >= 1); returns the change in the number of page entries.
    int buildSlideShapes(int itemCount);

    const QList<PageEntry> &pageList() const { return m_pages; }
    // One beautify document per page entry, at the same index.
    const QList<QJsonObject> &documentList() const { return m_documents; }
    const QMap<QString, QString> &attachmentMap() const { return m_attachments; }

    // The title, texts and paragraph kinds of one beautify document.
    static void collectPageTexts(const QJsonObject &document, QString &title, QStringList &texts,
                                 QJsonArray &paragraphKinds);

    static QString nodeTypeCode(const QString &nodeType);
    static QString diagramTypeCode(const QString &diagramType);
    static void removePictureNodes(QJsonObject &node);

private:
    bool loadPage(const QJsonObject &page);
    void collectShapes(const QJsonObject &node, const QString &codePath, const QString &indexPath);
    void beginDiagram(const QString &code, const QString &count);
    void addShape(const QString &codePath, const QString &subType, const QString &indexPath,
                  const QJsonObject &leaf);

    QList<PageEntry> m_pages;
    QList<QJsonObject> m_documents;
    QJsonObject m_slide;
    QJsonObject m_diagram;
    QMap<QString, QString> m_attachments;
    QJsonArray m_pictureUrls;
};
