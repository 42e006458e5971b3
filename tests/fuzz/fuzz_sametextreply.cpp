// A same-text reply of the shortening pass: any text fills at most the texts
// of its batch, each with a trimmed non-empty line, and nothing else.
#include "fuzzsupport.h"

#include "generation/kleveltexts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    kyexfuzz::ensureApp();
    const QString reply = QString::fromUtf8(kyexfuzz::bytes(data, size));
    std::vector<LevelText> items(5, LevelText{OutlinePoint, QStringLiteral("kept")});
    KLevelTexts::applySameTextReply(reply, {4, 1, 3, 0, 2}, 1, 2, items);
    for (int index : {4, 0, 2})
        kyexfuzz::check(items[size_t(index)].text == QLatin1String("kept"), "a text outside the batch changed");
    for (int index : {1, 3})
        kyexfuzz::check(!items[size_t(index)].text.isEmpty() && !items[size_t(index)].text.contains(QLatin1Char('\r')),
                        "a batch text became empty");
    return 0;
}
