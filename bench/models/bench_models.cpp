// The outline text parsers, the streamed content parsers fed in small chunks
// and the outline tree's read and write, each beside QJsonDocument parse and
// write of the same bytes, at three outline sizes (the cost grows linearly).
#include "models/generation/kgenerationslidesinfo.h"
#include "models/generation/kstreamedcontentfeeder.h"
#include "models/outlinetree/kaiyexoutlinedata.h"
#include "vrx/khostconfigcontrol.h"
#include "vrx/ksettingsroot.h"

#include "benchfigure.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {
// Makes outlines and tree documents in memory and times the work done on them. The page count
// comes in as state.range(0) and goes back through SetComplexityN, which the linear fit needs;
// SetBytesProcessed turns the same runs into throughput. The text parse cases share runParser and
// differ in the text, the constructor arguments and the edition setting, which is state they
// share. main must set the settings root before the cases run.
const int kSections = 10;

// An outline of `pages` content pages in the dialect's form.
QString headingOutline(int pages)
{
    QStringList lines{QStringLiteral("Topic: Benchmarks")};
    for (int p = 0; p < pages; ++p) {
        // The + 1 keeps the divisor above zero below ten pages and holds the headings to ten at
        // most. 50 pages give 50 / 10 + 1 = 6, so headings fall at pages 0, 6, ... 48, nine in
        // all; 200 pages give 21 and ten headings.
        if (p % (pages / kSections + 1) == 0)
            lines << QStringLiteral("# Section %1").arg(p);
        lines << QStringLiteral("## Page %1 about a topic").arg(p);
        for (int i = 0; i < 3; ++i)
            lines << QStringLiteral("### Item %1 of page %2").arg(i).arg(p);
    }
    // join puts no newline after the last line, so the parser meets the end of the text where the
    // other lines have a line end.
    return lines.join('\n');
}

