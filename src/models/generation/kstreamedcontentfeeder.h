#pragma once
// Feeds the content of one page, as it streams in pieces of any size, to a
// streamed content parser of KGenerationSlidesInfo. Pieces are joined into
// complete lines, and lines are handed over in the units the dialect needs,
// so that the outline comes out the same whether the content arrives whole
// or one character at a time.
#include "models/generation/kgenerationslidesinfo.h"

#include <QPointer>

class KStreamedContentFeeder
{
public:
    enum Dialect {
        PageLines,      // "##" items, "###" details: line by line
        MarkdownLevels, // "#" item then "##" detail: an item with its detail lines
        HashLines,      // the first "#" detail line of one item
        MarkedLines,    // marker groups of several items: the whole text
        TextDiagram,    // title line and item lines: the whole text
    };

    KStreamedContentFeeder(KGenerationSlidesInfo *info, Dialect dialect, const OutlinePosition &position,
                           const OutlineLimits &limits = OutlineLimits(), int groupCount = 0);

    void feed(const QString &piece);
    // The end of the content: hands over what is left.
    void finish();

private:
    void takeLine(const QString &line);
    void flush();

    QPointer<KGenerationSlidesInfo> m_info;
    Dialect m_dialect;
    OutlinePosition m_position;
    OutlineLimits m_limits;
    int m_groupCount;
    QString m_partial;   // an incomplete last line
    QStringList m_block; // complete lines not handed over yet
    bool m_done = false;
};
