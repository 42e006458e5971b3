// The reading of a typed request: the phrase table and what a request names.
#include "requestreading.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QRegularExpression>
#include <QVector>

#include <algorithm>
#include <cstdio>

namespace kyextest {
namespace {

struct IntentionRow
{
    QString code;
    QVector<QRegularExpression> phrases;
};

struct FontRow
{
    QString family;
    QVector<QRegularExpression> names;
};

struct PhraseTable
{
    QVector<IntentionRow> intentions;
    QVector<QRegularExpression> topic;
    QVector<QRegularExpression> shorter;
    QVector<FontRow> fonts;
};

QVector<QRegularExpression> patterns(const QJsonArray &texts)
{
    QVector<QRegularExpression> out;
    for (const QJsonValue &text : texts) {
        QRegularExpression re(text.toString(),
                              QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
        if (!re.isValid()) {
            std::fprintf(stderr, "intention phrases: bad pattern %s (%s)\n", qPrintable(text.toString()),
                         qPrintable(re.errorString()));
            continue;
        }
        re.optimize();
        out.append(re);
    }
    return out;
}

PhraseTable loadTable()
{
    PhraseTable table;
    QFile file(intentionPhraseFile());
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "intention phrases: cannot read %s\n", qPrintable(file.fileName()));
        return table;
    }
    QJsonParseError error;
    const QJsonObject root = QJsonDocument::fromJson(file.readAll(), &error).object();
    if (error.error != QJsonParseError::NoError)
        std::fprintf(stderr, "intention phrases: %s is not JSON (%s)\n", qPrintable(file.fileName()),
                     qPrintable(error.errorString()));
    for (const QJsonValue &value : root.value(QStringLiteral("intentions")).toArray()) {
        const QJsonObject row = value.toObject();
        QVector<QRegularExpression> phrases = patterns(row.value(QStringLiteral("en")).toArray());
        phrases += patterns(row.value(QStringLiteral("zh")).toArray());
        table.intentions.append({row.value(QStringLiteral("code")).toString(), phrases});
    }
    table.topic = patterns(root.value(QStringLiteral("topic")).toArray());
    table.shorter = patterns(root.value(QStringLiteral("shorter")).toArray());
    for (const QJsonValue &value : root.value(QStringLiteral("fonts")).toArray()) {
        const QJsonObject row = value.toObject();
        table.fonts.append({row.value(QStringLiteral("family")).toString(), patterns(row.value(QStringLiteral("names")).toArray())});
    }
    return table;
}

const PhraseTable &table()
{
    static const PhraseTable t = loadTable();
    return t;
}

bool anyMatch(const QVector<QRegularExpression> &res, const QString &text)
{
    return std::any_of(res.begin(), res.end(), [&](const QRegularExpression &re) { return re.match(text).hasMatch(); });
}

// "3", "三", "十二" → 3, 3, 12 (0 for anything else).
int numberOf(const QString &text)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    if (ok)
        return n;
    static const QString digits = QString::fromUtf8("一二三四五六七八九");
    const QString ten = QString::fromUtf8("十");
    if (text == ten)
        return 10;
    if (text.size() == 1)
        return digits.indexOf(text) + 1;
    if (text.size() == 2 && text.startsWith(ten))
        return 10 + digits.indexOf(text.at(1)) + 1;
    if (text.size() == 2 && text.endsWith(ten))
        return (digits.indexOf(text.at(0)) + 1) * 10;
    return 0;
}

const QString kNumber = QStringLiteral("(\\d+|[一二三四五六七八九十]{1,3})");

