/*
 * Flattens the slide pages into a list of level texts, reshapes that list and writes shortened
 * texts back into it. normalize and mergeFourthLevel rebuild the list, so indexes taken before
 * either of them no longer fit afterwards. sameTextBatches and applySameTextReply work as a pair:
 * the first fills order with item indexes, the second uses it to find the item for each reply
 * line. Between those two calls neither order nor the list may be rearranged.
 */
#include "generation/kleveltexts.h"

#include "models/generation/kgenerationslidesinfo.h"

#include <QRegularExpression>

namespace {
const int kDefaultLevelLimit = 12;
const int kSameTextBatchLength = 800;

// Walks the tree depth first, each point ahead of its children. Levels stop at OutlineSubPoint, so
// deeper nodes are listed as sub-points too. A null point is skipped together with its place in
// the list.
void appendPoints(const QVector<std::shared_ptr<SlideStringItem>> &points, int level, std::vector<LevelText> &items)
{
    for (const auto &point : points) {
        if (!point)
            continue;
        items.push_back({static_cast<KOutLineLevel>(level), point->text});
        appendPoints(point->children, qMin(level + 1, int(OutlineSubPoint)), items);
    }
}

struct RunRecord
{
    KOutLineLevel level;
    QString text;
    int colon;
};

// Takes the earlier of the ASCII and the full-width colon; -1 means the text has neither.
int firstColon(const QString &text)
{
    const int ascii = text.indexOf(QLatin1Char(':'));
    const int wide = text.indexOf(QChar(0xFF1A));
    if (ascii < 0)
        return wide;
    return wide < 0 ? ascii : qMin(ascii, wide);
}

// Edge colons go before the search, so "Goals:" becomes "Goals" with colon -1 and does not count
// as a heading with text. The stripped text is what flushRun writes out, even when nothing is
// split.
void addToRun(const LevelText &item, std::vector<RunRecord> &run)
{
    static const QRegularExpression edgeColons(QStringLiteral("^[:\\x{FF1A}]+|[:\\x{FF1A}]+$"));
    QString text = item.text;
    text.remove(edgeColons);
    run.push_back({item.level, text, firstColon(text)});
}

// The run is split as a whole or not at all: "Cost: low" and "Speed: high" give two points with a
// sub-point each, but one record without a colon keeps every record at its own level. An empty run
// writes nothing, so callers flush without a test.
void flushRun(std::vector<RunRecord> &run, std::vector<LevelText> &out)
{
    bool allSplit = true;
    for (const RunRecord &record : run)
        allSplit = allSplit && record.colon >= 0;
    for (const RunRecord &record : run) {
        if (!allSplit) {
            out.push_back({record.level, record.text});
            continue;
        }
        // Only the first colon divides: "Start: 9:30" gives "Start" and "9:30".
        out.push_back({OutlinePoint, record.text.left(record.colon).trimmed()});
        out.push_back({OutlineSubPoint, record.text.mid(record.colon + 1).trimmed()});
    }
    run.clear();
}
} // namespace

void KLevelTexts::collect(const KGenerationSlidesInfo &model, std::vector<LevelText> &items)
{
    for (const SlidePageInfo &page : model.pages) {
        if (page.pageType == QLatin1String("sectionTitle")) {
            items.push_back({OutlineSection, page.title});
        } else if (page.pageType == QLatin1String("text_diagram")) {
            items.push_back({OutlinePage, page.title});
            appendPoints(page.items, OutlinePoint, items);
        }
    }
}

void KLevelTexts::normalize(std::vector<LevelText> &items)
{
    std::vector<LevelText> out;
    std::vector<RunRecord> run;
    int previous = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const LevelText &item = items[i];
        const bool nextIsSubPoint = i + 1 < items.size() && items[i + 1].level == OutlineSubPoint;
        // A point that already has sub-points is copied with them unchanged and ends the run
        // before it. The inner loop advances i, so the outer loop does not see those sub-points
        // again.
        if (item.level == OutlinePoint && nextIsSubPoint) {
            flushRun(run, out);
            out.push_back(item);
            while (i + 1 < items.size() && items[i + 1].level == OutlineSubPoint)
                out.push_back(items[++i]);
            previous = OutlineSubPoint;
            continue;
        }
        if (item.level == OutlinePoint) {
            if (previous != OutlinePoint)
                flushRun(run, out);
            addToRun(item, run);
        } else if (item.level == OutlineSubPoint) {
            // Reached by a sub-point with no point directly ahead of its group, such as one right
            // after a page title; the next point then starts a new run.
            addToRun(item, run);
        } else {
            flushRun(run, out);
            out.push_back(item);
        }
        previous = item.level;
    }
    flushRun(run, out);
    items = std::move(out);
}

void KLevelTexts::mergeFourthLevel(std::vector<LevelText> &items, std::vector<int> &mergedIndexes)
{
    std::vector<LevelText> out;
    QStringList pending;
    int points = 0;
    auto flush = [&]() {
        if (points >= 2 && pending.size() >= 2) {
            // The index is taken before the push, so it is the joined text's place in the new
            // list. The texts are joined without a separator.
            mergedIndexes.push_back(int(out.size()));
            out.push_back({OutlineSubPoint, pending.join(QString())});
        } else {
            for (const QString &text : pending)
                out.push_back({OutlineSubPoint, text});
        }
        pending.clear();
    };
    for (const LevelText &item : items) {
        if (item.level == OutlineSubPoint) {
            pending << item.text;
            continue;
        }
        if (item.level == OutlinePoint)
            ++points;
        else
            points = 0;
        flush();
        out.push_back(item);
    }
    flush();
    items = std::move(out);
}

int KLevelTexts::levelLimit(const QList<int> &limits, int level)
{
    return level >= 1 && level <= limits.size() ? limits.at(level - 1) : kDefaultLevelLimit;
}

std::vector<std::pair<QString, int>> KLevelTexts::sameTextBatches(const std::map<int, QString> &texts,
                                                                  std::vector<int> &order)
{
    std::vector<std::pair<QString, int>> batches;
    QString batch;
    // order may already hold entries, so positions count from its present end.
    int first = int(order.size());
    size_t count = 0;
    for (const auto &entry : texts) {
        ++count;
        batch += entry.second + QLatin1Char('\n');
        order.push_back(entry.first);
        // The length is tested after adding, so texts stay whole and a batch may pass 800: two
        // texts of 500 make 501, then 1002, and close together. The count test closes the last,
        // shorter batch.
        if (batch.size() > kSameTextBatchLength || count == texts.size()) {
            batches.emplace_back(batch, first);
            batch.clear();
            first = int(order.size());
        }
    }
    return batches;
}

void KLevelTexts::applySameTextReply(const QString &reply, const std::vector<int> &order, int first, int batchLength,
                                     std::vector<LevelText> &items)
{
    int position = first;
    const int end = qMin(first + batchLength, int(order.size()));
    for (QString line : reply.trimmed().split(QLatin1Char('\n'))) {
        line = line.trimmed().remove(QLatin1Char('\r'));
        if (line.isEmpty())
            continue;
        if (position >= end)
            break;
        // Lines are matched by sequence alone. A blank line uses no position, a line for an index
        // outside items still uses one, and items beyond a short reply keep their text.
        const int index = order[size_t(position++)];
        if (index >= 0 && size_t(index) < items.size())
            items[size_t(index)].text = line;
    }
}
