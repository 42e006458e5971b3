#pragma once
// The drawing layer of a shape: geometry, text body, tags, table cells,
// SmartArt nodes, picture and fill. Every shape of the presentation core is
// one of these; the host-facing shape object reaches it through
// IKInternalShape and IKDrawingShape.
#include <QColor>
#include <QJsonObject>
#include <QPair>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVector>

#include <cstdint>

namespace drawing {

class Blip;
class Fill;
class AbstractTextFrame;
struct FrameRect;
struct ParagraphProperties;

struct TextFont
{
    QString family = QStringLiteral("DejaVu Sans");
    double size = 18; // points
    bool bold = false;
    bool italic = false;
    QColor color = QColor(0, 0, 0);
};

struct TextParagraph
{
    QString text;
    int level = 0; // indent level, 0 the outermost
    int alignment = 1; // 1 left, 2 centre, 3 right, 4 justify
};

struct SmartArtNode
{
    QString text;
    int level = 0;
};

class ChangeSink;

// Tags of an object: names compare without regard to case, order kept.
// Changes go through the owner's change sink when it has one.
class TagList
{
public:
    void setChangeSink(ChangeSink *sink) { m_sink = sink; }
    int count() const { return m_items.size(); }
    QString name(int i) const { return m_items.at(i).first; }
    QString value(int i) const { return m_items.at(i).second; }
    int indexOf(const QString &name) const;
    QString value(const QString &name) const; // "" when missing
    void set(const QString &name, const QString &value);
    bool remove(const QString &name);
    void clear() { m_items.clear(); }
    // Changes the list without going through the sink (loading, restoring).
    void setQuiet(const QString &name, const QString &value);
    bool removeQuiet(const QString &name);

private:
    QVector<QPair<QString, QString>> m_items;
    ChangeSink *m_sink = nullptr;
};

// Receives notice of every change made through the drawing layer so that it
// is recorded and becomes part of an undo step.
class ChangeSink
{
public:
    virtual ~ChangeSink() = default;
    // false when the change is refused (an injected failure).
    virtual bool beginChange(const QString &call, const QString &detail) = 0;
    virtual void endChange() = 0;
    // Before a change that is no edit of its own (a tag list made on demand).
    virtual void aboutToChange() {}
};

class AbstractShape
{
public:
    virtual ~AbstractShape() = default;

    uint32_t id() const { return m_id; }
    QString name() const { return m_name; }
    int kind() const { return m_kind; }
    int placeholderType() const { return m_placeholderType; }
    bool isPlaceholder() const { return m_placeholderType != 0; }
    QRectF frame() const { return m_frame; } // points
    bool isVisible() const { return m_visible; }
    bool hasTextBody() const { return m_hasTextBody; }
    TextFont font() const { return m_font; }
    // How the text fits the frame: 0 not at all, 1 the shape grows to the
    // text, 2 the text shrinks when it overflows the frame.
    int autoSize() const { return m_autoSize; }

    // Text body: paragraphs joined by "\r".
    int paragraphCount() const { return m_paragraphs.size(); }
    TextParagraph paragraph(int i) const { return m_paragraphs.value(i); }
    QVector<TextParagraph> paragraphs() const { return m_paragraphs; }
    QString text() const;
    bool setParagraphLevel(int i, int level);

    // Tags ("unit tags") of the shape; null without create when there is none.
    TagList *tagList(bool create);
    const TagList *tagList() const { return m_hasTags ? &m_tags : nullptr; }
    bool setTag(const QString &name, const QString &value);

    const QVector<SmartArtNode> &smartArtNodes() const { return m_smartArt; }
    bool hasSmartArt() const { return m_hasSmartArt; }
    int tableRows() const { return m_tableRows; }
    int tableColumns() const { return m_tableColumns; }
    bool hasTable() const { return m_tableRows > 0 && m_tableColumns > 0; }
    QString pictureName() const { return m_picture; }
    QColor fillColor() const { return m_fill; }
    QColor lineColor() const { return m_line; }
    // Fixture members the model does not read itself, kept as they came.
    QJsonObject extra() const { return m_extra; }
    // Members of a group, in order.
    virtual QVector<AbstractShape *> memberShapes() const { return {}; }
    // A table cell (1-based), null outside the table.
    virtual AbstractShape *tableCell(int row, int column) const
    {
        Q_UNUSED(row)
        Q_UNUSED(column)
        return nullptr;
    }