QList<int> slidesOf(const QString &request)
{
    QList<int> slides;
    auto add = [&](int from, int to) {
        if (from < 1 || to < from || to - from > 200)
            return;
        for (int n = from; n <= to; ++n) {
            if (!slides.contains(n))
                slides.append(n);
        }
    };
    const auto options = QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption;
    // Ranges first ("slides 2 to 4", "第2到4页"), then lists ("slides 1, 3
    // and 5"), then single slides ("slide 3", "第3页"), then slides named by
    // their place ("the title slide", "封面").
    static const QRegularExpression range(
        QStringLiteral("\\bslides?\\s+(\\d+)\\s*(?:to|-|–|through|thru|until)\\s*(?:slide\\s+)?(\\d+)\\b|第\\s*%1\\s*(?:页|张)?\\s*(?:到|至|-|~|—|–)\\s*(?:第)?\\s*%1\\s*(?:页|张)")
            .arg(kNumber),
        options);
    static const QRegularExpression list(QStringLiteral("\\bslides\\s+(\\d+(?:\\s*(?:,|and|&)\\s*\\d+)+)\\b"), options);
    static const QRegularExpression single(
        QStringLiteral("\\bslide\\s*(?:#|no\\.?\\s*|number\\s*)?(\\d+)\\b|第\\s*%1\\s*(?:页|张)").arg(kNumber), options);
    static const QRegularExpression first(
        QStringLiteral("\\b(?:title|cover|opening|front|first)\\s+(?:slide|page)\\b|封面|标题页|首页"), options);
    static const QRegularExpression ordinal(
        QStringLiteral("\\b(second|third|fourth|fifth|sixth)\\s+(?:slide|page)\\b"), options);
    QRegularExpressionMatchIterator it = range.globalMatch(request);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (!m.captured(1).isEmpty())
            add(m.captured(1).toInt(), m.captured(2).toInt());
        else
            add(numberOf(m.captured(3)), numberOf(m.captured(4)));
    }
    if (slides.isEmpty()) {
        it = list.globalMatch(request);
        while (it.hasNext()) {
            for (const QString &n : it.next().captured(1).split(QRegularExpression(QStringLiteral("\\s*(?:,|and|&)\\s*")),
                                                                   Qt::SkipEmptyParts))
                add(n.toInt(), n.toInt());
        }
    }
    if (slides.isEmpty()) {
        it = single.globalMatch(request);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            const int n = m.captured(1).isEmpty() ? numberOf(m.captured(2)) : m.captured(1).toInt();
            add(n, n);
        }
    }
    if (first.match(request).hasMatch())
        add(1, 1);
    const QRegularExpressionMatch place = ordinal.match(request);
    if (place.hasMatch()) {
        static const QStringList places{QStringLiteral("second"), QStringLiteral("third"), QStringLiteral("fourth"),
                                        QStringLiteral("fifth"), QStringLiteral("sixth")};
        const int n = places.indexOf(place.captured(1).toLower()) + 2;
        add(n, n);
    }
    std::sort(slides.begin(), slides.end());
    return slides;
}

// A number before "slides" or "pages" ("a 10-slide deck", "12 pages", "10页",
// "十页"), not a slide's own number ("第3页", "第2到3页") nor a number of
// pictures ("一张图片").
int pageCountOf(const QString &request)
{
    static const QRegularExpression count(
        QStringLiteral("\\b(\\d+)\\s*[- ]?\\s*(?:slides?|pages?)\\b|(?<![第到至~—–\\-\\d一二三四五六七八九十])%1\\s*(?:页|张幻灯片)").arg(kNumber),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch m = count.match(request);
    if (!m.hasMatch())
        return 0;
    return m.captured(1).isEmpty() ? numberOf(m.captured(2)) : m.captured(1).toInt();
}

QString topicOf(const QString &request, const PhraseTable &t)
{
    QString topic = request.simplified();
    for (const QRegularExpression &re : t.topic) {
        const QRegularExpressionMatch m = re.match(topic);
        if (m.hasMatch() && m.capturedLength() > 0)
            topic = (topic.left(m.capturedStart()) + topic.mid(m.capturedEnd())).trimmed();
    }
    // "for the school board about solar panels" → "solar panels for the school board".
    static const QRegularExpression forAbout(QStringLiteral("^(for\\s+.+?)\\s+(?:about|on)\\s+(.+)$"),
                                             QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch reorder = forAbout.match(topic);
    if (reorder.hasMatch())
        topic = reorder.captured(2) + QLatin1Char(' ') + reorder.captured(1);
    topic = topic.trimmed();
    return topic.isEmpty() ? request.trimmed() : topic;
}

} // namespace

QString intentionPhraseFile()
{
    return QStringLiteral(KYEX_EMULATOR_PHRASES);
}

RequestReading readRequest(const QString &request)
{
    // The table's expressions are shared by the emulator's worker threads.
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    const PhraseTable &t = table();
    RequestReading reading;
    for (const IntentionRow &row : t.intentions) {
        if (anyMatch(row.phrases, request)) {
            reading.code = row.code;
            break;
        }
    }
    reading.topic = topicOf(request, t);
    reading.slides = slidesOf(request);
    reading.pageCount = pageCountOf(request);
    reading.shorter = anyMatch(t.shorter, request);
    for (const FontRow &row : t.fonts) {
        if (anyMatch(row.names, request)) {
            reading.font = row.family;
            break;
        }
    }
    return reading;
}

} // namespace kyextest
