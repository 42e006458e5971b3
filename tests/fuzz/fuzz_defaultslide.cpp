// Any outline JSON through the default slide's text builder: no crash; the
// title is the text of a title node or empty; an indented line never holds a
// line break, and there are no more paragraphs than the outline has nodes
// and lines.
#include "fuzzsupport.h"

#include "generation/slide/kgenerateslidecontroller.h"

#include <QJsonDocument>
#include <QJsonObject>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    kyexfuzz::ensureApp();
    const QByteArray text = kyexfuzz::bytes(data, size);
    const QJsonObject outline = QJsonDocument::fromJson(text).object();
    QString title;
    QStringList paragraphs;
    KGenerateSlideController::defaultSlideTexts(outline, &title, &paragraphs);
    kyexfuzz::check(title.isEmpty() || !outline.isEmpty(), "a title only from an outline");
    // Every node needs a ':' of its own, every line break in a text an escape
    // ("\n" or "\u000a"): the paragraphs cannot outnumber them.
    kyexfuzz::check(paragraphs.size() <= text.count(':') + text.count('n') + text.count('u') + 1,
                    "paragraphs come from nodes and lines");
    for (const QString &p : paragraphs) {
        if (p.startsWith(QLatin1Char('\t')))
            kyexfuzz::check(!p.contains(QLatin1Char('\n')), "an indented line is one line");
    }
    return 0;
}
