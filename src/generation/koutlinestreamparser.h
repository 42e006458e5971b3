#pragma once
// Reads the outline text that streams in for a topic run: joins the pieces
// into complete lines, takes the presentation title from the first line and
// reads each complete line into an outline item of level 1 (chapter) or 2
// (section), by markdown headings or by chapter words and numbers.
#include <QString>
#include <QStringList>
#include <QVector>

struct KOutlineItem
{
    int level = 0;
    QString text;
    bool operator==(const KOutlineItem &o) const { return level == o.level && text == o.text; }
};

class KOutlineStreamParser
{
public:
    struct Grammar
    {
        bool markdown = false; // headings "#", "##"; else chapter words and numbers
        bool english = false;  // English chapter words
    };

    void reset();
    // Takes one piece (final: the text of the finished reply) and answers
    // the items of the lines it completed. titleTaken tells that this piece
    // set the title.
    QVector<KOutlineItem> append(const QString &piece, bool final, const QString &inputTopic, const Grammar &grammar,
                                 bool *titleTaken = nullptr);

    QString text() const { return m_text; }
    QString title() const { return m_title; }
    QString rest() const { return m_rest; }

    // Reads lines [first, count - heldBack) (each trimmed in place).
    static QVector<KOutlineItem> parseMarkdownOutline(QStringList &lines, int first, int heldBack, const Grammar &grammar);
    static QVector<KOutlineItem> parseLine(const QString &line, const Grammar &grammar);

private:
    void takeOutlineTitle(const QStringList &lines, const QString &inputTopic);

    QString m_text;
    QString m_title;
    QString m_rest;
};
