// The reading of a typed request by its parts: the slides it names, the
// number of pages, the deck in hand, the subject, then the kind of wish in
// the words that are left. The words are those of scenario/requestwords.json;
// the rows of scenario/intentionphrases.json come first, for the requests no
// reading by parts can place.
#include "requestreading.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QRegularExpression>
#include <QVector>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <functional>

namespace kyextest {
namespace {

// Word bounds and \\w are those of Latin words only: a Latin word between
// Chinese characters ("弄成一个SmartArt图") is a word of its own.
const QRegularExpression::PatternOptions kOptions = QRegularExpression::CaseInsensitiveOption;

// The marks the reading leaves where it took a part out of the request, so
// that the kinds' cues can name them: a slide named, the slide in view, the
// deck in hand, a count of one page or of more.
const QString kNamedSlide = QStringLiteral("thatslide");
const QString kThisSlide = QStringLiteral("thisslide");
const QString kTheDeck = QStringLiteral("thedeck");
const QString kOneSlide = QStringLiteral("oneslide");
const QString kSlides = QStringLiteral("nslides");

QRegularExpression compiled(const QString &pattern, const char *what)
{
    QRegularExpression re(pattern, kOptions);
    if (!re.isValid())
        std::fprintf(stderr, "request words: bad %s pattern %s (%s)\n", what, qPrintable(pattern), qPrintable(re.errorString()));
    re.optimize();
    return re;
}

QStringList texts(const QJsonValue &value)
{
    QStringList out;
    for (const QJsonValue &v : value.toArray())
        out.append(v.toString());
    return out;
}

// Words as one alternative of an expression, the longest first (so that
// "slides" is tried before "slide"); a space stands for any run of spaces.
QString alternatives(QStringList words)
{
    std::sort(words.begin(), words.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    QStringList escaped;
    for (const QString &w : words) {
        QString e = QRegularExpression::escape(w);
        e.replace(QStringLiteral("\\ "), QStringLiteral("\\s+"));
        escaped.append(e);
    }
    return QStringLiteral("(?:%1)").arg(escaped.join(QLatin1Char('|')));
}

// Bounds only on the ends of Latin words: Chinese has no spaces between words.
bool isWordChar(QChar c)
{
    return c.unicode() < 128 && (c.isLetterOrNumber() || c == QLatin1Char('_'));
}

// English words on word bounds (a bound only where the word has one).
QString enWords(const QStringList &words)
{
    QStringList bounded;
    for (const QString &w : words) {
        QString e = QRegularExpression::escape(w);
        e.replace(QStringLiteral("\\ "), QStringLiteral("\\s+"));
        if (!w.isEmpty() && isWordChar(w.front()))
            e.prepend(QStringLiteral("\\b"));
        if (!w.isEmpty() && isWordChar(w.back()))
            e.append(QStringLiteral("\\b"));
        bounded.append(e);
    }
    std::sort(bounded.begin(), bounded.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    return QStringLiteral("(?:%1)").arg(bounded.join(QLatin1Char('|')));
}

struct Kind
{
    QString code;
    QVector<QRegularExpression> cues;
};

struct PhraseRow
{
    QString code;
    QVector<QRegularExpression> phrases;
};

struct FontRow
{
    QString family;
    QRegularExpression names;
};

// A colour by its names in both scripts ("green", "绿").
using ColourRow = FontRow;

struct Part
{
    QRegularExpression re;
    // What a match names (false: not a part after all, left in the request).
    std::function<bool(const QRegularExpressionMatch &, RequestReading *)> read;
    QString mark;
};

struct Words
{
    QHash<QString, int> cardinals; // one word each: "seven", "twenty"
    QHash<QString, int> multiples; // "a dozen", "a couple of"
    QHash<QString, int> ordinals;
    QHash<QChar, int> zhDigits;
    QHash<QChar, int> zhUnits;
    QVector<Part> slideParts;   // slides named, the slide in view
    QVector<Part> deckParts;    // the deck in hand
    QVector<Part> countParts;   // the number of pages
    QVector<QRegularExpression> unreadSlides; // what names a slide or count no one can read
    QRegularExpression half; // a half of the deck
    // What leaves slides out: "except the cover", "all but the first", 除了封面;
    // the slides follow the words, then what may close them (以外, "alone").
    QVector<QRegularExpression> exceptWords;
    QRegularExpression exceptClose;
    // Slides left out by words after them: 封面不动, "the cover stays as it is".
    QRegularExpression exceptAfter;
    // Words that surely leave slides out ("except", 除了), and a wish for a
    // whole set of slides ("every slide", "the rest", 都): with these, slides
    // left out that cannot be read are words no one can read.
    QRegularExpression exceptSure, wholeSet;
    // What names a slide after the words that leave it out ("the intro
    // slide", "the bee hotel one", 引言页), and a slide before 除外/不动.
    QRegularExpression slideShaped, slideBefore;
    // The slides other than those left out: "the rest", "the others", 其他页.
    QRegularExpression rest;
    QRegularExpression joint; // what joins slides in a list
    QRegularExpression strongSubject, weakSubject, zhSubject, zhSubjectEnd, zhPictureSubject;
    QRegularExpression tailEn, tailZh, duration, occasion, audience, leadEn, leadZh, trailEn, trailZh, marks;
    QVector<Kind> kinds;
    QVector<PhraseRow> phrases;
    QVector<FontRow> fonts;
    QVector<ColourRow> colours;
    QStringList deckWide; // the kinds that change every slide
    QRegularExpression shorter;
    // Where a new slide goes: "after", "before" (the slide after them), the
    // slide shown, "the last one"; "at the end", "as the first slide"; "as
    // slide 3"; the slide then 后面, 之前; 在最后, 在开头.
    QRegularExpression placeRel, placeShown, placeOne, placeSlideLike, placeEnds, placeAs, placeZhShown, placeZhRel, placeZhEnds;
    QRegularExpression app;      // the app a launch names
    QRegularExpression asking;   // what makes a sentence a wish ("could you", 请)
    QRegularExpression sentences; // where a sentence ends
};

QJsonObject readJson(const QString &path, const char *what)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: cannot read %s\n", what, qPrintable(path));
        return {};
    }
    QJsonParseError error;
    const QJsonObject root = QJsonDocument::fromJson(file.readAll(), &error).object();
    if (error.error != QJsonParseError::NoError)
        std::fprintf(stderr, "%s: %s is not JSON (%s)\n", what, qPrintable(path), qPrintable(error.errorString()));
    return root;
}

const Words &words();

// "7", "2nd", "seven", "twenty-one", "twenty first", "七", "十二", "二十三",
// "两", "一百零五" → their value; -1 for anything else.
int numberValue(const QString &text)
{
    const Words &w = words();
    QString t = text.simplified().toLower();
    static const QRegularExpression digits(QStringLiteral("^(\\d{1,4})(?:st|nd|rd|th)?$"));
    const QRegularExpressionMatch d = digits.match(t);
    if (d.hasMatch())
        return d.captured(1).toInt();
    if (w.cardinals.contains(t))
        return w.cardinals.value(t);
    if (w.ordinals.contains(t))
        return w.ordinals.value(t);
    if (w.multiples.contains(t))
        return w.multiples.value(t);
    // "twenty-one", "thirty second".
    const QStringList parts = t.split(QRegularExpression(QStringLiteral("[- ]")), Qt::SkipEmptyParts);
    if (parts.size() == 2) {
        const int tens = w.cardinals.value(parts.at(0), -1);
        const int units = w.cardinals.contains(parts.at(1)) ? w.cardinals.value(parts.at(1)) : w.ordinals.value(parts.at(1), -1);
        if (tens >= 20 && tens % 10 == 0 && units >= 1 && units <= 9)
            return tens + units;
        return -1;
    }
    // Chinese numerals: digits, and units that multiply what is before them.
    if (t.isEmpty())
        return -1;
    int total = 0;
    int pending = -1;
    for (const QChar c : t) {
        if (w.zhDigits.contains(c)) {
            if (pending >= 0 && c != QChar(0x96f6) && c != QChar(0x3007))
                return -1; // two digits in a row: not a numeral
            pending = w.zhDigits.value(c);
        } else if (w.zhUnits.contains(c)) {
            const int unit = w.zhUnits.value(c);
            total += (pending < 0 ? 1 : pending) * unit;
            pending = -1;
        } else {
            return -1;
        }
    }
    if (pending > 0)
        total += pending;
    return total > 0 ? total : -1;
}

void addSlides(RequestReading *r, int from, int to)
{
    if (from < 1 || to < from || to - from > 200)
        return;
    for (int n = from; n <= to; ++n) {
        if (!r->slides.contains(n))
            r->slides.append(n);
    }
}

void addFromEnd(RequestReading *r, int count)
{
    for (int n = 1; n <= count && n <= 200; ++n) {
        if (!r->slidesFromEnd.contains(n))
            r->slidesFromEnd.append(n);
    }
}

void markUnread(RequestReading *r, const QString &words)
{
    if (r->unread.isEmpty())
        r->unread = words.trimmed();
}

// The numbers of a list ("1, 3 and 5", "一、三、五"): each read, or none.
QList<int> listValues(const QString &text)
{
    QList<int> out;
    static const QRegularExpression joints(QStringLiteral("\\s*(?:,|，|、|\\band\\b|&|和|与|及|\\bthe\\b|第)\\s*"), kOptions);
    for (const QString &item : text.split(joints, Qt::SkipEmptyParts)) {
        const int n = numberValue(item);
        if (n < 1)
            return {};
        out.append(n);
    }
    return out;
}

Words loadWords()
{
    Words w;
    const QJsonObject root = readJson(requestWordFile(), "request words");
    const QJsonObject numbers = root.value(QStringLiteral("numbers")).toObject().value(QStringLiteral("en")).toObject();
    for (auto it = numbers.begin(); it != numbers.end(); ++it) {
        const QString key = it.key().toLower();
        const bool multiple = key.contains(QLatin1Char(' ')) || key == QLatin1String("dozen") || key == QLatin1String("single");
        (multiple ? w.multiples : w.cardinals).insert(key, it.value().toInt());
    }
    const QJsonObject ordinals = root.value(QStringLiteral("ordinals")).toObject().value(QStringLiteral("en")).toObject();
    for (auto it = ordinals.begin(); it != ordinals.end(); ++it)
        w.ordinals.insert(it.key().toLower(), it.value().toInt());
    const QJsonObject zhDigits = root.value(QStringLiteral("zhDigits")).toObject();
    for (auto it = zhDigits.begin(); it != zhDigits.end(); ++it)
        w.zhDigits.insert(it.key().at(0), it.value().toInt());
    const QJsonObject zhUnits = root.value(QStringLiteral("zhUnits")).toObject();
    for (auto it = zhUnits.begin(); it != zhUnits.end(); ++it)
        w.zhUnits.insert(it.key().at(0), it.value().toInt());

    auto en = [&](const char *key) { return texts(root.value(QLatin1String(key)).toObject().value(QStringLiteral("en"))); };
    auto zh = [&](const char *key) { return texts(root.value(QLatin1String(key)).toObject().value(QStringLiteral("zh"))); };

    // A number in English: digits (with an ordinal's ending), a cardinal or
    // ordinal word, or two of them joined ("twenty-one").
    QStringList numberWords = w.cardinals.keys() + w.ordinals.keys();
    const QString word = enWords(numberWords);
    const QString x = QStringLiteral("(?:\\b\\d{1,4}(?:st|nd|rd|th)?\\b|%1(?:[- ]%1)?)").arg(word);
    const QString ordinal = QStringLiteral("(?:\\b\\d{1,4}(?:st|nd|rd|th)\\b|(?:%1[- ])?%2)").arg(enWords(w.cardinals.keys()), enWords(w.ordinals.keys()));
    const QString multiple = enWords(w.multiples.keys());
    const QString zhNumber = QStringLiteral("(?:\\d{1,4}|[%1%2]{1,5})")
                                 .arg(QStringList(zhDigits.keys()).join(QString()), QStringList(zhUnits.keys()).join(QString()));
    QStringList nouns = en("slideNouns");
    const QString sn = enWords(nouns);
    const QString zsn = alternatives(zh("slideNouns"));
    const QString range = enWords(en("rangeWords"));
    const QString zrange = alternatives(zh("rangeWords"));
    const QString list = enWords(en("listWords"));
    const QString zlist = alternatives(zh("listWords"));
    const QString last = enWords(en("last"));
    const QString first = enWords(en("first"));
    const QString prep = QStringLiteral("(?:\\b(?:on|to|for|in|into|onto|of|from|at)\\s+)?");

    // The slides named. Each match is read as it is found; words that look
    // like a slide's name but give no number are words it cannot read.
    auto value = [](const QRegularExpressionMatch &m, int group) { return numberValue(m.captured(group)); };
    const QRegularExpression wholeOrdinal(QStringLiteral("^(?:%1)$").arg(ordinal), kOptions);
    auto isOrdinal = [wholeOrdinal](const QString &text) { return wholeOrdinal.match(text.simplified()).hasMatch(); };
    const QRegularExpression wholeFirst(QStringLiteral("^%1$").arg(first), kOptions);
    auto slidePart = [&](const QString &pattern, std::function<bool(const QRegularExpressionMatch &, RequestReading *)> read,
                         const QString &mark = kNamedSlide) {
        w.slideParts.append({compiled(pattern, "slide"), std::move(read), mark});
    };
    auto rangeRead = [value](const QRegularExpressionMatch &m, RequestReading *r) {
        const int a = value(m, 1);
        const int b = value(m, 2);
        if (a < 1 || b < a)
            markUnread(r, m.captured(0));
        else
            addSlides(r, a, b);
        return true;
    };
    auto addLast = [](RequestReading *r, int n) {
        if (!r->slidesFromEnd.contains(n))
            r->slidesFromEnd.append(n);
    };
    // "the second to last slide", "the penultimate one", "the one before
    // last", "the slide before the last one" (before "the last slide").
    slidePart(QStringLiteral("%1(?:\\bthe\\s+)?(?:(%2)[- ](?:to|from)[- ](?:the[- ])?last|\\bpenultimate|\\bnext[- ]to[- ]last|\\blast[- ]but[- ]one|"
                             "\\bone\\s+before\\s+(?:the\\s+)?last|(?:%3)\\s+before\\s+the\\s+last|%4\\s+(?:%3)\\s+but\\s+one\\b|(%2)[- ]last\\b)(?:\\s+(?:one\\b|%3))?")
                  .arg(prep, ordinal, sn, last),
              [addLast](const QRegularExpressionMatch &m, RequestReading *r) {
                  const QString ordinalOf = m.captured(1) + m.captured(2);
                  const int n = ordinalOf.isEmpty() ? 2 : numberValue(ordinalOf);
                  if (n < 1)
                      markUnread(r, m.captured(0));
                  else
                      addLast(r, n);
                  return true;
              });
    // "the middle slide", "the middle one".
    slidePart(QStringLiteral("%1(?:\\bthe\\s+)?(?:very\\s+)?\\b(?:middle|centre|center|central)\\s+(?:one\\b|%2)").arg(prep, sn),
              [](const QRegularExpressionMatch &, RequestReading *r) {
                  r->middle = true;
                  return true;
              });
    slidePart(QStringLiteral("(?:最|正)?中间(?:的)?(?:那|这)?一?(?:%1)").arg(zsn), [](const QRegularExpressionMatch &, RequestReading *r) {
        r->middle = true;
        return true;
    });
    // "slides 2 to 4", "slide two to slide four", "pages 2-4".
    slidePart(QStringLiteral("%1%2\\s+(%3)\\s*%4\\s*(?:%2\\s+)?(%3)").arg(prep, sn, x, range), rangeRead);
    // "from the second to the fourth", "between slides 2 and 4".
    slidePart(QStringLiteral("%1\\b(?:from|between)\\s+(?:the\\s+)?(?:%2\\s+)?(%3)(?:\\s+%2)?\\s*(?:%4|\\band\\b)\\s*(?:the\\s+)?(?:%2\\s+)?(%3)(?:\\s+%2)?")
                  .arg(prep, sn, x, range),
              rangeRead);
    // "the second to fourth slides".
    slidePart(QStringLiteral("%1(?:\\bthe\\s+)?(%2)\\s*%3\\s*(?:the\\s+)?(%2)\\s+%4").arg(prep, ordinal, range, sn), rangeRead);
    // "the last three slides", "the last slide", "the first two pages".
    slidePart(QStringLiteral("%1(?:\\bthe\\s+)?(?<![\\w-])(%2|%3)\\s+(?:(%4)\\s+)?%5").arg(prep, last, first, x, sn),
              [wholeFirst, value](const QRegularExpressionMatch &m, RequestReading *r) {
                  const bool fromEnd = !wholeFirst.match(m.captured(1)).hasMatch();
                  const int n = m.captured(2).isEmpty() ? 1 : value(m, 2);
                  if (n < 1)
                      markUnread(r, m.captured(0));
                  else if (fromEnd)
                      addFromEnd(r, n);
                  else
                      addSlides(r, 1, n);
                  return true;
              });
    // "the last three", "the first two" at the end of a request or a clause.
    slidePart(QStringLiteral("%1(?:\\bthe\\s+)(?<![\\w-])(%2|%3)\\s+(%4)(?=\\s*(?:$|[,.;!?]|\\band\\b|\\bplease\\b))").arg(prep, last, first, x),
              [wholeFirst, value](const QRegularExpressionMatch &m, RequestReading *r) {
                  const int n = value(m, 2);
                  if (n < 1)
                      markUnread(r, m.captured(0));
                  else if (wholeFirst.match(m.captured(1)).hasMatch())
                      addSlides(r, 1, n);
                  else
                      addFromEnd(r, n);
                  return true;
              });
    // "slides 1, 3 and 5".
    slidePart(QStringLiteral("%1%2\\s+((?:%3)(?:\\s*%4\\s*(?:%3))+)").arg(prep, sn, x, list),
              [](const QRegularExpressionMatch &m, RequestReading *r) {
                  const QList<int> values = listValues(m.captured(1));
                  if (values.isEmpty())
                      markUnread(r, m.captured(0));
                  for (int n : values)
                      addSlides(r, n, n);
                  return true;
              });
    // "the first and third slides".
    slidePart(QStringLiteral("%1(?:\\bthe\\s+)?((?:%2)(?:\\s*%3\\s*(?:the\\s+)?(?:%2))+)\\s+%4").arg(prep, ordinal, list, sn),
              [](const QRegularExpressionMatch &m, RequestReading *r) {
                  for (int n : listValues(m.captured(1)))
                      addSlides(r, n, n);
                  return true;
              });
    // "slide 3", "slide two", "page #4".
    slidePart(QStringLiteral("%1%2\\s+(?:number\\s+|no\\.?\\s*|#\\s*)?(%3)(?![\\w-])").arg(prep, sn, x),
              [value](const QRegularExpressionMatch &m, RequestReading *r) {
                  const int n = value(m, 1);
                  if (n < 1)
                      markUnread(r, m.captured(0));
                  addSlides(r, n, n);
                  return true;
              });
    // "the fourth slide", "2nd slide" (a cardinal before "slides" is a count).
    slidePart(QStringLiteral("%1(?:\\bthe\\s+)?(%2)\\s+%3").arg(prep, x, sn),
              [value, isOrdinal](const QRegularExpressionMatch &m, RequestReading *r) {
                  if (!isOrdinal(m.captured(1)))
                      return false;
                  const int n = value(m, 1);
                  addSlides(r, n, n);
                  return true;
              });
    slidePart(QStringLiteral("%1(?:\\bthe\\s+)?%2").arg(prep, enWords(en("cover"))), [](const QRegularExpressionMatch &, RequestReading *r) {
        addSlides(r, 1, 1);
        return true;
    });
    slidePart(prep + enWords(en("current")), [](const QRegularExpressionMatch &, RequestReading *) { return true; }, kThisSlide);
    // Chinese: 第二页到第四页, 第2至4张.
    slidePart(QStringLiteral("第\\s*(%1)\\s*(?:%2)?\\s*%3\\s*第?\\s*(%1)\\s*%2").arg(zhNumber, zsn, zrange), rangeRead);
    // 第一、三、五页.
    slidePart(QStringLiteral("第\\s*(%1(?:\\s*%2\\s*第?\\s*%1)+)\\s*%3").arg(zhNumber, zlist, zsn),
              [](const QRegularExpressionMatch &m, RequestReading *r) {
                  const QList<int> values = listValues(m.captured(1));
                  if (values.isEmpty())
                      markUnread(r, m.captured(0));
                  for (int n : values)
                      addSlides(r, n, n);
                  return true;
              });
    // 最后一页的前一页: the one before the last.
    slidePart(QStringLiteral("(?:最后一?(?:%1)|末页|尾页)的?前一?(?:%1)").arg(zsn), [addLast](const QRegularExpressionMatch &, RequestReading *r) {
        addLast(r, 2);
        return true;
    });
    // 倒数第二页.
    slidePart(QStringLiteral("倒数\\s*第\\s*(%1)\\s*%2").arg(zhNumber, zsn), [value](const QRegularExpressionMatch &m, RequestReading *r) {
        const int n = value(m, 1);
        if (n < 1)
            markUnread(r, m.captured(0));
        else if (!r->slidesFromEnd.contains(n))
            r->slidesFromEnd.append(n);
        return true;
    });
    // 最后一张, 最后三页, 后两页; 前三页.
    slidePart(QStringLiteral("(%1|(?<![最然之以])后|前)\\s*(%2)\\s*%3").arg(alternatives(zh("last")), zhNumber, zsn),
              [value](const QRegularExpressionMatch &m, RequestReading *r) {
                  const int n = value(m, 2);
                  if (n < 1)
                      markUnread(r, m.captured(0));
                  else if (m.captured(1) == QStringLiteral("前"))
                      addSlides(r, 1, n);
                  else
                      addFromEnd(r, n);
                  return true;
              });
    slidePart(alternatives(texts(root.value(QStringLiteral("zhLastSlide")))) + QStringLiteral("|最后(?:%1)").arg(zsn),
              [](const QRegularExpressionMatch &, RequestReading *r) {
                  addFromEnd(r, 1);
                  return true;
              });
    slidePart(QStringLiteral("第\\s*(%1)\\s*(?:%2|个)").arg(zhNumber, zsn), [value](const QRegularExpressionMatch &m, RequestReading *r) {
        const int n = value(m, 1);
        if (n < 1)
            markUnread(r, m.captured(0));
        addSlides(r, n, n);
        return true;
    });
    slidePart(alternatives(zh("cover")), [](const QRegularExpressionMatch &, RequestReading *r) {
        addSlides(r, 1, 1);
        return true;
    });
    slidePart(alternatives(zh("current")), [](const QRegularExpressionMatch &, RequestReading *) { return true; }, kThisSlide);

    // What still names a slide or a count after that is not readable.
    const QString vague = enWords(en("vague"));
    const QString zvague = alternatives(zh("vague"));
    w.unreadSlides = {compiled(QStringLiteral("%1\\s+(?:number|no\\.?|#)\\s*[^\\s,.]+").arg(sn), "unread"),
                      compiled(QStringLiteral("\\b(?:slide|page)\\s+(?![ai]\\b)[b-z]\\b(?!['’])"), "unread"),
                      // "the umpteenth slide", "the nth slide" (the ordinals are read before).
                      compiled(QStringLiteral("(?<=\\bthe )[a-z]+th\\s+%1").arg(sn), "unread"),
                      compiled(QStringLiteral("(?:%1|%2)\\s+%3\\s+%4").arg(last, first, vague, sn), "unread"),
                      compiled(QStringLiteral("%1\\s+(?:of\\s+(?:the\\s+)?)?%2").arg(vague, sn), "unread"),
                      compiled(QStringLiteral("第\\s*[^\\s第页张]{1,4}?\\s*(?:页|张)"), "unread"),
                      compiled(QStringLiteral("(?<!其他|其余|其它|剩下|剩余|别的)%1\\s*(?:页|张)(?![^，。,.！!？?]{0,10}?(?:图|照片|插画))").arg(zvague), "unread")};
    // "the second half of the deck", 后半部分: no one can tell where a half
    // of five slides begins (not "the second half of the century").
    w.half = compiled(QStringLiteral("(\\b(?:first|second|last|latter|other)\\s+half)\\b(?:\\s+of\\s+(?:%1|%2|(?:the|my|this|our)\\s+(?:slides|pages|talk))\\b)?(?!\\s+of\\b)|"
                                     "((?:前|后|上|下)半(?:部分|部|段))")
                          .arg(kTheDeck, kSlides),
                      "unread");

    // Slides left out: the words that leave them out, the slides after them.
    w.exceptWords = {compiled(QStringLiteral("%1\\s*").arg(enWords(en("except"))), "except"),
                     // "all but the first", "every slide but the cover", "everything bar the cover", "all slides save the first".
                     compiled(QStringLiteral("(?<=\\ball|\\beverything|\\beach one|\\bevery one|\\bslides|\\bpages|\\bthem)\\s+(?:but|bar|save)\\s+(?!not\\b)"), "except"),
                     // 除了封面以外, 除封面外 (not 删除), 跳过封面, 不要动封面.
                     compiled(QStringLiteral("(?:%1|(?<![删消清排剔解免拆移去])除(?!了|去|非|外|此))\\s*(?:改|动|碰|修改|包括)?").arg(alternatives(zh("except"))), "except")};
    w.exceptClose = compiled(QStringLiteral("\\s*(?:以外|之外|外|\\balone\\b|\\buntouched\\b|\\bas\\s+it\\s+is\\b|\\bas\\s+they\\s+are\\b|\\bas\\s+is\\b|\\bout\\b)"), "except");
    w.exceptAfter = compiled(QStringLiteral("\\s*(?:%1|%2)").arg(enWords(en("exceptAfter")), alternatives(zh("exceptAfter"))), "except");
    w.joint = compiled(QStringLiteral("\\s*(?:,|，|、|\\band\\b|\\bor\\b|&|和|与|及|或)?\\s*"), "joint");
    w.exceptSure = compiled(QStringLiteral("^(?:except(?:\\s+for)?|excluding|barring|apart\\s+from|other\\s+than|save\\s+for|not\\s+counting|not\\s+including|"
                                           "除了|除去|排除|不包括|不含|除)"),
                            "except");
    w.wholeSet = compiled(QStringLiteral("\\b(?:all|every|everything|each|rest|others)\\b|所有|每|全部|其他|其余|其它|剩下|剩余|都"), "except");
    const QString notPrep = QStringLiteral("(?!(?:on|in|of|to|from|at|with|for|and|but|or)\\b)");
    w.slideShaped = compiled(QStringLiteral("^\\s*(?:for\\s+)?(?:the|my|our|those|these|that)\\s+(?:%1[\\w'’-]+\\s+){0,4}?(?:slides?|pages?|ones?)\\b"
                                            "(?=\\s*$|\\s+(?:that|which|where|with|alone|untouched|as)\\b)|"
                                            "^\\s*(?:改|动|碰|修改)?[^，。,.；;！!？?\\s]{0,8}(?:页|张|幻灯片|页面)(?:以外|之外|外)?\\s*$")
                                 .arg(notPrep),
                             "except");
    w.slideBefore = compiled(QStringLiteral("(?:\\b(?:slides?|pages?|ones?)|页|张|幻灯片|页面)$"), "except");
    w.rest = compiled(QStringLiteral("\\b(?:all\\s+)?the\\s+(?:rest|others|other\\s+(?:slides|pages|ones))(?:\\s+of\\s+(?:the|my|this)\\s+(?:slides|pages|deck|presentation))?\\b(?!\\s+of\\b)|"
                                     "(?:其他|其余|其它|剩下|剩余|别的)的?几?(?:页面|页|张|幻灯片)|(?:其他|其余|其它)的?(?=都)"),
                      "rest");

    // The deck in hand: "my slides", "the whole deck", "every slide", 这套幻灯片, 每一页.
    QStringList deckNouns = texts(root.value(QStringLiteral("classes")).toObject().value(QStringLiteral("deck")).toObject().value(QStringLiteral("en")));
    QStringList zhDeckNouns = texts(root.value(QStringLiteral("classes")).toObject().value(QStringLiteral("deck")).toObject().value(QStringLiteral("zh")));
    // All of its slides: "every slide", "all the slides", "the whole deck", 所有页, 每一页.
    const auto inHand = [](const QRegularExpressionMatch &m, RequestReading *r) {
        static const QRegularExpression all(QStringLiteral("^(?:(?:the|this|my|our)\\s+)?(?:whole|entire|all|every|each)\\b|^(?:所有|全部|每|整)"),
                                            QRegularExpression::CaseInsensitiveOption);
        if (all.match(m.captured(0)).hasMatch())
            r->everySlide = true;
        return true;
    };
    w.deckParts.append({compiled(QStringLiteral("%1\\s+%2").arg(enWords(en("inHand")), enWords(deckNouns + QStringList{QStringLiteral("slides"), QStringLiteral("pages")})), "deck"),
                        inHand, kTheDeck});
    w.deckParts.append({compiled(QStringLiteral("\\b(?:every|each)\\s+(?:slide|page)\\b"), "deck"), inHand, kTheDeck});
    w.deckParts.append({compiled(QStringLiteral("%1\\s*(?:%2|页|张)").arg(alternatives(zh("inHand")), alternatives(zhDeckNouns)), "deck"), inHand, kTheDeck});

    // The number of pages: "seven slides", "a 10-slide deck", "a dozen slides", 十二页.
    const auto count = [value](const QRegularExpressionMatch &m, RequestReading *r) {
        const int n = value(m, 1);
        if (n < 1) {
            markUnread(r, m.captured(0));
            return true;
        }
        if (r->pageCount == 0)
            r->pageCount = n;
        return true;
    };
    w.countParts.append({compiled(QStringLiteral("(%1|%2)\\s*[- ]?\\s*(?:%3)").arg(multiple, x, sn), "count"), count, kSlides});
    w.countParts.append({compiled(QStringLiteral("(?<![第到至~—–\\-前后几\\d])(%1)\\s*(?:%2)(?![^，。,.！!？?]{0,10}?(?:图|照片|插画))").arg(zhNumber, zsn), "count"),
                         count, kSlides});

    // The subject: after the first word that names it ("about", "主题是").
    QStringList subjects = en("subject");
    const QStringList weak{QStringLiteral("of"), QStringLiteral("on"), QStringLiteral("showing"), QStringLiteral("depicting"),
                           QStringLiteral("explaining"), QStringLiteral("introducing")};
    QStringList strong;
    for (const QString &s : subjects) {
        if (!weak.contains(s))
            strong.append(s);
    }
    w.strongSubject = compiled(enWords(strong) + QStringLiteral("\\s*"), "subject");
    w.weakSubject = compiled(enWords(weak) + QStringLiteral("\\s*"), "subject");
    w.zhSubject = compiled(alternatives(zh("subject")), "subject");
    QStringList zhNouns = zhDeckNouns + texts(root.value(QStringLiteral("classes")).toObject().value(QStringLiteral("picture")).toObject().value(QStringLiteral("zh")));
    zhNouns << QStringLiteral("一页") << QStringLiteral("单页") << QStringLiteral("图标");
    w.zhSubjectEnd = compiled(QStringLiteral("的?%1|[，。！？,.!?；;]").arg(alternatives(zhNouns)), "subject");
    // 一张雪鸮的插图, 几个指南针图标: the subject before the picture's noun.
    QStringList zhPictures = texts(root.value(QStringLiteral("classes")).toObject().value(QStringLiteral("picture")).toObject().value(QStringLiteral("zh")));
    zhPictures << QStringLiteral("图标");
    w.zhPictureSubject = compiled(QStringLiteral("%1([^，。！？,.!?\\s]+?)的?%2").arg(alternatives(texts(root.value(QStringLiteral("zhMeasures")))), alternatives(zhPictures)),
                                  "subject");
    w.tailEn = compiled(QStringLiteral("(?:\\s|^)%1\\s*[.!?]*$").arg(enWords(en("subjectTail"))), "tail");
    w.tailZh = compiled(QStringLiteral("%1\\s*[。！？!?]*$").arg(alternatives(zh("subjectTail"))), "tail");
    // The length of the talk, with the clause that tells it ("…, it's a 20
    // min talk").
    w.duration = compiled(QStringLiteral("[,，;]?\\s*(?:(?:it|this|that|which)(?:'s|’s|\\s+is|\\s+will\\s+be|'ll\\s+be)\\s+|the\\s+talk\\s+is\\s+|we\\s+have\\s+|i\\s+have\\s+)?(?:for\\s+)?(?:a\\s+|an\\s+)?(?:about\\s+|大约|约)?(?:%1|%2)\\s*[- ]?\\s*(?:%3|%4)(?:\\s+(?:long|talk|presentation|slot))?(?:左右|以内)?")
                              .arg(x, zhNumber, enWords(en("durations")), alternatives(zh("durations"))),
                          "duration");
    // The user's own occasion after the subject ("… for my physics class
    // next Monday"): when and for whose class the talk is, not what it is about.
    w.occasion = compiled(QStringLiteral("(?:\\s+for\\s+(?:my|our)\\s+[^,.;!?]{1,40}?)?(?:\\s+(?:(?:on|by|for|this|next|coming|this\\s+coming)\\s+"
                                         "(?:monday|tuesday|wednesday|thursday|friday|saturday|sunday|weekend|week|month|term|semester|"
                                         "morning|afternoon|evening)|tomorrow|today|tonight)\\b)?\\s*$"),
                          "occasion");
    // Where a new slide goes.
    w.placeRel = compiled(QStringLiteral("(?:\\b(?:right|just|directly|immediately)\\s+)?\\b(after|before|following|behind|ahead\\s+of|in\\s+front\\s+of|between)\\s+"), "place");
    w.placeShown = compiled(QStringLiteral("(?:%1|(?:the\\s+)?(?:this|that|current|present)\\s+one\\b|the\\s+one\\s+(?:shown|i\\s+am\\s+on|i'm\\s+on)\\b|(?:this|that|it)\\b)").arg(enWords(en("current"))), "place");
    w.placeOne = compiled(QStringLiteral("(?:the\\s+)?(%1|%2|%3)\\s+one\\b").arg(ordinal, last, first), "place");
    w.placeSlideLike = compiled(QStringLiteral("(?:the\\s+)?[^,.;!?]{0,30}?\\b(?:%1|one)\\b[^,.;!?]*").arg(sn), "place");
    // ("the end of the war" is no place in the deck.)
    const QString ofOther = QStringLiteral("(?!\\s+of\\s+(?!(?:the\\s+|this\\s+|my\\s+|our\\s+)?(?:deck|presentation|slides|slideshow|ppt|powerpoint)\\b))");
    w.placeEnds = compiled(QStringLiteral("(?:\\b(?:right|just)\\s+)?(?:\\b(?:at|to|onto)\\s+the\\s+(?:very\\s+)?(?<end>end)\\b%1|\\bat\\s+the\\s+(?:very\\s+)?(?<start>start|beginning|front)\\b%1|"
                                         "\\bas\\s+the\\s+(?:very\\s+)?(?:new\\s+)?(?:(?<first>first|opening)|(?<last>last|final|closing))\\s+(?:one|slide|page)\\b)"
                                         "(?:\\s+of\\s+(?:the\\s+|this\\s+|my\\s+|our\\s+)?(?:deck|presentation|slides|slideshow|ppt|powerpoint)\\b)?")
                               .arg(ofOther),
                           "place");
    w.placeAs = compiled(QStringLiteral("\\bas\\s+(?:the\\s+new\\s+)?(?=%1\\s)").arg(sn), "place");
    w.placeZhShown = compiled(alternatives(zh("current")), "place");
    w.placeZhRel = compiled(QStringLiteral("\\s*的?\\s*(后面|后边|之后|以后|后|前面|前边|之前|以前|前)"), "place");
    w.placeZhEnds = compiled(QStringLiteral("(?:放在|加在|插在|放到|加到|插到|在|到)?\\s*(?:(?<end>最后面|最后边|最后|末尾|结尾|最末)|(?<start>最前面|最前边|最前|开头|最开始))"
                                           "(?!\\s*(?:[零〇一二两三四五六七八九十百\\d]+\\s*)?(?:页|张|个))"),
                            "place");
    w.audience = compiled(QStringLiteral("\\bfor\\s+(?!me\\b|us\\b|you\\b|thisslide\\b|thatslide\\b|thedeck\\b|nslides\\b|oneslide\\b)([^,;]+?)\\s*$"), "audience");
    w.marks = compiled(QStringLiteral("\\b(?:%1|%2|%3|%4|%5)\\b").arg(kNamedSlide, kThisSlide, kTheDeck, kOneSlide, kSlides), "mark");

    // The words a request asks with, taken off a subject that has no word
    // naming it ("make me a presentation on owls" has one; "a pitch deck
    // for our café" and "生成一份年终总结PPT" do not).
    const QJsonObject classes = root.value(QStringLiteral("classes")).toObject();
    auto classWords = [&](const char *name, const char *language) {
        return texts(classes.value(QLatin1String(name)).toObject().value(QLatin1String(language)));
    };
    QStringList pictureNouns = classWords("picture", "en");
    pictureNouns << QStringLiteral("icon") << QStringLiteral("icons");
    QStringList leadWords = classWords("make", "en") + classWords("add", "en") + classWords("a", "en") + deckNouns + nouns;
    leadWords << QStringLiteral("please") << QStringLiteral("pls") << QStringLiteral("kindly") << QStringLiteral("can you")
              << QStringLiteral("could you") << QStringLiteral("would you") << QStringLiteral("will you") << QStringLiteral("help me")
              << QStringLiteral("help me to") << QStringLiteral("i would like") << QStringLiteral("i'd like") << QStringLiteral("let's")
              << QStringLiteral("me") << QStringLiteral("us") << QStringLiteral("new") << QStringLiteral("short")
              << QStringLiteral("quick") << QStringLiteral("nice") << QStringLiteral("brief") << QStringLiteral("little")
              << QStringLiteral("small") << QStringLiteral("with") << QStringLiteral("you to") << QStringLiteral("for")
              << QStringLiteral("draw") << QStringLiteral("paint") << QStringLiteral("sketch") << QStringLiteral("find")
              << QStringLiteral("search for") << QStringLiteral("show me") << QStringLiteral("look for") << QStringLiteral("get me");
    leadWords += pictureNouns;
    w.leadEn = compiled(QStringLiteral("^(?:%1|[-:,])\\s*").arg(enWords(leadWords)), "lead");
    w.trailEn = compiled(QStringLiteral("\\s*(?:%1|\\b(?:with|and|in|for|at|to|of|on)\\b|[-:,;])\\s*$").arg(enWords(deckNouns + nouns + pictureNouns)), "trail");
    QStringList zhLead = classWords("make", "zh") + classWords("add", "zh") + classWords("a", "zh");
    zhLead << QStringLiteral("请") << QStringLiteral("麻烦") << QStringLiteral("能不能") << QStringLiteral("可以") << QStringLiteral("你")
           << QStringLiteral("帮我") << QStringLiteral("给我") << QStringLiteral("为我") << QStringLiteral("帮忙") << QStringLiteral("一下")
           << QStringLiteral("的");
    w.leadZh = compiled(QStringLiteral("^(?:%1|[，,、：:])").arg(alternatives(zhLead)), "lead");
    w.trailZh = compiled(QStringLiteral("(?:的?%1|[，,、。！？])$").arg(alternatives(zhDeckNouns)), "trail");

    // The kinds of wish, with their cues.
    QStringList fontNames;
    for (const QJsonValue &value : root.value(QStringLiteral("fonts")).toArray()) {
        const QJsonObject row = value.toObject();
        const QStringList names = texts(row.value(QStringLiteral("names")));
        fontNames += names;
        w.fonts.append({row.value(QStringLiteral("family")).toString(), compiled(enWords(names), "font")});
    }
    auto classPattern = [&](const QString &name, bool english) {
        if (name == QLatin1String("fontname"))
            return enWords(fontNames);
        // A class's words in both scripts: a cue is read in a request that
        // mixes them ("打开calculator", "give 第二页 a livelier tone").
        const QStringList words = classWords(qPrintable(name), english ? "en" : "zh");
        const QStringList others = classWords(qPrintable(name), english ? "zh" : "en");
        if (words.isEmpty())
            std::fprintf(stderr, "request words: no class {%s}\n", qPrintable(name));
        QStringList both{english ? enWords(words) : alternatives(words)};
        if (!others.isEmpty())
            both << (english ? alternatives(others) : enWords(others));
        return QStringLiteral("(?:%1)").arg(both.join(QLatin1Char('|')));
    };
    // A cue: words and {class}es; "…" leaves room for a few words, "@" marks
    // the word that places the cue, "x*" is any word beginning with x.
    auto cue = [&](const QString &text, bool english) {
        QString pattern;
        const QStringList items = english ? text.split(QLatin1Char(' '), Qt::SkipEmptyParts) : QStringList{text};
        bool gap = false;
        bool firstItem = true;
        auto element = [&](QString item) {
            QString out;
            const bool anchored = item.startsWith(QLatin1Char('@'));
            if (anchored)
                item.remove(0, 1);
            const bool start = item.startsWith(QLatin1Char('^'));
            if (start)
                item.remove(0, 1);
            const bool end = item.endsWith(QLatin1Char('$'));
            if (end)
                item.chop(1);
            const bool prefix = item.endsWith(QLatin1Char('*'));
            if (prefix)
                item.chop(1);
            QString body;
            if (item.startsWith(QLatin1Char('{')) && item.endsWith(QLatin1Char('}')))
                body = classPattern(item.mid(1, item.size() - 2), english);
            else
                body = english ? enWords({item}) : QRegularExpression::escape(item);
            if (prefix && body.endsWith(QLatin1String("\\b)")))
                body = body.left(body.size() - 3) + QStringLiteral("\\w*)");
            out = anchored ? QStringLiteral("(?<a>%1)").arg(body) : body;
            if (start)
                out.prepend(QStringLiteral("^\\s*"));
            if (end)
                out.append(QStringLiteral("\\s*[.!?。！？]*\\s*$"));
            return out;
        };
        if (english) {
            for (const QString &item : items) {
                if (item == QStringLiteral("…")) {
                    gap = true;
                    continue;
                }
                if (!firstItem)
                    pattern += gap ? QStringLiteral("\\s+(?:\\S+\\s+){0,6}?") : QStringLiteral("\\s+");
                pattern += element(item);
                gap = false;
                firstItem = false;
            }
        } else {
            // Chinese: the elements follow each other; "…" leaves a few characters.
            static const QRegularExpression pieces(QStringLiteral("…|@?\\^?\\{[a-z]+\\}\\$?|@?\\^?[^{…@]+?\\$?(?=$|…|@|\\{)"));
            QRegularExpressionMatchIterator it = pieces.globalMatch(text);
            QString pendingAnchor;
            while (it.hasNext()) {
                QString piece = it.next().captured(0);
                if (piece == QStringLiteral("…")) {
                    pattern += QStringLiteral(".{0,12}?");
                    continue;
                }
                if (piece == QStringLiteral("@")) {
                    pendingAnchor = piece;
                    continue;
                }
                pattern += (firstItem ? QString() : QStringLiteral("\\s*")) + element(pendingAnchor + piece);
                pendingAnchor.clear();
                firstItem = false;
            }
        }
        return compiled(pattern, "cue");
    };
    for (const QJsonValue &value : root.value(QStringLiteral("kinds")).toArray()) {
        const QJsonObject row = value.toObject();
        Kind kind{row.value(QStringLiteral("code")).toString(), {}};
        if (row.value(QStringLiteral("scope")).toString() == QLatin1String("deck"))
            w.deckWide.append(kind.code);
        for (const QString &c : texts(row.value(QStringLiteral("en"))))
            kind.cues.append(cue(c, true));
        for (const QString &c : texts(row.value(QStringLiteral("zh"))))
            kind.cues.append(cue(c, false));
        w.kinds.append(kind);
    }
    w.shorter = compiled(QStringLiteral("%1|%2").arg(enWords(en("shorter")), alternatives(zh("shorter"))), "shorter");
    for (const QJsonValue &value : root.value(QStringLiteral("colours")).toArray()) {
        const QJsonObject row = value.toObject();
        w.colours.append({row.value(QStringLiteral("colour")).toString(), compiled(enWords(texts(row.value(QStringLiteral("names")))), "colour")});
    }
    // The app a launch names: one the tables know ("the calculator", 记事本),
    // else the word before "app" ("open the weather app").
    w.app = compiled(QStringLiteral("(?<app>%1|%2)|\\b(?:open|launch|start|run)\\s+(?:the\\s+|an?\\s+|my\\s+)?(?<named>[a-z][\\w-]*)\\s+(?:app|application|program)\\b")
                         .arg(classPattern(QStringLiteral("apps"), true), classPattern(QStringLiteral("apps"), false)),
                     "app");
    // A sentence that asks: it opens with a wish's word ("could you", "please",
    // "make", 请, 帮我, 把) or ends with a question mark.
    w.asking = compiled(QStringLiteral("^(?:(?:so|and|also|now|ok|okay|then|oh|hey|hi)\\b[\\s,]*)*(?:%1)|^(?:%2)|[?？]\\s*$|吗\\s*$")
                            .arg(enWords(en("wishStarts")), alternatives(zh("wishStarts"))),
                        "asking");
    w.sentences = compiled(QStringLiteral("(?<=[.!?])\\s+|[。！？；;\\n]+"), "sentences");

    // The phrase table: what no reading by parts can place.
    const QJsonObject phrases = readJson(intentionPhraseFile(), "intention phrases");
    for (const QJsonValue &value : phrases.value(QStringLiteral("intentions")).toArray()) {
        const QJsonObject row = value.toObject();
        PhraseRow phraseRow{row.value(QStringLiteral("code")).toString(), {}};
        for (const char *language : {"en", "zh"}) {
            for (const QString &p : texts(row.value(QLatin1String(language))))
                phraseRow.phrases.append(compiled(p, "phrase"));
        }
        w.phrases.append(phraseRow);
    }
    return w;
}

const Words &words()
{
    static const Words w = loadWords();
    return w;
}

// Takes the parts out of the text, each match read and replaced with its mark.
void takeParts(QString *text, const QVector<Part> &parts, RequestReading *reading, QStringList *taken = nullptr)
{
    for (const Part &part : parts) {
        QString out;
        int at = 0;
        QRegularExpressionMatchIterator it = part.re.globalMatch(*text);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            if (m.capturedLength() == 0 || !part.read(m, reading))
                continue;
            if (taken)
                taken->append(m.captured(0).trimmed());
            out += text->mid(at, m.capturedStart() - at) + QLatin1Char(' ') + part.mark + QLatin1Char(' ');
            at = m.capturedEnd();
        }
        *text = (out + text->mid(at)).simplified();
    }
}

// The slides named one after the other from a place in the text ("the
// first and the last slide", 第一页和最后一页): where their words end (from
// itself when none is named there).
int slideChain(const QString &text, int from, RequestReading *reading)
{
    const Words &w = words();
    int at = from;
    for (bool more = true; more;) {
        more = false;
        const QRegularExpressionMatch joint = w.joint.match(text, at, QRegularExpression::NormalMatch, QRegularExpression::AnchoredMatchOption);
        const int start = at == from ? at : joint.capturedEnd();
        for (const Part &part : w.slideParts) {
            if (part.mark != kNamedSlide)
                continue;
            const QRegularExpressionMatch m = part.re.match(text, start, QRegularExpression::NormalMatch, QRegularExpression::AnchoredMatchOption);
            if (m.hasMatch() && m.capturedLength() > 0 && part.read(m, reading)) {
                at = m.capturedEnd();
                more = true;
                break;
            }
        }
    }
    return at;
}

// Takes the slides a request leaves out out of its text ("all but the
// first slide", "every slide except the cover", 除了封面以外, 封面不动),
// into the reading's left-out slides; the words taken go to *taken.
void takeLeftOut(QString *text, RequestReading *reading, QStringList *taken)
{
    const Words &w = words();
    RequestReading out;
    auto cut = [&](int start, int end) {
        const QRegularExpressionMatch close = w.exceptClose.match(*text, end, QRegularExpression::NormalMatch, QRegularExpression::AnchoredMatchOption);
        if (close.hasMatch())
            end = close.capturedEnd();
        taken->append(text->mid(start, end - start).trimmed());
        *text = (text->left(start) + QLatin1Char(' ') + text->mid(end)).simplified();
    };
    for (const QRegularExpression &re : w.exceptWords) {
        for (int from = 0;;) {
            const QRegularExpressionMatch m = re.match(*text, from);
            if (!m.hasMatch())
                break;
            const int end = slideChain(*text, m.capturedEnd(), &out);
            if (end == m.capturedEnd()) {
                // "all but the first", "everything bar the last", "every
                // slide except the intro slide", 除了引言页，其他页: slides are
                // surely left out, and which cannot be read, so no slide may
                // be acted on as if none were.
                static const QRegularExpression phrase(QStringLiteral("^[^,;.!?，。；！？]*"));
                const QString after = phrase.match(text->mid(m.capturedEnd())).captured(0);
                const bool sure = w.exceptSure.match(m.captured(0).trimmed()).hasMatch();
                if (out.unread.isEmpty()
                    && (&re == &w.exceptWords[1] || w.slideShaped.match(after).hasMatch() || (sure && w.wholeSet.match(*text).hasMatch())))
                    out.unread = (m.captured(0) + after).trimmed();
                from = m.capturedEnd();
                continue;
            }
            cut(m.capturedStart(), end);
            from = m.capturedStart();
        }
    }
    // Slides before the words that leave them out: 封面不动, 最后一页保持不变.
    for (int from = 0; from < text->size() && w.exceptAfter.match(*text).hasMatch();) {
        RequestReading scratch;
        const int end = slideChain(*text, from, &scratch);
        if (end > from && w.exceptAfter.match(*text, end, QRegularExpression::NormalMatch, QRegularExpression::AnchoredMatchOption).hasMatch()) {
            slideChain(*text, from, &out);
            const QRegularExpressionMatch after = w.exceptAfter.match(*text, end, QRegularExpression::NormalMatch, QRegularExpression::AnchoredMatchOption);
            taken->append(text->mid(from, after.capturedEnd() - from).trimmed());
            *text = (text->left(from) + QLatin1Char(' ') + text->mid(after.capturedEnd())).simplified();
            continue;
        }
        ++from;
    }
    // Slides before those words that cannot be read: 引言页除外, "the intro
    // slide stays as it is".
    for (QRegularExpressionMatchIterator it = w.exceptAfter.globalMatch(*text); it.hasNext() && out.unread.isEmpty();) {
        const QRegularExpressionMatch m = it.next();
        static const QRegularExpression clause(QStringLiteral("[^,;.!?，。；！？]*$"));
        const QString before = clause.match(text->left(m.capturedStart())).captured(0).trimmed();
        static const QRegularExpression besides(QStringLiteral("^(?:除外|以外|之外)$"));
        const bool sure = besides.match(m.captured(0).trimmed()).hasMatch() && !before.endsWith(QChar(0x6b64)); // 除此之外: "besides"
        if (!before.isEmpty() && (sure || w.slideBefore.match(before).hasMatch()))
            out.unread = before + m.captured(0).trimmed();
    }
    reading->leftOut = out.slides;
    reading->leftOutFromEnd = out.slidesFromEnd;
    if (!out.unread.isEmpty())
        markUnread(reading, out.unread);
    else if (out.middle)
        markUnread(reading, taken->join(QLatin1Char(' ')));
}

// The one slide a new slide is placed by, in words taken from the text at
// from ("slide 2", "the cover", "the last one", "this one", 第二页, 这页):
// where its words end (from when none is there); *place gets the slide.
int placeAnchor(const QString &text, int from, bool chinese, RequestReading *place)
{
    const Words &w = words();
    const QRegularExpression &shown = chinese ? w.placeZhShown : w.placeShown;
    const QRegularExpressionMatch current = shown.match(text, from, QRegularExpression::NormalMatch, QRegularExpression::AnchoredMatchOption);
    if (current.hasMatch() && current.capturedLength() > 0)
        return current.capturedEnd();
    if (!chinese) {
        // "the last one", "the second one".
        const QRegularExpressionMatch one = w.placeOne.match(text, from, QRegularExpression::NormalMatch, QRegularExpression::AnchoredMatchOption);
        if (one.hasMatch()) {
            RequestReading scratch;
            const int end = slideChain(text.mid(one.capturedStart(1), one.capturedLength(1)) + QStringLiteral(" slide"), 0, &scratch);
            if (end > 0) {
                *place = scratch;
                return one.capturedEnd();
            }
        }
    }
    const int end = slideChain(text, from, place);
    return end;
}

// Takes where a new slide goes out of the text into the reading ("at the
// end", "after slide 1", "before the last one", "between slides 2 and 3",
// "as slide 2", 在最后, 在开头, 第二页后面, 这页之前); words that place it
// and name no one slide ("after the umpteenth slide", "after the one on
// hunting") are unread. False when nothing in the text places it.
bool takePlacement(QString *text, RequestReading *reading)
{
    const Words &w = words();
    auto take = [&](int start, int end) { *text = (text->left(start) + QLatin1Char(' ') + text->mid(end)).simplified(); };
    // The slide named: one, by number or from the end, or none for the one shown.
    auto place = [&](RequestReading::Place where, const RequestReading &slide, const QString &words) {
        const int named = slide.slides.size() + slide.slidesFromEnd.size();
        if (!slide.unread.isEmpty() || slide.middle || named > 1 || !slide.leftOut.isEmpty() || !slide.leftOutFromEnd.isEmpty()) {
            markUnread(reading, words);
            return;
        }
        reading->place = where;
        reading->placeSlide = slide.slides.value(0);
        reading->placeFromEnd = slide.slidesFromEnd.value(0);
    };
    const QRegularExpressionMatch ends = w.placeEnds.match(*text);
    if (ends.hasMatch()) {
        RequestReading slide;
        const bool end = !ends.captured(QStringLiteral("end")).isEmpty() || !ends.captured(QStringLiteral("last")).isEmpty();
        (end ? slide.slidesFromEnd : slide.slides).append(1);
        place(end ? RequestReading::Place::After : RequestReading::Place::Before, slide, ends.captured(0));
        take(ends.capturedStart(), ends.capturedEnd());
        return true;
    }
    for (QRegularExpressionMatchIterator it = w.placeRel.globalMatch(*text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        RequestReading slide;
        const int end = placeAnchor(*text, m.capturedEnd(), false, &slide);
        const QString rel = m.captured(1).toLower();
        if (end == m.capturedEnd()) {
            // "after the one on hunting": it places the slide, by a slide no one can read.
            const QRegularExpressionMatch like = w.placeSlideLike.match(*text, end, QRegularExpression::NormalMatch, QRegularExpression::AnchoredMatchOption);
            if (!like.hasMatch())
                continue;
            markUnread(reading, text->mid(m.capturedStart(), like.capturedEnd() - m.capturedStart()));
            take(m.capturedStart(), like.capturedEnd());
            return true;
        }
        const QString said = text->mid(m.capturedStart(), end - m.capturedStart());
        if (rel == QLatin1String("between")) {
            // "between slides 2 and 3": after the first of two slides in a row.
            if (slide.slides.size() == 2 && slide.slides.at(1) == slide.slides.at(0) + 1 && slide.slidesFromEnd.isEmpty()) {
                slide.slides.removeLast();
                place(RequestReading::Place::After, slide, said);
            } else {
                markUnread(reading, said);
            }
        } else {
            const bool before = rel == QLatin1String("before") || rel.startsWith(QLatin1String("ahead")) || rel.startsWith(QLatin1String("in"));
            place(before ? RequestReading::Place::Before : RequestReading::Place::After, slide, said);
        }
        take(m.capturedStart(), end);
        return true;
    }
    // "as slide 2": it becomes that slide.
    const QRegularExpressionMatch as = w.placeAs.match(*text);
    if (as.hasMatch()) {
        RequestReading slide;
        const int end = slideChain(*text, as.capturedEnd(), &slide);
        if (end > as.capturedEnd()) {
            place(RequestReading::Place::Before, slide, text->mid(as.capturedStart(), end - as.capturedStart()));
            take(as.capturedStart(), end);
            return true;
        }
    }
    // Chinese: the slide, then 后面 or 之前 (在第二页后面, 这页之前).
    for (int from = 0; from < text->size(); ++from) {
        RequestReading slide;
        const int end = placeAnchor(*text, from, true, &slide);
        if (end == from)
            continue;
        const QRegularExpressionMatch rel = w.placeZhRel.match(*text, end, QRegularExpression::NormalMatch, QRegularExpression::AnchoredMatchOption);
        if (!rel.hasMatch())
            continue;
        static const QRegularExpression lead(QStringLiteral("(?:放在|加在|插在|放到|加到|插到|在|到)\\s*$"));
        const QRegularExpressionMatch before = lead.match(text->left(from));
        const int start = before.hasMatch() ? before.capturedStart() : from;
        const bool after = rel.captured(1).contains(QStringLiteral("后"));
        place(after ? RequestReading::Place::After : RequestReading::Place::Before, slide, text->mid(start, rel.capturedEnd() - start));
        take(start, rel.capturedEnd());
        return true;
    }
    const QRegularExpressionMatch zhEnds = w.placeZhEnds.match(*text);
    if (zhEnds.hasMatch()) {
        RequestReading slide;
        const bool end = !zhEnds.captured(QStringLiteral("end")).isEmpty();
        (end ? slide.slidesFromEnd : slide.slides).append(1);
        place(end ? RequestReading::Place::After : RequestReading::Place::Before, slide, zhEnds.captured(0));
        take(zhEnds.capturedStart(), zhEnds.capturedEnd());
        return true;
    }
    return false;
}

QString withoutMarks(QString text)
{
    text.replace(words().marks, QString());
    return text.simplified();
}

// The subject's own words: what asks for it, the talk's length and
// politeness taken off its ends; after a word that names it ("about"), the
// user's occasion too.
QString trimmedSubject(QString subject, bool named = false)
{
    const Words &w = words();
    subject.replace(w.duration, QString());
    for (bool again = true; again;) {
        const QString before = subject;
        subject = subject.trimmed();
        subject.replace(w.tailEn, QString());
        subject.replace(w.tailZh, QString());
        if (named)
            subject.replace(w.occasion, QString());
        subject.replace(w.trailEn, QString());
        subject.replace(w.trailZh, QString());
        subject.replace(w.leadZh, QString());
        static const QRegularExpression ends(QStringLiteral("^[\\s,，、:：\"“”'‘’]+|[\\s,，、:：\"“”'‘’.。!！?？]+$"));
        subject.replace(ends, QString());
        again = subject != before;
    }
    return subject.simplified();
}

struct Split
{
    QString frame;
    QString subject;
};

// The subject apart from the words that ask for it, in the text whose parts
// are marked.
QString kindOf(const QString &text);

Split splitSubject(const QString &text)
{
    const Words &w = words();
    Split split{text, QString()};
    // Chinese: from the word that names it to the deck's or picture's noun
    // that follows ("做一个关于太阳能的演示文稿"), else to the end.
    QRegularExpressionMatchIterator zh = w.zhSubject.globalMatch(text);
    while (zh.hasNext()) {
        const QRegularExpressionMatch m = zh.next();
        int end = text.size();
        const QRegularExpressionMatch stop = w.zhSubjectEnd.match(text, m.capturedEnd());
        if (stop.hasMatch())
            end = stop.capturedStart();
        const QRegularExpressionMatch mark = w.marks.match(text, m.capturedEnd());
        if (mark.hasMatch() && mark.capturedStart() < end)
            end = mark.capturedStart();
        const QString subject = trimmedSubject(text.mid(m.capturedEnd(), end - m.capturedEnd()));
        if (!subject.isEmpty()) {
            split.subject = subject;
            split.frame = (text.left(m.capturedStart()) + QLatin1Char(' ') + text.mid(end)).simplified();
            return split;
        }
    }
    const QRegularExpressionMatch picture = w.zhPictureSubject.match(text);
    // (Not a wish's own word: 做成一个SmartArt图 asks for a diagram.)
    if (picture.hasMatch() && !w.marks.match(picture.captured(1)).hasMatch() && kindOf(picture.captured(1)).isEmpty()) {
        split.subject = trimmedSubject(picture.captured(1));
        split.frame = (text.left(picture.capturedStart(1)) + QLatin1Char(' ') + text.mid(picture.capturedEnd(1))).simplified();
        if (!split.subject.isEmpty())
            return split;
        split.frame = text;
    }
    // English: after the first strong word ("about"), else the first weak
    // one ("of", "on"), to the first part taken out ("… on the first slide").
    for (const QRegularExpression *re : {&w.strongSubject, &w.weakSubject}) {
        QRegularExpressionMatchIterator it = re->globalMatch(text);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            int end = text.size();
            const QRegularExpressionMatch mark = w.marks.match(text, m.capturedEnd());
            if (mark.hasMatch())
                end = mark.capturedStart();
            // A subject ends with its sentence.
            static const QRegularExpression sentenceEnd(QStringLiteral("[.!?;](?=\\s|$)"));
            const QRegularExpressionMatch stop = sentenceEnd.match(text, m.capturedEnd());
            if (stop.hasMatch() && stop.capturedStart() < end)
                end = stop.capturedStart();
            QString subject = trimmedSubject(text.mid(m.capturedEnd(), end - m.capturedEnd()), true);
            if (subject.isEmpty())
                continue;
            QString frame = (text.left(m.capturedStart()) + QLatin1Char(' ') + text.mid(end)).simplified();
            // "a deck for the school board about solar panels": the audience
            // goes with the subject.
            const QRegularExpressionMatch audience = w.audience.match(text.left(m.capturedStart()));
            if (audience.hasMatch() && !w.marks.match(audience.captured(1)).hasMatch()) {
                subject += QStringLiteral(" for ") + audience.captured(1).trimmed();
                frame = (text.left(audience.capturedStart()) + QLatin1Char(' ') + text.mid(end)).simplified();
            }
            split.subject = subject;
            split.frame = frame;
            return split;
        }
    }
    return split;
}

// A subject no word names: the request without the words that ask.
QString bareSubject(const QString &text)
{
    const Words &w = words();
    QString subject = withoutMarks(text);
    for (bool again = true; again;) {
        const QString before = subject;
        subject.replace(w.leadEn, QString());
        subject.replace(w.leadZh, QString());
        subject = trimmedSubject(subject);
        again = subject != before;
    }
    return subject;
}

// The kind whose cue is placed first in the text (on a tie the earlier kind).
QString kindOf(const QString &text)
{
    int best = INT_MAX;
    QString code;
    bool found = false;
    for (const Kind &kind : words().kinds) {
        for (const QRegularExpression &re : kind.cues) {
            const QRegularExpressionMatch m = re.match(text);
            if (!m.hasMatch())
                continue;
            const int at = m.capturedStart(QStringLiteral("a")) >= 0 ? m.capturedStart(QStringLiteral("a")) : m.capturedStart();
            if (at < best) {
                best = at;
                code = kind.code;
                found = true;
            }
        }
    }
    return found ? code : QString();
}

} // namespace