    // Text editing, layout flags, pictures and fills (drawingpicture.h;
    // defined in abstractshapeext.cpp). Fixture members read here: "decorative",
    // "refuse_text", "text_flag", "locked_text", "refuse_fill".
    bool isDecorativePlaceholderExt() const;
    // The host refuses text features on the shape.
    bool refusesTextFeatures() const;
    // The shape shows text that text features may work on.
    bool hasTextFlag() const;
    // A notes body the host lets write into.
    bool acceptsNotesText() const;
    bool isPicture() const;
    bool refusesPictureFill() const;
    // Lays the text out again (recorded as "drawing::AbstractShape::updateTextLayout").
    bool updateTextLayout();
    // Paragraph (0-based) holding the character position; -1 without text body.
    int paragraphIndexAt(int position) const;
    ParagraphProperties paragraphProperties(int i) const;
    bool applyParagraphProperties(int i, const ParagraphProperties &properties);
    // Replaces length characters at start (positions in text()); paragraphs
    // keep their properties by index.
    bool replaceText(int start, int length, const QString &text, const QString &call);
    // Colour of a character (the font colour unless a run sets another).
    QColor characterColor(int position) const;
    bool setCharacterColor(int start, int length, const QColor &color);
    // Highlight (marker) colour behind a character; invalid when it has none.
    QColor characterHighlight(int position) const;
    // Marks the characters with the colour; an invalid colour takes the
    // highlight away (recorded as call).
    bool setCharacterHighlight(int start, int length, const QColor &color, const QString &call);
    bool setSmartArtNodeText(int node, const QString &text);
    // Geometry in points (the frame) and in twips.
    QRectF geometryRect() const { return m_frame; }
    bool setGeometryRect(const QRectF &rect);
    FrameRect frameTwips() const;
    bool setFrameTwips(const FrameRect &frame, int flags);
    bool setLock(int lock, bool on);
    bool isLocked(int lock) const;
    // The bytes of the shape's own picture (a picture shape or placeholder).
    virtual QByteArray pictureData() const { return QByteArray(); }
    bool hasSvgBlip() const;
    Blip svgBlip() const;
    Blip pictureBlip() const;
    // The picture fill (valid while the shape is filled with a picture, and
    // always for a picture, whose fill is its own picture).
    Fill mutablePicture();
    QString fillPictureName() const;
    bool setFillPicture(const QString &mediaName);
    // Puts another picture into a picture shape (its frame stays).
    bool setPictureName(const QString &mediaName);
    // Writes a fixture member kept in extra() as one change.
    bool setExtraValue(const QString &key, const QJsonValue &value, const QString &call);

    // Kind tests and text access of the text-box checks (drawingtext.h;
    // defined in drawingtext.cpp). Fixture members read: "kinds" (a list of
    // "ink", "ink_marks", "comment", "svg", "chart", "media", "ole",
    // "control", "connector", "equation", "wordart", "video"),
    // "text_query" (false: the frame's text query refuses) and
    // "unreadable_text" (the frame gives no text stream).
    bool isInk() const;
    bool isInkMarks() const;
    bool isGroup() const { return m_kind == 6; }
    bool IsCommentShape() const;
    bool hasSvg() const;
    bool hasChart() const;
    bool media() const;
    bool isOleObject() const;
    bool isControl() const;
    bool isConnector() const;
    bool isEquation() const;
    bool isWordArt() const;
    bool isVideo() const;
    // The text frame; a null frame without text body.
    AbstractTextFrame textFrame() const;
    // The top-left corner in EMU (12700 per point).
    QPointF offsetValue() const;

    void setChangeSink(ChangeSink *sink)
    {
        m_sink = sink;
        m_tags.setChangeSink(sink);
    }

protected:
    bool change(const QString &call, const QString &detail = QString());
    void changed();

    uint32_t m_id = 0;
    QString m_name;
    int m_kind = 1;
    int m_placeholderType = 0;
    QRectF m_frame;
    bool m_visible = true;
    bool m_hasTextBody = false;
    int m_autoSize = 0;
    TextFont m_font;
    QVector<TextParagraph> m_paragraphs;
    bool m_hasTags = false;
    TagList m_tags;
    bool m_hasSmartArt = false;
    QVector<SmartArtNode> m_smartArt;
    int m_tableRows = 0;
    int m_tableColumns = 0;
    QString m_picture;
    QColor m_fill;
    QColor m_line;
    QJsonObject m_extra;
    ChangeSink *m_sink = nullptr;
};

} // namespace drawing
