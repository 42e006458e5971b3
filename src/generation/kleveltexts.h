#pragma once
// The outline of a presentation as a flat list of level texts (section
// titles, page titles, points, sub-points in document order) and the list
// edits of its shortening pass.
#include <QList>
#include <QString>

#include <map>
#include <utility>
#include <vector>

class KGenerationSlidesInfo;

// Levels of the flattened outline: section title, page title, point, sub-point.
enum KOutLineLevel : int { OutlineSection = 1, OutlinePage = 2, OutlinePoint = 3, OutlineSubPoint = 4 };
struct LevelText
{
    KOutLineLevel level = OutlineSection;
    QString text;
};

class KLevelTexts
{
public:
    // Appends the section titles, page titles and points of the model.
    static void collect(const KGenerationSlidesInfo &model, std::vector<LevelText> &items);
    // Splits runs of points written as "heading: text" into a point and a sub-point.
    static void normalize(std::vector<LevelText> &items);
    // Joins the sub-points of a point when its page has two or more points;
    // the indexes of the joined sub-points go to mergedIndexes.
    static void mergeFourthLevel(std::vector<LevelText> &items, std::vector<int> &mergedIndexes);
    // The longest text of a level (1-3); a level without an entry gets 12.
    static int levelLimit(const QList<int> &limits, int level);
    // Same-text batches of the shortened texts (ascending by index): the batch
    // text and the position of its first text in order, which receives the indexes.
    static std::vector<std::pair<QString, int>> sameTextBatches(const std::map<int, QString> &texts,
                                                                std::vector<int> &order);
    // Puts the non-empty lines of a same-text reply onto the items of a batch
    // starting at position first of order; lines past the batch are ignored.
    static void applySameTextReply(const QString &reply, const std::vector<int> &order, int first, int batchLength,
                                   std::vector<LevelText> &items);
};