bool RequestReading::names(int slide, int slideCount) const
{
    if (slide < 1 || (slideCount > 0 && slide > slideCount))
        return false;
    const bool known = slideCount > 0;
    // Left out: never named, whatever else names it.
    if (leftOut.contains(slide))
        return false;
    if (!leftOutFromEnd.isEmpty() && (!known || leftOutFromEnd.contains(slideCount - slide + 1)))
        return false;
    if (allButLeftOut())
        return true;
    if (slides.contains(slide))
        return true;
    if (known && slidesFromEnd.contains(slideCount - slide + 1))
        return true;
    return known && middle && slideCount % 2 == 1 && slide == (slideCount + 1) / 2;
}

int RequestReading::newSlideAfter(int slideCount, int shown) const
{
    if (place == Place::Unsaid)
        return -1;
    int slide = shown;
    if (placeFromEnd > 0)
        slide = slideCount - placeFromEnd + 1;
    else if (placeSlide > 0)
        slide = placeSlide;
    if (slide < 1 || slide > slideCount)
        return -1;
    return place == Place::After ? slide : slide - 1;
}

QList<int> RequestReading::slidesIn(int slideCount) const
{
    QList<int> out;
    for (int n = 1; n <= slideCount; ++n) {
        if (names(n, slideCount))
            out.append(n);
    }
    return out;
}

