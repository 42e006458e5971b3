/*
 * Answers what a shape is and hands out its text, reading everything from the shape on demand.
 * Kind tests look for a name in the "kinds" array of the shape's extra data. Text is reached in
 * steps, from textFrame() to textStream() to text(); each step passes on the shape pointer or
 * null, so a missing body ends as an empty string. Frames and streams do not own the shape, which
 * must outlive them.
 */
#include "yexcore/drawingtext.h"

#include <QJsonArray>

namespace drawing {

namespace {
bool hasKind(const AbstractShape &shape, const char *kind)
{
    return shape.extra().value(QStringLiteral("kinds")).toArray().contains(QLatin1String(kind));
}
} // namespace

bool AbstractShape::isInk() const { return hasKind(*this, "ink"); }
bool AbstractShape::isInkMarks() const { return hasKind(*this, "ink_marks"); }
bool AbstractShape::IsCommentShape() const { return hasKind(*this, "comment"); }
// The tag alone is enough; otherwise the picture bytes are examined for an svg element.
bool AbstractShape::hasSvg() const { return hasKind(*this, "svg") || hasSvgBlip(); }
bool AbstractShape::hasChart() const { return hasKind(*this, "chart"); }
bool AbstractShape::media() const { return hasKind(*this, "media"); }
bool AbstractShape::isOleObject() const { return hasKind(*this, "ole"); }
bool AbstractShape::isControl() const { return hasKind(*this, "control"); }
bool AbstractShape::isConnector() const { return hasKind(*this, "connector"); }
bool AbstractShape::isEquation() const { return hasKind(*this, "equation"); }
bool AbstractShape::isWordArt() const { return hasKind(*this, "wordart"); }
bool AbstractShape::isVideo() const { return hasKind(*this, "video"); }

AbstractTextFrame AbstractShape::textFrame() const
{
    return AbstractTextFrame(m_hasTextBody ? this : nullptr);
}

QPointF AbstractShape::offsetValue() const
{
    return m_frame.topLeft() * 12700.0;
}

bool AbstractTextFrame::queryText() const
{
    return m_shape && m_shape->extra().value(QStringLiteral("text_query")).toBool(true);
}

AbstractTextStream AbstractTextFrame::textStream() const
{
    if (!m_shape || m_shape->extra().value(QStringLiteral("unreadable_text")).toBool())
        return AbstractTextStream();
    return AbstractTextStream(m_shape);
}

QString AbstractTextStream::text() const
{
    return m_shape ? m_shape->text() : QString();
}

} // namespace drawing
