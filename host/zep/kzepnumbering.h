#pragma once
// The list numbers of a word-processing document (its numbering part): the
// lists' levels with their formats and texts, and the numbers their
// paragraphs show, counted in reading order.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>

namespace zepreader {
constexpr int kListLevels = 9;

struct ListLevel
{
    int start = 1;
    QString format = QStringLiteral("decimal"); // numFmt
    QString text;                               // lvlText: "%1." and the like
    QString suffix = QStringLiteral("tab");     // what follows the number
    bool hidden = false;                        // the number is not shown
    bool legal = false;                         // every number of the level's text in decimal
    int restart = -1;                           // restarts after this level (1-based); 0 never, -1 after any higher one
    QString style;                              // the paragraph style the level is linked to
};

struct Numbering
{
    QHash<QString, QVector<ListLevel>> lists;     // abstractNumId -> its levels
    QHash<QString, QString> listOfNumber;         // numId -> abstractNumId
    QHash<QString, QHash<int, int>> startOverride; // numId -> level -> start
    QHash<QString, QString> linkedList;           // a list defined by a list style: abstractNumId -> the one holding the levels
};

// The numbering part; false when it is broken (an empty part is no numbering).
bool readNumbering(const QByteArray &xml, Numbering &numbering);

// The number n as the format writes it: decimal, letters, Roman numerals,
// full-width, circled and CJK numerals; decimal for a format not known here.
QString formatNumber(int n, const QString &format);

// Counts the paragraphs of the lists in reading order.
class ListCounter
{
public:
    explicit ListCounter(const Numbering &numbering) : m_numbering(numbering) {}

    // The list (abstractNumId) of numId, following a list style's link; empty when there is none.
    QString listOf(const QString &numId) const;
    // The level of the list that is linked to the paragraph style; -1 when none is.
    int levelOfStyle(const QString &numId, const QString &style) const;
    // Whether the level of the list numbers its paragraphs (no bullet, no hidden or empty text).
    bool numbers(const QString &numId, int level) const;

    // Counts the next paragraph of numId at level and gives the text it
    // shows before the paragraph's own, with what follows the number; empty
    // for a bullet, a hidden number or a list that is not defined.
    QString next(const QString &numId, int level);

private:
    const ListLevel *levelOf(const QString &list, int level) const;
    struct Count
    {
        QVector<int> values = QVector<int>(kListLevels, 0);
        QVector<bool> started = QVector<bool>(kListLevels, false);
    };
    const Numbering &m_numbering;
    QHash<QString, Count> m_counts; // by list
    QHash<QString, bool> m_used;    // numIds whose start overrides were applied
};
} // namespace zepreader