QString intentionPhraseFile()
{
    return QStringLiteral(KYEX_EMULATOR_PHRASES);
}

QString requestWordFile()
{
    return QStringLiteral(KYEX_EMULATOR_REQUEST_WORDS);
}

namespace {
// One request (or the sentences of its wish) read by its parts; *subjectNamed
// says whether a word named its subject.
RequestReading readText(const QString &request, bool *subjectNamed, bool placing = false)
{
    const Words &w = words();
    RequestReading reading;
    QString text = request.simplified();
    // Read again for a new slide: where it goes, before the slides named.
    if (placing && !takePlacement(&text, &reading))
        return reading;
    // Slides left out first, read apart from those it names.
    QStringList leftOutWords;
    takeLeftOut(&text, &reading, &leftOutWords);
    QStringList slideWords;
    takeParts(&text, w.slideParts, &reading, &slideWords);
    takeParts(&text, w.deckParts, &reading);
    takeParts(&text, w.countParts, &reading);
    // The count's mark says whether it asks for one page or more.
    if (reading.pageCount == 1)
        text.replace(QRegularExpression(QStringLiteral("\\b%1\\b").arg(kSlides)), kOneSlide);
    for (const QRegularExpression &re : w.unreadSlides) {
        const QRegularExpressionMatch m = re.match(withoutMarks(text));
        if (m.hasMatch())
            markUnread(&reading, m.captured(0));
    }
    const QRegularExpressionMatch half = w.half.match(text);
    if (half.hasMatch())
        markUnread(&reading, half.captured(1) + half.captured(2));
    for (QList<int> *list : {&reading.slides, &reading.slidesFromEnd, &reading.leftOut, &reading.leftOutFromEnd})
        std::sort(list->begin(), list->end());
    const QString marked = text;
    const Split split = splitSubject(marked);
    *subjectNamed = !split.subject.isEmpty();
    reading.topic = split.subject.isEmpty() ? bareSubject(split.frame) : split.subject;
    if (reading.topic.isEmpty())
        reading.topic = request.trimmed();

    bool placed = false;
    for (const PhraseRow &row : w.phrases) {
        if (std::any_of(row.phrases.begin(), row.phrases.end(), [&](const QRegularExpression &re) { return re.match(request).hasMatch(); })) {
            reading.code = row.code;
            placed = true;
            break;
        }
    }
    if (!placed) {
        reading.code = kindOf(split.frame);
        if (reading.code.isEmpty())
            reading.code = kindOf(marked);
    }
    // A new slide: the words that say where it goes name no slide to act on.
    if (!placing && reading.code == QLatin1String("ppt_generate_page")) {
        bool placedNamed = false;
        const RequestReading placed = readText(request, &placedNamed, true);
        if (placed.place != RequestReading::Place::Unsaid || !placed.unread.isEmpty()) {
            *subjectNamed = placedNamed;
            return placed;
        }
    }
    // A wish that changes every slide cannot keep to the slides named, nor
    // leave any out: no feature serves it.
    if (w.deckWide.contains(reading.code) && reading.namesSlides()) {
        reading.wholeDeckOnly = (leftOutWords + slideWords).join(QStringLiteral(", "));
        reading.code.clear();
    }
    if (!reading.unread.isEmpty())
        reading.code.clear();
    reading.shorter = w.shorter.match(request).hasMatch();
    for (const FontRow &row : w.fonts) {
        if (row.names.match(request).hasMatch()) {
            reading.font = row.family;
            break;
        }
    }
    for (const ColourRow &row : w.colours) {
        if (row.names.match(request).hasMatch()) {
            reading.colour = row.family;
            break;
        }
    }
    if (reading.code == QLatin1String("launch_app")) {
        const QRegularExpressionMatch app = w.app.match(request);
        if (app.hasMatch())
            reading.app = (app.captured(QStringLiteral("app")) + app.captured(QStringLiteral("named"))).trimmed();
    }
    return reading;
}

// The wish of a request: its sentences that ask ("could you make slide 2
// friendlier?", 请把第二页改短), without those around them that only tell
// ("Our class has thirty kids aged eight."); the whole request when no
// sentence asks or every one does.
QString wishOf(const QString &request)
{
    const Words &w = words();
    QStringList asking;
    int told = 0;
    for (const QString &sentence : request.split(w.sentences, Qt::SkipEmptyParts)) {
        if (sentence.trimmed().isEmpty())
            continue;
        if (w.asking.match(sentence.trimmed()).hasMatch())
            asking.append(sentence.trimmed());
        else
            ++told;
    }
    return asking.isEmpty() || told == 0 ? request : asking.join(QLatin1Char(' '));
}
} // namespace

