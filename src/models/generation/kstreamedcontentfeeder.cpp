/*
 * Cuts streamed text into lines and passes them on in blocks. feed collects pieces in m_partial
 * until a newline ends a line, takeLine decides by dialect whether the block is complete, and
 * flush joins it and calls the matching parser. Call finish after the last piece: MarkedLines and
 * TextDiagram hand over nothing before it. Once m_done is set, further calls do nothing.
 */
#include "models/generation/kstreamedcontentfeeder.h"

#include <QRegularExpression>

KStreamedContentFeeder::KStreamedContentFeeder(KGenerationSlidesInfo *info, Dialect dialect,
                                               const OutlinePosition &position, const OutlineLimits &limits,
                                               int groupCount)
    : m_info(info), m_dialect(dialect), m_position(position), m_limits(limits), m_groupCount(groupCount)
{
}

void KStreamedContentFeeder::feed(const QString &piece)
{
    if (m_done)
        return;
    m_partial += piece;
    int newline = m_partial.indexOf(QLatin1Char('\n'));
    // m_done is tested here too, as takeLine can set it while m_partial still holds more lines.
    while (newline >= 0 && !m_done) {
        takeLine(m_partial.left(newline));
        m_partial.remove(0, newline + 1);
        newline = m_partial.indexOf(QLatin1Char('\n'));
    }
}

void KStreamedContentFeeder::finish()
{
    if (m_done)
        return;
    // TextDiagram appends even an empty rest, so that empty content still reaches
    // setPageTextDiagram as one empty line.
    if (!m_partial.isEmpty() || m_dialect == TextDiagram)
        m_block.append(m_partial);
    m_partial.clear();
    flush();
    m_done = true;
}

void KStreamedContentFeeder::takeLine(const QString &line)
{
    switch (m_dialect) {
    case PageLines:
        m_block.append(line);
        flush();
        break;
    case MarkdownLevels: {
        // An item line starts a new unit; the lines before it are complete.
        static const QRegularExpression itemLine(QStringLiteral("^#\\s*([^#].*)"));
        // Flushing before the append keeps an item and its detail in one call: with "# Costs", "##
        // Rent", "# Income" the first two go out together and "# Income" waits.
        if (itemLine.match(line.trimmed()).hasMatch() && !m_block.isEmpty())
            flush();
        m_block.append(line);
        break;
    }
    case HashLines: {
        m_block.append(line);
        static const QRegularExpression hashLine(QStringLiteral("^#\\s*(.*)"));
        if (!line.isEmpty() && hashLine.match(line).hasMatch()) {
            // The first "#" line decides; nothing after it is read.
            flush();
            m_done = true;
        }
        break;
    }
    case MarkedLines:
    case TextDiagram:
        m_block.append(line);
        break;
    }
}

void KStreamedContentFeeder::flush()
{
    // m_info is a QPointer and turns null when the object is deleted; nothing is handed over then.
    if (m_block.isEmpty() || !m_info)
        return;
    const QString text = m_block.join(QLatin1Char('\n'));
    m_block.clear();
    switch (m_dialect) {
    case PageLines:
        m_info->parsePageLines(m_position.page, text);
        break;
    case MarkdownLevels:
        m_info->parseMarkdownLevels(m_position.page, text);
        break;
    case HashLines:
        m_info->parseHashLines(m_position, text, m_limits);
        break;
    case MarkedLines:
        m_info->parseMarkedLines(m_position, m_groupCount, text, m_limits);
        break;
    case TextDiagram:
        m_info->setPageTextDiagram(m_position.page, text);
        break;
    }
}
