// Answers of the assistant session service to the outline requests of a
// document conversion, made from the request alone.
#include "defaultscenario.h"
#include "serviceemulator.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>

namespace kyextest {
namespace {
// One message of the answer's stream; only the last of an answer has finished set.
QByteArray part(const QJsonObject &data, bool finished)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("data"), data}, {QStringLiteral("msg_finished"), finished}})
        .toJson(QJsonDocument::Compact);
}

// The text of an answer goes into the message's content, while the paragraph tags travel in
// "biz_info" with an empty text. An empty bizInfo leaves that key out.
QJsonObject answer(const QString &functionCode, const QString &sessionId, const QString &text,
                   const QJsonObject &bizInfo = {})
{
    QJsonObject biz{{QStringLiteral("function_code"), functionCode}};
    if (!bizInfo.isEmpty())
        biz.insert(QStringLiteral("biz_info"), bizInfo);
    return QJsonObject{{QStringLiteral("msg_seq"), QStringLiteral("1")},
                       {QStringLiteral("chat_sess_id"), sessionId},
                       {QStringLiteral("biz_body"), biz},
                       {QStringLiteral("msg_body"),
                        QJsonObject{{QStringLiteral("message"), QJsonObject{{QStringLiteral("content"), text}}}}}};
}

// The paragraphs' tags: headings by outline level, the title, main text.
QJsonArray catalogOf(const QJsonArray &doc)
{
    // One entry per paragraph in the document's order, main text included, so each paragraph's id
    // comes back with a tag.
    QJsonArray entries;
    for (const QJsonValue &value : doc) {
        const QJsonObject paragraph = value.toObject();
        const QJsonObject para = paragraph.value(QStringLiteral("para")).toObject();
        // A paragraph without a level counts as 0 and so becomes main text, as does a level above
        // 7.
        const int level = para.value(QStringLiteral("outlineLevel")).toInt();
        QString tag = QStringLiteral("main_text");
        // The title mark goes before the level: a title with level 1 is tagged as the title, not
        // as "catalog_h1".
        if (para.value(QStringLiteral("isTitle")).toBool())
            tag = QStringLiteral("general_doc_title");
        else if (level >= 1 && level <= 7)
            tag = QStringLiteral("catalog_h%1").arg(level);
        entries.append(QJsonObject{{QStringLiteral("tag_code"), tag},
                                   {QStringLiteral("ids"), QJsonArray{paragraph.value(QStringLiteral("id"))}}});
    }
    return entries;
}

// The text's points as an abbreviation gives them: the clauses of its
// distinct sentences, whole, each begun with a capital letter and without
// its closing stop (repeated when the text has fewer than wanted).
QStringList pointsOf(const QString &text, int wanted)
{
    QStringList points;
    // The split falls after the stop and leaves it with its sentence; it is taken off further
    // down.
    for (const QString &s : text.split(QRegularExpression(QStringLiteral("(?<=[.!?。！？])\\s*")), Qt::SkipEmptyParts)) {
        // Clauses split at commas; a piece of fewer than four words (an item
        // of a list) stays with the words after it.
        QStringList clauses;
        QString pending;
        for (const QString &piece : s.split(QRegularExpression(QStringLiteral("[,;，；]\\s*")), Qt::SkipEmptyParts)) {
            // Three spaces mean four words. "Clean power is cheap, and it lasts" gives "Clean
            // power is cheap" at once, and "and it lasts" is left over. "Sun, wind, and water
            // help" grows piece by piece and stays one clause.
            pending = pending.isEmpty() ? piece.trimmed() : pending + QStringLiteral(", ") + piece.trimmed();
            if (pending.count(QLatin1Char(' ')) >= 3) {
                clauses.append(pending);
                pending.clear();
            }
        }
        // What is left at the end of a sentence becomes a clause of its own, however short, so no
        // words are lost.
        if (!pending.isEmpty())
            clauses.append(pending);
        for (QString clause : qAsConst(clauses)) {
            clause = clause.simplified();
            // Takes off several stops in a row, as in "?!". A clause made of stops alone ends up
            // empty and is skipped, which the access to its first character below depends on.
            while (!clause.isEmpty() && QStringLiteral(".!?。！？").contains(clause.back()))
                clause.chop(1);
            if (clause.isEmpty())
                continue;
            clause[0] = clause.at(0).toUpper();
            // Compared after the stop is gone and the first letter raised, so "Go on." and "go on"
            // count as one point.
            if (!points.contains(clause))
                points.append(clause);
        }
    }
    // The list has exactly the number wanted: a longer one is cut, and a shorter one repeats its
    // last point. Text without points gives empty strings.
    points = points.mid(0, wanted);
    while (points.size() < wanted)
        points.append(points.isEmpty() ? QString() : points.last());
    return points;
}

// The first words of the text's first line (its title), no more than 18
// characters.
QString topicOf(const QString &input)
{
    const QString text = input.section(QLatin1Char('\n'), 0, 0, QString::SectionSkipEmpty).simplified();
    // One character more than the limit, to see whether a word ends right at it. "Solar panels on
    // the school roof" gives "Solar panels on the", 19 characters, which is cut at its last space
    // to "Solar panels on". Without a space, as in Chinese text, the first 18 characters are
    // taken.
    QString head = text.left(19);
    const int cut = head.lastIndexOf(QLatin1Char(' '));
    return (text.size() > 18 && cut > 0 ? head.left(cut) : head.left(18)).trimmed();
}

// Asks for just enough points to reach the index. Text with a single point gives that point for
// index 0, 1 and 2 alike.
QString snippet(const QString &text, int index)
{
    return pointsOf(text, index + 1).value(index);
}
} // namespace