namespace {
// "The cover is fine. Make the rest more formal.": "the rest", "the others",
// 其他页 are the slides other than those the other sentences name as fine,
// done or to be left alone (those sentences tell, or say to keep them).
// Where no sentence names them, the words are named as unread.
RequestReading withTheRest(const QString &request, RequestReading reading)
{
    const Words &w = words();
    const QRegularExpressionMatch rest = w.rest.match(request);
    if (!rest.hasMatch() || !reading.unread.isEmpty() || !reading.leftOut.isEmpty() || !reading.leftOutFromEnd.isEmpty())
        return reading;
    // The slide in view ("this slide", 这一页), whose number the reading does not know.
    auto namesTheSlideInView = [&w](const QString &text) {
        return std::any_of(w.slideParts.begin(), w.slideParts.end(),
                           [&text](const Part &part) { return part.mark == kThisSlide && part.re.match(text).hasMatch(); });
    };
    auto unread = [&rest](RequestReading r) {
        markUnread(&r, rest.captured(0));
        r.code.clear();
        r.slides.clear();
        r.slidesFromEnd.clear();
        r.middle = false;
        return r;
    };
    static const QRegularExpression keep(QStringLiteral("\\b(?:fine|done|good|great|perfect|ok|okay|finished|love|like)\\b|很好|不错|挺好|可以了|好了|满意|没问题|完成|不用|不要|别"),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList wish;
    RequestReading kept;
    for (const QString &part : request.split(w.sentences, Qt::SkipEmptyParts)) {
        const QString sentence = part.trimmed();
        if (sentence.isEmpty())
            continue;
        const QRegularExpressionMatch others = w.rest.match(sentence);
        if (others.hasMatch()) {
            // Read as a wish for every slide ("write notes for the other
            // slides" asks for notes, not for slides made of notes).
            QString asked = sentence;
            asked.replace(others.capturedStart(), others.capturedLength(),
                          isWordChar(others.captured(0).front()) ? QStringLiteral("every slide") : QStringLiteral("每一页"));
            wish.append(asked);
            continue;
        }
        bool named = false;
        const RequestReading told = readText(sentence, &named);
        const bool names = !told.slides.isEmpty() || !told.slidesFromEnd.isEmpty() || !told.leftOut.isEmpty() || !told.leftOutFromEnd.isEmpty();
        const bool tellsOrKeeps = !w.asking.match(sentence).hasMatch() || keep.match(sentence).hasMatch();
        // "I like this slide. Shorten the others.": which slide is kept cannot be told.
        if (!names && tellsOrKeeps && namesTheSlideInView(sentence))
            return unread(reading);
        if (names && told.unread.isEmpty() && !told.middle && tellsOrKeeps) {
            for (const QList<int> &list : {told.slides, told.leftOut})
                for (int n : list)
                    addSlides(&kept, n, n);
            for (const QList<int> &list : {told.slidesFromEnd, told.leftOutFromEnd})
                for (int n : list)
                    if (!kept.slidesFromEnd.contains(n))
                        kept.slidesFromEnd.append(n);
        } else {
            wish.append(sentence);
        }
    }
    if (kept.slides.isEmpty() && kept.slidesFromEnd.isEmpty()) {
        // "Shorten slide 2 and leave the rest", "shorten this slide, leave
        // the rest as it is": the slides are those named.
        // A new slide or deck "about helping the others" leaves nothing out.
        if (reading.namesSlides() || namesTheSlideInView(request) || reading.code == QLatin1String("ppt_generate_ppt_1_click")
            || reading.code == QLatin1String("ppt_generate_page"))
            return reading;
        return unread(reading);
    }
    bool named = false;
    RequestReading read = readText(wish.join(QLatin1Char(' ')), &named);
    if (!read.unread.isEmpty())
        return read;
    // Slides kept, and others named beside "the rest": which are meant cannot be told.
    if (read.namesSlides() || namesTheSlideInView(wish.join(QLatin1Char(' '))))
        return unread(reading);
    std::sort(kept.slides.begin(), kept.slides.end());
    std::sort(kept.slidesFromEnd.begin(), kept.slidesFromEnd.end());
    read.leftOut = kept.slides;
    read.leftOutFromEnd = kept.slidesFromEnd;
    read.topic = reading.topic;
    read.everySlide = false;
    // A wish for the whole deck's look cannot leave slides out.
    if (w.deckWide.contains(read.code)) {
        read.wholeDeckOnly = rest.captured(0);
        read.code.clear();
    }
    return read;
}
} // namespace

RequestReading readRequest(const QString &request)
{
    // The tables' expressions are shared by the emulator's worker threads.
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    const QString wish = wishOf(request.simplified());
    bool subjectNamed = false;
    RequestReading reading = readText(wish, &subjectNamed);
    if (wish != request.simplified() && !subjectNamed) {
        // The subject told around the wish ("My talk is about bees. Please
        // make nine slides.").
        bool wholeNamed = false;
        const RequestReading whole = readText(request, &wholeNamed);
        if (wholeNamed)
            reading.topic = whole.topic;
    }
    return withTheRest(request.simplified(), reading);
}

} // namespace kyextest