QString numberedOutline(int pages)
{
    // Plain char literals that fromUtf8 reads below, so the source has to stay UTF-8.
    const char *numerals[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九", "十"};
    QStringList lines{QStringLiteral("主题：基准")};
    const int perSection = pages / kSections + 1;
    for (int p = 0; p < pages; ++p) {
        // Heading and page numbers come from the same quotient and so agree: with 50 pages, page 7
        // has 7 / 6 = 1, which gives the second numeral and the number 2.2. The quotient stays
        // below ten for any page count, so % 10 does not wrap here.
        if (p % perSection == 0)
            lines << QString::fromUtf8(numerals[(p / perSection) % 10]) + QStringLiteral("、部分 %1").arg(p);
        lines << QStringLiteral("%1.%2 页面 %3").arg(p / perSection + 1).arg(p % perSection + 1).arg(p);
    }
    return lines.join('\n');
}

QString themeOutline(int pages)
{
    // The second colon makes the place of the split matter: after the first colon the title is
    // "Benchmarks: all", after the last only "all".
    QStringList lines{QStringLiteral("Theme: Benchmarks: all")};
    for (int p = 0; p < pages; ++p) {
        if (p % (pages / kSections + 1) == 0)
            lines << QStringLiteral("# Section %1").arg(p);
        lines << QStringLiteral("## Page %1").arg(p);
    }
    return lines.join('\n');
}

QString jsonListOutline(int pages)
{
    QStringList lines{QStringLiteral("<li>{\"PPTtitle\": \"Benchmarks\"}</li>")};
    for (int p = 0; p < pages; ++p) {
        // The section key has no quotes, unlike the keys of the other lines, so QJsonDocument
        // would reject this object.
        if (p % (pages / kSections + 1) == 0)
            lines << QStringLiteral("<li>{section: \"Section %1\"}</li>").arg(p);
        lines << QStringLiteral("<li>{\"subsection\": \"Page %1\", \"pageLines\": [{\"keyTitle\": \"a\", \"vKeyTitle\": "
                                "\"detail a\"}, {\"keyTitle\": \"b\", \"vKeyTitle\": \"detail b\"}]}</li>").arg(p);
    }
    return lines.join('\n');
}

// The same bytes as a JSON document (an array of the lines), for the baseline.
QByteArray asJson(const QString &text)
{
    // Each line becomes one string of the array. Commas replace the newlines, so n lines without
    // characters to escape grow by 2n + 2 bytes: 422 for the 210 lines of a 50-page heading
    // outline.
    return QJsonDocument(QJsonArray::fromStringList(text.split('\n'))).toJson(QJsonDocument::Compact);
}

// The setting outlasts the benchmark that writes it. A case that turns it on turns it off again at
// its end, or the cases after it would parse under it.
void setEdition(bool special)
{
    vrx::hostconfig::setValue(QStringLiteral("AIConfig"), QStringLiteral("version"),
                              special ? QStringLiteral("vu") : QString());
}

// make returns an owning pointer to a freshly parsed object with a pages member.
template <class Make>
void runParser(benchmark::State &state, const QString &text, Make make)
{
    for (auto _ : state) {
        // Made and destroyed within the loop body, so the time includes freeing the result as well
        // as parsing.
        auto info = make(text);
        benchmark::DoNotOptimize(info->pages.size());
    }
    // QString::size counts UTF-16 units, so the text is converted to get bytes: a Chinese
    // character is one unit but three bytes. This happens once, after the timed loop.
    state.SetBytesProcessed(int64_t(state.iterations()) * text.toUtf8().size());
    state.SetComplexityN(state.range(0));
}

void BM_ParseHeadingLevels(benchmark::State &state)
{
    OutlineLimits limits;
    // 1,048,576 is far above the 3,211 lines this outline has at 800 pages.
    limits.maxTotal = 1 << 20;
    runParser(state, headingOutline(int(state.range(0))),
              [&](const QString &t) { return std::make_unique<KGenerationSlidesInfo>(t, limits); });
}

void BM_ParseNumbered(benchmark::State &state)
{
    // Set here too, so the result does not depend on which cases ran before or were filtered out.
    setEdition(false);
    runParser(state, numberedOutline(int(state.range(0))),
              [](const QString &t) { return std::make_unique<KGenerationSlidesInfo>(t, false, false); });
}

void BM_ParseTheme(benchmark::State &state)
{
    // The constructor arguments equal those of BM_ParseNumbered; the edition and the text are what
    // differ.
    setEdition(true);
    runParser(state, themeOutline(int(state.range(0))),
              [](const QString &t) { return std::make_unique<KGenerationSlidesInfo>(t, false, false); });
    setEdition(false);
}

void BM_ParseJsonList(benchmark::State &state)
{
    setEdition(true);
    runParser(state, jsonListOutline(int(state.range(0))),
              [](const QString &t) { return std::make_unique<KGenerationSlidesInfo>(t, true, false); });
    setEdition(false);
}

void BM_QJsonParseWriteOfOutlineText(benchmark::State &state)
{
    // Built from the heading outline, so BM_ParseHeadingLevels is the case to compare with.
    const QByteArray bytes = asJson(headingOutline(int(state.range(0))));
    for (auto _ : state) {
        const QJsonDocument doc = QJsonDocument::fromJson(bytes);
        benchmark::DoNotOptimize(doc.toJson(QJsonDocument::Compact).size());
    }
    // The bytes count once per iteration although they are both parsed and written.
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
    state.SetComplexityN(state.range(0));
}

// Streamed content of every page, fed in 16-character pieces.
void BM_StreamedParsers(benchmark::State &state)
{
    const int pages = int(state.range(0));
    QStringList outline{QStringLiteral("T: t")};
    for (int p = 0; p < pages; ++p)
        outline << QStringLiteral("## Page %1").arg(p);
    OutlineLimits limits;
    limits.maxTotal = 1 << 20;
    // pageLines has at most two ### lines under one ## line, which is below this limit.
    limits.maxDetailLines = 4;
    const QString pageLines = QStringLiteral("## First item\n### its detail line\n## Second item\n### more\n### and more\n");
    const QString markdown = QStringLiteral("# First item\n## its detail line\n# Second item\n## another detail\n");
    const QString marked = QStringLiteral("$1 apple\n$2 pear\n#\n%1 plum\n#\n");
    int64_t bytes = 0;
    for (auto _ : state) {
        // A new object for each iteration, so no content fed earlier is still in it. Its parse is
        // part of the time.
        KGenerationSlidesInfo info(outline.join('\n'), limits);
        // Reset so that it holds one iteration's bytes; the multiplication after the loop does the
        // rest.
        bytes = 0;
        // Leaves out the first and the last entry of pages; with fewer than three entries nothing
        // is fed.
        for (int p = 1; p + 1 < info.pages.size(); ++p) {
            const bool even = p % 2 == 0;
            const QString &text = even ? pageLines : markdown;
            KStreamedContentFeeder feeder(&info, even ? KStreamedContentFeeder::PageLines
                                                      : KStreamedContentFeeder::MarkdownLevels, {p, 0}, limits);
            // Pieces cut through lines and markers: the first 16 characters of pageLines end after
            // the ## of its second item, so the feeder has to carry the rest over. Its 71
            // characters make five pieces, the last of seven.
            for (int i = 0; i < text.size(); i += 16)
                feeder.feed(text.mid(i, 16));
            // Tells the feeder that no more text follows, before a second feeder starts on the
            // same page.
            feeder.finish();
            KStreamedContentFeeder groups(&info, KStreamedContentFeeder::MarkedLines, {p, 0}, limits, 3);
            for (int i = 0; i < marked.size(); i += 16)
                groups.feed(marked.mid(i, 16));
            groups.finish();
            // The texts are ASCII, so characters equal bytes: 100 for an even page, 93 for an odd
            // one. The outline's own text is not counted.
            bytes += text.size() + marked.size();
        }
        benchmark::DoNotOptimize(info.pages.size());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
    state.SetComplexityN(state.range(0));
}

// Each page is 16 nodes: the page, its title, the diagram, four items of three nodes and the
// picture. With the root, 50 pages make 801.
QByteArray outlineDocument(int pages)
{
    QJsonArray children;
    for (int p = 0; p < pages; ++p) {
        QJsonArray items;
        for (int i = 0; i < 4; ++i) {
            items.append(QJsonObject{{"node_type", "nt_diagram_item"},
                                     {"children", QJsonArray{QJsonObject{{"node_type", "nt_title"}, {"text", QStringLiteral("Item %1").arg(i)}, {"children", QJsonArray()}},
                                                             QJsonObject{{"node_type", "nt_text"}, {"text", "A detail line of the item"}, {"children", QJsonArray()}}}}});
        }
        children.append(QJsonObject{{"node_type", "nt_page"}, {"page_type", "pt_text"},
                                    {"children", QJsonArray{QJsonObject{{"node_type", "nt_title"}, {"text", QStringLiteral("Page %1").arg(p)}, {"children", QJsonArray()}},
                                                            QJsonObject{{"node_type", "nt_diagram"}, {"diagram_type", "dt_seq"}, {"children", items}},
                                                            QJsonObject{{"node_type", "nt_picture"}, {"attachment_id", QStringLiteral("a%1").arg(p)}}}}});
    }
    const QJsonObject doc{{"data_version", "1.0"}, {"data_describe_type", "dt_multi_page"},
                          {"root_node", QJsonObject{{"node_type", "nt_multi_page"}, {"children", children}}}};
    return QJsonDocument(doc).toJson(QJsonDocument::Compact);
}

void BM_TreeRead(benchmark::State &state)
{
    const QByteArray bytes = outlineDocument(int(state.range(0)));
    for (auto _ : state) {
        kaiyex_outline_data::Document doc;
        // The time includes the QJsonDocument parse, so what exceeds BM_QJsonParseOfDocument is
        // the cost of building the tree.
        benchmark::DoNotOptimize(doc.fromJson(QJsonDocument::fromJson(bytes).object()));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
    state.SetComplexityN(state.range(0));
}

void BM_TreeWrite(benchmark::State &state)
{
    const QByteArray bytes = outlineDocument(int(state.range(0)));
    kaiyex_outline_data::Document doc;
    // Read once before the loop, so only the write is timed.
    doc.fromJson(QJsonDocument::fromJson(bytes).object());
    for (auto _ : state) {
        QJsonObject out;
        doc.toJson(out);
        benchmark::DoNotOptimize(QJsonDocument(out).toJson(QJsonDocument::Compact).size());
    }
    // Counts the bytes of the document read, not of the output.
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
    state.SetComplexityN(state.range(0));
}

void BM_QJsonParseOfDocument(benchmark::State &state)
{
    const QByteArray bytes = outlineDocument(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument::fromJson(bytes).object().size());
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
    state.SetComplexityN(state.range(0));
}

void BM_QJsonWriteOfDocument(benchmark::State &state)
{
    const QJsonDocument doc = QJsonDocument::fromJson(outlineDocument(int(state.range(0))));
    const int64_t size = doc.toJson(QJsonDocument::Compact).size();
    for (auto _ : state)
        benchmark::DoNotOptimize(doc.toJson(QJsonDocument::Compact).size());
    state.SetBytesProcessed(int64_t(state.iterations()) * size);
    state.SetComplexityN(state.range(0));
}

// The sizes grow by a factor of four, and Complexity fits the times to the N each case sets.
#define KYEX_SIZES ->Arg(50)->Arg(200)->Arg(800)->Complexity(benchmark::oN)
BENCHMARK(BM_ParseHeadingLevels) KYEX_SIZES;
BENCHMARK(BM_ParseNumbered) KYEX_SIZES;
BENCHMARK(BM_ParseTheme) KYEX_SIZES;
BENCHMARK(BM_ParseJsonList) KYEX_SIZES;
BENCHMARK(BM_QJsonParseWriteOfOutlineText) KYEX_SIZES;
BENCHMARK(BM_StreamedParsers) KYEX_SIZES;
BENCHMARK(BM_TreeRead) KYEX_SIZES;
BENCHMARK(BM_QJsonParseOfDocument) KYEX_SIZES;
BENCHMARK(BM_TreeWrite) KYEX_SIZES;
BENCHMARK(BM_QJsonWriteOfDocument) KYEX_SIZES;
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir settings;
    // Comes before benchRun, because the parse cases write the edition setting. The folder is
    // deleted when settings goes out of scope, after the run.
    vrx::setSettingsRoot(settings.path());
    benchmark::Initialize(&argc, argv);
    benchRun();
    benchmark::Shutdown();
    return benchExitStatus();
}