// Returns false for a request it does not answer, with nothing added to the parts; the delay is
// set even then. Messages are appended to the list in the order they are to be sent.
bool documentOutlineParts(const QString &functionCode, const QJsonObject &biz, const QString &sessionId,
                          QList<QByteArray> *parts, int *delayMs)
{
    const QJsonObject parameters = biz.value(QStringLiteral("function_parameters")).toObject();
    const QString input = parameters.value(QStringLiteral("input")).toString();
    const QString text = parameters.value(QStringLiteral("text")).toString();
    *delayMs = text.contains(QLatin1String("[slow]")) ? 400 : 5;
    if (functionCode == QLatin1String("paper_format")) {
        const QJsonArray doc = biz.value(QStringLiteral("biz_params")).toObject().value(QStringLiteral("doc")).toArray();
        // The document is searched as one JSON text, so a marker works in whichever paragraph it
        // stands.
        const QString whole = QString::fromUtf8(QJsonDocument(doc).toJson(QJsonDocument::Compact));
        if (whole.contains(QLatin1String("[slow]")))
            *delayMs = 400;
        // "[catalog error 7]" sends the number 7, and the reply is this one failure message
        // without any tags.
        const QRegularExpressionMatch failure = QRegularExpression(QStringLiteral("\\[catalog error (\\d+)\\]")).match(whole);
        if (failure.hasMatch()) {
            *parts << QJsonDocument(QJsonObject{{QStringLiteral("error_code"), failure.captured(1).toInt()},
                                                {QStringLiteral("error_message"), QStringLiteral("scripted failure")},
                                                {QStringLiteral("msg_failed"), true},
                                                {QStringLiteral("msg_finished"), true}})
                          .toJson(QJsonDocument::Compact);
            return true;
        }
        const QJsonArray entries = catalogOf(doc);
        // The tags are spread over two messages, which a client has to join: five entries go as
        // two and three. A single entry leaves the first list empty, and the second message
        // carries it.
        QJsonArray first, rest;
        for (int i = 0; i < entries.size(); ++i)
            (i < entries.size() / 2 ? first : rest).append(entries.at(i));
        *parts << part(answer(functionCode, sessionId, QString(), {{QStringLiteral("formatting_data"), first}}), false)
               << part(answer(functionCode, sessionId, QString(), {{QStringLiteral("formatting_data"), rest}}), true);
        return true;
    }
    QString reply;
    // Tested before the function codes, so it gives the refusal for whatever code gets this far.
    // As with the other replies below, it goes out after a first message with empty text.
    if (text.contains(QLatin1String("[refuse]")) || input.contains(QLatin1String("[refuse]"))) {
        reply = QStringLiteral("无法输出");
    } else if (functionCode == QLatin1String("yex_ppt_generate_full_outline_second_version")) {
        // All the pieces go in with one call, so a "%2" that stands in the request's own text is
        // not taken for a place to fill.
        reply = QStringLiteral("主题：%1\n#一、概览\n$要点\n*%2\n#二、细节\n$%3\n*%4\n")
                    .arg(topicOf(input), snippet(input, 0), snippet(input, 1), snippet(input, 2));
    } else if (functionCode == QLatin1String("yex_generate_abbreviation_three_outline_second")) {
        // In "%%3" the first percent sign is kept as text and "%3" is replaced, so that line is a
        // "%" followed by the second point.
        reply = QStringLiteral("$%1\n*%2\n%%3\n*%4\n").arg(input, snippet(text, 0), snippet(text, 1), snippet(text, 2));
    } else if (functionCode == QLatin1String("yex_generate_abbreviation_two_outline_second")) {
        // The chunk's heading is in the outline already: the points under it.
        reply = QStringLiteral("*%1\n*%2\n").arg(snippet(text, 0), snippet(text, 1));
    } else if (functionCode == QLatin1String("ppt_generate_abbreviation_text_fourth_version")) {
        // Sent as a single finished message with an error and no data, in place of the usual two.
        if (text.contains(QLatin1String("[model error]"))) {
            *parts << QJsonDocument(QJsonObject{{QStringLiteral("error_code"), 20202},
                                                {QStringLiteral("error_message"), QStringLiteral("模型未知错误")},
                                                {QStringLiteral("msg_finished"), true}})
                          .toJson(QJsonDocument::Compact);
            return true;
        }
        // The "[plain]" form opens with up to 100 characters of the text without a mark and ends
        // in a marked line. The other form has a bare "##" between its two points, so a reader
        // meets a point without text.
        reply = text.contains(QLatin1String("[plain]")) ? text.left(100) + QStringLiteral("\n##dropped")
                                                       : QStringLiteral("#%1\n##%2\n##\n##%3\n").arg(input, snippet(text, 0), snippet(text, 1));
    } else if (functionCode == QLatin1String("ppt_generate_abbreviation_text_third_version")) {
        reply = QStringLiteral("#%1\n##%2\n").arg(input, snippet(text, 0));
    } else if (functionCode == QLatin1String("ppt_generate_abbreviation_first_sametext")
               && (input.contains(QLatin1String("[condense]")) || input.contains(QLatin1String("[plain]")))) {
        // Each line that is not empty is cut to eight characters: "Renewable energy" becomes
        // "short:Renewabl". The number and order of the lines stay, so the short texts can be
        // matched to the long ones.
        for (const QString &line : input.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            reply += QStringLiteral("short:%1\n").arg(line.left(8));
    } else {
        // Also reached by the "sametext" code when its input has neither marker, which leaves that
        // request to the caller.
        return false;
    }
    *parts << part(answer(functionCode, sessionId, QString()), false) << part(answer(functionCode, sessionId, reply), true);
    return true;
}
} // namespace kyextest
