// Default answers of the text features behind the assistant session service:
// rewriting and expanding text, and the steps of the speaker notes. Every
// answer is made from the request alone, so runs are repeatable; notes asked
// for slides counted from the end ("the last two slides") or from the middle
// are counted in the deck the service was told of (setDeckInHand).
#include "defaultscenario.h"
#include "requestreading.h"

#include <QRegularExpression>
#include <QStringList>

#include <atomic>

namespace kyextest {
namespace {
std::atomic<int> s_deckInHand{0};

QStringList lines(const QString &text)
{
    QStringList out;
    for (const QString &line : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        if (!line.trimmed().isEmpty())
            out.append(line.trimmed());
    }
    return out;
}

// "slide4 Budget\rplan" → slide 4 and the lines of its text.
int splitSlideLabel(const QString &label, QStringList *textLines)
{
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^\\D*?(\\d+) (.*)$"), QRegularExpression::DotMatchesEverythingOption)
            .match(label);
    if (!m.hasMatch()) {
        *textLines = lines(label);
        return 0;
    }
    *textLines = lines(m.captured(2));
    return m.captured(1).toInt();
}

QString pageKind(const QString &code)
{
    if (code == QLatin1String("ppt_note_startpage"))
        return QStringLiteral("opening");
    if (code == QLatin1String("ppt_note_catalogpage"))
        return QStringLiteral("agenda");
    if (code == QLatin1String("ppt_note_transitionpage"))
        return QStringLiteral("transition");
    if (code == QLatin1String("ppt_note_endpage"))
        return QStringLiteral("closing");
    return QStringLiteral("content");
}
} // namespace

void setDeckInHand(int slides)
{
    s_deckInHand = slides > 0 ? slides : 0;
}

int deckInHand()
{
    return s_deckInHand;
}

bool textFeatureAnswer(const QString &functionCode, const QJsonObject &parameters, QString *answer)
{
    const QString input = parameters.value(QStringLiteral("input")).toString();
    const QString title = parameters.value(QStringLiteral("title")).toString();
    const QString text = parameters.value(QStringLiteral("text")).toString();
    if (functionCode == QLatin1String("ppt_change_page_nl_onetitleone")) {
        // Asked for a shorter text: its first two lines (of two, the first;
        // a single line: its first half, in whole words).
        const QString request = parameters.value(QStringLiteral("question")).toString() + QLatin1Char(' ') + input;
        const QStringList given = lines(title);
        if (!given.isEmpty() && readRequest(request).shorter) {
            // (Two lines: the first.)
            QStringList kept = given.mid(0, given.size() == 2 ? 1 : 2);
            if (given.size() == 1) {
                const QStringList words = given.first().split(QLatin1Char(' '), Qt::SkipEmptyParts);
                kept = QStringList{QStringList(words.mid(0, qMax(1, (words.size() + 1) / 2))).join(QLatin1Char(' '))};
            }
            *answer = kept.join(QLatin1Char('\n'));
            return true;
        }
        QStringList out;
        for (const QString &line : lines(title))
            out.append(QStringLiteral("Revised: %1").arg(line));
        if (out.isEmpty())
            out.append(QStringLiteral("Revised text"));
        *answer = out.join(QLatin1Char('\n'));
        return true;
    }
    if (functionCode == QLatin1String("ppt_generate_text_nl_title")) {
        const QStringList points = lines(title);
        if (points.size() > 1) {
            // Several points: each one kept, in its order, and said more fully.
            QStringList out;
            for (const QString &point : points)
                out.append(QStringLiteral("%1: what it means and why it matters").arg(point));
            *answer = out.join(QLatin1Char('\n'));
            return true;
        }
        const QString subject = points.value(0, QStringLiteral("this topic"));
        *answer = QStringLiteral("%1 in three points:\n1. Why %1 matters\n2. What has changed\n3. Next steps")
                      .arg(subject);
        return true;
    }
    if (functionCode == QLatin1String("ppt_note_request")) {
        const QString question = parameters.value(QStringLiteral("question")).toString();
        *answer = QStringLiteral("Requirement: %1").arg(question.isEmpty() ? QStringLiteral("none") : question);
        return true;
    }
    if (functionCode == QLatin1String("ppt_note_theme")) {
        QStringList textLines;
        splitSlideLabel(text, &textLines);
        *answer = QStringLiteral("Topic: %1").arg(textLines.value(0, QStringLiteral("the presentation")));
        return true;
    }
    if (functionCode == QLatin1String("ppt_note_type")) {
        QStringList textLines;
        const int slide = splitSlideLabel(text, &textLines);
        *answer = slide == 1 ? QStringLiteral("startpage") : QStringLiteral("contentpage");
        return true;
    }
    if (functionCode.startsWith(QLatin1String("ppt_note_")) && functionCode.endsWith(QLatin1String("page"))) {
        QStringList textLines;
        const int slide = splitSlideLabel(text, &textLines);
        // A requirement that names slides ("notes for slides 2 to 4", "for
        // the last two", "all but the first") gets no note for the other
        // slides, whose notes stay as they are.
        const RequestReading reading = readRequest(parameters.value(QStringLiteral("request")).toString());
        if (slide > 0 && reading.namesSlides() && !reading.names(slide, deckInHand())) {
            answer->clear();
            return true;
        }
        const QString first = textLines.value(0, QStringLiteral("this slide"));
        // The notes box names the slide by its text alone.
        QString note = slide > 0 ? QStringLiteral("Slide %1 (%2): introduce \"%3\"").arg(slide).arg(pageKind(functionCode), first)
                                 : QStringLiteral("Note (%1): introduce \"%2\"").arg(pageKind(functionCode), first);
        if (textLines.size() > 1)
            note += QStringLiteral(", then walk through %1").arg(textLines.mid(1).join(QStringLiteral(", ")));
        *answer = note + QLatin1Char('.');
        return true;
    }
    return false;
}

} // namespace kyextest
