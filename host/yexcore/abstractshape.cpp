#include "yexcore/abstractshape.h"

namespace drawing {

int TagList::indexOf(const QString &name) const
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i).first.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString TagList::value(const QString &name) const
{
    const int i = indexOf(name);
    return i < 0 ? QString() : m_items.at(i).second;
}

void TagList::set(const QString &name, const QString &value)
{
    if (m_sink && !m_sink->beginChange(QStringLiteral("IKTags::add"), name + QLatin1Char('=') + value))
        return;
    setQuiet(name, value);
    if (m_sink)
        m_sink->endChange();
}

void TagList::setQuiet(const QString &name, const QString &value)
{
    const int i = indexOf(name);
    if (i < 0)
        m_items.append(qMakePair(name, value));
    else
        m_items[i].second = value;
}

bool TagList::removeQuiet(const QString &name)
{
    const int i = indexOf(name);
    if (i < 0)
        return false;
    m_items.remove(i);
    return true;
}

bool TagList::remove(const QString &name)
{
    const int i = indexOf(name);
    if (i < 0)
        return false;
    if (m_sink && !m_sink->beginChange(QStringLiteral("IKTags::remove"), name))
        return false;
    m_items.remove(i);
    if (m_sink)
        m_sink->endChange();
    return true;
}

QString AbstractShape::text() const
{
    QStringList parts;
    parts.reserve(m_paragraphs.size());
    for (const TextParagraph &p : m_paragraphs)
        parts.append(p.text);
    return parts.join(QLatin1Char('\r'));
}

bool AbstractShape::setParagraphLevel(int i, int level)
{
    if (i < 0 || i >= m_paragraphs.size() || level < 0)
        return false;
    if (!change(QStringLiteral("drawing::AbstractShape::setParagraphLevel"),
                QStringLiteral("%1 %2 %3").arg(m_id).arg(i).arg(level)))
        return false;
    m_paragraphs[i].level = level;
    changed();
    return true;
}

TagList *AbstractShape::tagList(bool create)
{
    if (!m_hasTags && create) {
        if (m_sink)
            m_sink->aboutToChange();
        m_hasTags = true;
    }
    return m_hasTags ? &m_tags : nullptr;
}

bool AbstractShape::setTag(const QString &name, const QString &value)
{
    if (!m_hasTags && m_sink)
        m_sink->aboutToChange();
    m_hasTags = true;
    m_tags.set(name, value);
    return m_tags.indexOf(name) >= 0 && m_tags.value(name) == value;
}

bool AbstractShape::change(const QString &call, const QString &detail)
{
    return m_sink ? m_sink->beginChange(call, detail) : true;
}

void AbstractShape::changed()
{
    if (m_sink)
        m_sink->endChange();
}

} // namespace drawing
