// Text editing, layout flags, pictures and fills of the drawing layer.
#include "yexcore/abstractshape.h"
#include "yexcore/drawingpicture.h"

#include <QBuffer>
#include <QImageReader>
#include <QJsonArray>
#include <QRegularExpression>

// SVG is tested before the raster readers, and its image stays null: a caller that sees isNull()
// has to look at rawFormat() to tell an SVG picture from unreadable bytes.
rvn::VariantImage rvn::VariantImage::fromRawData(const QByteArray &data)
{
    VariantImage picture;
    if (drawing::Svg(data).isValid()) {
        picture.m_rawFormat = QStringLiteral("svg");
        return picture;
    }
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // Asked before read(), because the reader reports an empty format once the image has been
    // consumed.
    picture.m_rawFormat = QString::fromLatin1(reader.format()).toLower();
    picture.m_image = reader.read();
    if (picture.m_image.isNull())
        picture.m_rawFormat.clear();
    return picture;
}

namespace drawing {

namespace {

// Upper-casing applies to the digits alone, so the prefix stays a lower-case 0x: id 0xE0000010
// becomes "0xE0000010". paragraphProperties() skips these two prefix characters when it parses the
// key back.
QString propertyKey(uint32_t id)
{
    return QStringLiteral("0x") + QString::number(id, 16).toUpper();
}

} // namespace

// ---------------------------------------------------------------- pictures

Svg::Svg(const QByteArray &data)
{
    static const QRegularExpression element(QStringLiteral("<svg\\b[^>]*>"));
    // The search covers only the first 64 KiB, so an svg element that starts later leaves the
    // object invalid.
    const QRegularExpressionMatch m = element.match(QString::fromUtf8(data.left(64 * 1024)));
    if (!m.hasMatch())
        return;
    m_valid = true;
    const QString tag = m.captured(0);
    // Reads a double-quoted number with no unit or px; a missing attribute or another unit gives
    // 0. With width="200px" the size becomes 200 * 15 = 3000 twips wide.
    auto attribute = [&tag](const char *name) {
        const QRegularExpression re(QStringLiteral("\\b%1\\s*=\\s*\"([0-9.]+)(px)?\"").arg(QLatin1String(name)));
        const QRegularExpressionMatch a = re.match(tag);
        return a.hasMatch() ? a.captured(1).toDouble() : 0.0;
    };
    m_size = QSizeF(attribute("width") * 15.0, attribute("height") * 15.0);
}

Blip::Blip(const QByteArray &data) : m_data(data), m_svg(data)
{
    if (!m_svg.isValid())
        m_image = rvn::VariantImage(QImage::fromData(data));
}

bool Fill::setSourceRectangle(const rvn::RelativeRect &rect)
{
    if (!m_shape)
        return false;
    return m_shape->setExtraValue(QStringLiteral("fill_source"),
                                  QJsonArray{rect.left, rect.top, rect.right, rect.bottom},
                                  QStringLiteral("drawing::Fill::setSourceRectangle"));
}

rvn::RelativeRect Fill::sourceRectangle() const
{
    rvn::RelativeRect r;
    if (!m_shape)
        return r;
    // Without a stored rectangle the array is empty and each index reads as 0, so nothing is cut
    // off. The indices must match the order written by setSourceRectangle().
    const QJsonArray a = m_shape->extra().value(QStringLiteral("fill_source")).toArray();
    r.left = a.at(0).toDouble();
    r.top = a.at(1).toDouble();
    r.right = a.at(2).toDouble();
    r.bottom = a.at(3).toDouble();
    return r;
}

// ---------------------------------------------------------------- flags

bool AbstractShape::isDecorativePlaceholderExt() const
{
    return m_extra.value(QStringLiteral("decorative")).toBool(false);
}

bool AbstractShape::refusesTextFeatures() const
{
    return m_extra.value(QStringLiteral("refuse_text")).toBool(false);
}

bool AbstractShape::hasTextFlag() const
{
    // A stored flag wins even when it is false; the body, SmartArt nodes and table count only
    // while the key is absent.
    if (m_extra.contains(QStringLiteral("text_flag")))
        return m_extra.value(QStringLiteral("text_flag")).toBool(false);
    return m_hasTextBody || (m_hasSmartArt && !m_smartArt.isEmpty()) || hasTable();
}

bool AbstractShape::acceptsNotesText() const
{
    return m_hasTextBody && !m_extra.value(QStringLiteral("locked_text")).toBool(false);
}

bool AbstractShape::isPicture() const
{
    return m_kind == 13;
}

bool AbstractShape::refusesPictureFill() const
{
    return m_extra.value(QStringLiteral("refuse_fill")).toBool(false) || m_kind == 6 || m_kind == 13
           || m_kind == 19 || m_kind == 24;
}

bool AbstractShape::updateTextLayout()
{
    if (!change(QStringLiteral("drawing::AbstractShape::updateTextLayout"), QString()))
        return false;
    changed();
    return true;
}

// ---------------------------------------------------------------- text body

int AbstractShape::paragraphIndexAt(int position) const
{
    if (!m_hasTextBody)
        return -1;
    // Positions count one character for each paragraph break, and a position on the break belongs
    // to the paragraph before it. With "ab" and "cd", 0 to 2 give 0 and 3 to 5 give 1; anything
    // beyond gives the last paragraph.
    int start = 0;
    for (int i = 0; i < m_paragraphs.size(); ++i) {
        const int end = start + m_paragraphs.at(i).text.size();
        if (position <= end)
            return i;
        start = end + 1;
    }
    return qMax(0, m_paragraphs.size() - 1);
}

ParagraphProperties AbstractShape::paragraphProperties(int i) const
{
    ParagraphProperties p;
    const QJsonObject o = m_extra.value(QStringLiteral("paragraph_values")).toArray().at(i).toObject();
    for (auto it = o.begin(); it != o.end(); ++it) {
        bool ok = false;
        const uint32_t id = it.key().mid(2).toUInt(&ok, 16);
        if (ok)
            p.set(id, it.value().toInt());
    }
    return p;
}

// Replaces the paragraph's whole stored set: to alter one value, start from paragraphProperties(),
// or the others are lost.
bool AbstractShape::applyParagraphProperties(int i, const ParagraphProperties &properties)
{
    if (i < 0 || i >= m_paragraphs.size())
        return false;
    QJsonArray all = m_extra.value(QStringLiteral("paragraph_values")).toArray();
    // Pads with empty objects so that array index and paragraph index agree: the first write for
    // paragraph 2 leaves empty entries at 0 and 1.
    while (all.size() <= i)
        all.append(QJsonObject());
    QJsonObject o;
    for (auto it = properties.values.begin(); it != properties.values.end(); ++it)
        o.insert(propertyKey(it.key()), it.value());
    all[i] = o;
    return setExtraValue(QStringLiteral("paragraph_values"), all,
                         QStringLiteral("drawing::AbstractShape::applyParagraphProperties"));
}

bool AbstractShape::replaceText(int start, int length, const QString &text, const QString &call)
{
    const QString old = this->text();
    // start is clamped first because the limit for length depends on it. On five characters, start
    // 3 and length 10 become 3 and 2.
    start = qBound(0, start, old.size());
    length = qBound(0, length, old.size() - start);
    const QString full = old.left(start) + text + old.mid(start + length);
    if (!change(call, QStringLiteral("%1 %2 %3").arg(start).arg(length).arg(text)))
        return false;
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    // Splitting an empty string would give one empty part; the explicit case leaves no paragraphs
    // at all, while m_hasTextBody still becomes true.
    const QStringList parts = full.isEmpty() ? QStringList() : full.split(breaks);
    QVector<TextParagraph> paragraphs;
    for (int i = 0; i < parts.size(); ++i) {
        // Other paragraph fields are carried over by index, not by content: a paragraph inserted
        // at the front takes over those of the old first one.
        TextParagraph p = i < m_paragraphs.size() ? m_paragraphs.at(i) : TextParagraph();
        p.text = parts.at(i);
        paragraphs.append(p);
    }
    m_paragraphs = paragraphs;
    m_hasTextBody = true;
    changed();
    return true;
}

// Runs are applied in stored order, so the latest one covering the position wins. With red over
// start 0, length 5 and then blue over start 2, length 2, positions 2 and 3 are blue and 4 is red.
QColor AbstractShape::characterColor(int position) const
{
    QColor c = m_font.color;
    for (const QJsonValue &v : m_extra.value(QStringLiteral("color_runs")).toArray()) {
        const QJsonArray run = v.toArray();
        const int s = run.at(0).toInt();
        if (position >= s && position < s + run.at(1).toInt())
            c = QColor(run.at(2).toString());
    }
    return c;
}

bool AbstractShape::setCharacterColor(int start, int length, const QColor &color)
{
    QJsonArray runs = m_extra.value(QStringLiteral("color_runs")).toArray();
    runs.append(QJsonArray{start, length, color.name()});
    return setExtraValue(QStringLiteral("color_runs"), runs, QStringLiteral("IKTextColor::setRGB"));
}

QColor AbstractShape::characterHighlight(int position) const
{
    QColor c;
    for (const QJsonValue &v : m_extra.value(QStringLiteral("highlight_runs")).toArray()) {
        const QJsonArray run = v.toArray();
        const int s = run.at(0).toInt();
        // An empty name is a stored removal: it resets the colour to invalid and so hides earlier
        // runs.
        if (position >= s && position < s + run.at(1).toInt())
            c = run.at(2).toString().isEmpty() ? QColor() : QColor(run.at(2).toString());
    }
    return c;
}

bool AbstractShape::setCharacterHighlight(int start, int length, const QColor &color, const QString &call)
{
    QJsonArray runs = m_extra.value(QStringLiteral("highlight_runs")).toArray();
    runs.append(QJsonArray{start, length, color.isValid() ? color.name() : QString()});
    return setExtraValue(QStringLiteral("highlight_runs"), runs, call);
}

bool AbstractShape::setSmartArtNodeText(int node, const QString &text)
{
    if (node < 0 || node >= m_smartArt.size())
        return false;
    if (!change(QStringLiteral("IKTextRange::setText"), QStringLiteral("node %1 %2").arg(node).arg(text)))
        return false;
    m_smartArt[node].text = text;
    changed();
    return true;
}

// ---------------------------------------------------------------- geometry

bool AbstractShape::setGeometryRect(const QRectF &rect)
{
    if (!change(QStringLiteral("drawing::AbstractShape::setGeometry"),
                QStringLiteral("%1 %2 %3 %4").arg(rect.left()).arg(rect.top()).arg(rect.width()).arg(rect.height())))
        return false;
    m_frame = rect;
    changed();
    return true;
}

FrameRect AbstractShape::frameTwips() const
{
    FrameRect f;
    // Every edge is rounded by itself, so the resulting width may differ from the rounded width:
    // left 1.02 and width 2.02 give edges 20 and 61, a width of 41, not 40.
    f.left = qRound(m_frame.left() * 20);
    f.top = qRound(m_frame.top() * 20);
    f.right = qRound(m_frame.right() * 20);
    f.bottom = qRound(m_frame.bottom() * 20);
    return f;
}

bool AbstractShape::setFrameTwips(const FrameRect &frame, int flags)
{
    if (!change(QStringLiteral("drawing::AbstractShape::setFrame"),
                QStringLiteral("%1 %2 %3 %4 %5").arg(frame.left).arg(frame.top).arg(frame.right).arg(frame.bottom).arg(flags)))
        return false;
    m_frame = QRectF(frame.left / 20.0, frame.top / 20.0, frame.width() / 20.0, frame.height() / 20.0);
    changed();
    return true;
}

bool AbstractShape::setLock(int lock, bool on)
{
    int locks = m_extra.value(QStringLiteral("locks")).toInt(0);
    locks = on ? (locks | lock) : (locks & ~lock);
    return setExtraValue(QStringLiteral("locks"), locks, QStringLiteral("drawing::AbstractShape::setLock"));
}

bool AbstractShape::isLocked(int lock) const
{
    // A mask of several bits counts as locked only if all are set: stored 8 against mask 9 gives
    // false.
    return (m_extra.value(QStringLiteral("locks")).toInt(0) & lock) == lock;
}

// ---------------------------------------------------------------- pictures and fills

bool AbstractShape::hasSvgBlip() const
{
    return Svg(pictureData()).isValid();
}

Blip AbstractShape::svgBlip() const
{
    const QByteArray data = pictureData();
    return Svg(data).isValid() ? Blip(data) : Blip();
}

Blip AbstractShape::pictureBlip() const
{
    return Blip(pictureData());
}

Fill AbstractShape::mutablePicture()
{
    // The handle keeps a plain pointer to this shape, so it must not be used after the shape is
    // gone. A shape with neither a fill picture nor the picture kind gets an invalid handle.
    return fillPictureName().isEmpty() && !isPicture() ? Fill() : Fill(this);
}

bool AbstractShape::setPictureName(const QString &mediaName)
{
    if (!isPicture() || !change(QStringLiteral("IKFillFormat::userPicture"), QStringLiteral("picture")))
        return false;
    m_picture = mediaName;
    changed();
    return true;
}

QString AbstractShape::fillPictureName() const
{
    return m_extra.value(QStringLiteral("fill_picture")).toString();
}

bool AbstractShape::setFillPicture(const QString &mediaName)
{
    return setExtraValue(QStringLiteral("fill_picture"), mediaName, QStringLiteral("IKFillFormat::userPicture"));
}

// Common path for writing m_extra: change() may refuse and must come before the insert, changed()
// after it. Callers pass the complete new value, since the old one under the key is replaced.
bool AbstractShape::setExtraValue(const QString &key, const QJsonValue &value, const QString &call)
{
    if (!change(call, key))
        return false;
    m_extra.insert(key, value);
    changed();
    return true;
}

} // namespace drawing
