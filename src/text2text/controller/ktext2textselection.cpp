/*
 * Reads the current selection to supply preset text for an instruction, and recognises title-like
 * placeholders. The selected text is preferred, and the frame's first sentence is the fallback.
 */
#include "text2text/controller/ktext2textselection.h"

#include "support/config/kyexremoteconfig.h"
#include "support/selection/kyexselection.h"
#include "support/selection/kyexselectiontext.h"
#include "support/slides/kyextaghelpers.h"

#include "mra/kcomptr.h"
#include "yexcore/kyexcoreapi.h"

namespace ktext2text {

QString firstSentenceOfSelection()
{
    QString frame;
    selectedContentText(frame);
    if (isPresetPlaceholderText(frame))
        frame.clear();
    // The sentence ends may come from the remote configuration.
    const QString ends = remoteText(remoteConfigItem(54332, QStringLiteral("symbolList")),
                                    QString::fromUtf8("!?.！？。;；"));
    // Cuts in front of the first end character: with the built-in list "Plan. Next" gives "Plan",
    // and a text that starts with an end character gives an empty string.
    for (int i = 0; i < frame.size(); ++i) {
        if (ends.contains(frame.at(i))) {
            frame.truncate(i);
            break;
        }
    }
    frame.replace(QChar(0x000B), QChar(0x000D));
    return frame.simplified();
}

QString contentPresetText()
{
    if (!canUseSelectionForText())
        return QString();
    QString text = activeSelectionText();
    text.replace(QChar(0x000B), QChar(0x000D));
    // Removes one trailing break only. A selection that is nothing but a break becomes empty and
    // so falls through to the first sentence.
    if (!text.isEmpty() && (text.endsWith(QChar(0x000D)) || text.endsWith(QChar(0x000A))))
        text.chop(1);
    if (!text.isEmpty() && (isSelectionTextAvailable() || isTextSelectionSupported()))
        return text;
    return firstSentenceOfSelection();
}

bool isTitleLikePlaceholder(IKShape *shape)
{
    KComPtr<IKPlaceholderFormat> format;
    int kind = 0;
    if (!shape || FAILED(shape->getPlaceholderFormat(format.put())) || !format || FAILED(format->getType(&kind)))
        return false;
    // The tag is consulted only for shapes that have a placeholder format; a tagged shape without
    // one has already been refused.
    const QString unit = shapeTagText(shape, QStringLiteral("MRA_WM_UNIT_TYPE"));
    return kind == 1 || kind == 3 || kind == 4 || kind == 5 || unit == QLatin1String("a")
           || unit.contains(QLatin1String("_h_a"));
}
} // namespace ktext2text
