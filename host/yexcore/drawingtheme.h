#pragma once
// Drawing-level theme data of a design master or a layout: its colour
// mapping (scheme colour indices: 0 dark 1, 1 light 1, 2 dark 2, 3 light 2,
// 4..9 accents, 10 hyperlink, 11 followed hyperlink, 12 background 1,
// 13 text 1, 14 background 2, 15 text 2) and its background shape with a
// style that refers to the style matrix.
#include <QColor>
#include <QMap>

#include <functional>

namespace drawing {

class SchemeColorMapping
{
public:
    void setMapping(int source, int target) { m_map.insert(source, target); }
    // The index the source maps to; -1 when it is not mapped.
    int mapColor(int source) const { return m_map.value(source, -1); }
    int count() const { return m_map.size(); }
    QMap<int, int> entries() const { return m_map; }
    bool sameEntries(const SchemeColorMapping &o) const { return m_map == o.m_map; }

private:
    QMap<int, int> m_map;
};

class StyleMatrixReference
{
public:
    StyleMatrixReference() = default;
    StyleMatrixReference(int index, int schemeColor) : m_index(index), m_color(schemeColor) {}
    int index() const { return m_index; }
    int schemeColor() const { return m_color; }
    bool isEqual(const StyleMatrixReference &o) const { return m_index == o.m_index && m_color == o.m_color; }

private:
    int m_index = 0;
    int m_color = -1;
};

class ShapeStyle
{
public:
    ShapeStyle() = default;
    explicit ShapeStyle(const StyleMatrixReference &fill) : m_fill(fill) {}
    const StyleMatrixReference &fillReference() const { return m_fill; }
    void setFillReference(const StyleMatrixReference &fill) { m_fill = fill; }

private:
    StyleMatrixReference m_fill;
};

// The background of a master or layout.
class BackgroundShape
{
public:
    // Null without a style.
    const ShapeStyle *style() const { return m_hasStyle ? &m_style : nullptr; }
    bool hasFill() const { return m_fill.isValid(); }
    QColor fill() const { return m_fill; }
    bool hasEffects() const { return m_effects; }

    void setStyle(const ShapeStyle &style)
    {
        m_style = style;
        m_hasStyle = true;
        changed();
    }
    void removeFill()
    {
        m_fill = QColor();
        changed();
    }
    void removeEffects()
    {
        m_effects = false;
        changed();
    }

    // Used by the model: state without notice, and the notice of a change.
    void setState(bool hasStyle, const ShapeStyle &style, const QColor &fill, bool effects)
    {
        m_hasStyle = hasStyle;
        m_style = style;
        m_fill = fill;
        m_effects = effects;
    }
    void setChangeHandler(std::function<void()> handler) { m_onChange = std::move(handler); }

private:
    void changed()
    {
        if (m_onChange)
            m_onChange();
    }
    bool m_hasStyle = false;
    ShapeStyle m_style;
    QColor m_fill;
    bool m_effects = false;
    std::function<void()> m_onChange;
};

} // namespace drawing
