// The two instruction readers: any input read as item_content markup and,
// when it is JSON, as an instruction object. The markup's parts come out in
// order, each of a known type; their plain texts and part texts are pieces of
// the input; a text without "[" is one label holding it whole.
#include "fuzzsupport.h"

#include "panels/instructions/kyexinstructionhelper.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
const QStringList kTypes = {"label", "dynamic_selection", "select", "select_checkbox", "text"};

void checkMarkup(const QString &markup)
{
    const QJsonArray parts = KYexInstructionHelper::parseInstructionContent(markup);
    int labels = 0;
    bool previousLabel = false;
    for (const QJsonValue &value : parts) {
        const QJsonObject part = value.toObject();
        const QString type = part.value("type").toString();
        kyexfuzz::check(kTypes.contains(type), "every part has a known type");
        const bool label = type == QLatin1String("label");
        kyexfuzz::check(!(label && previousLabel), "plain text between two parts is one label");
        previousLabel = label;
        labels += label ? 1 : 0;
        if (label)
            kyexfuzz::check(!part.value("text").toString().isEmpty() && markup.contains(part.value("text").toString()),
                            "a label is a non-empty piece of the text");
        if (type.startsWith(QLatin1String("select"))) {
            kyexfuzz::check(!part.value("items").toArray().isEmpty(), "a choice has at least one option");
            kyexfuzz::check(markup.contains(part.value("placeholder").toString()), "a placeholder is a piece of the text");
        }
    }
    if (!markup.contains(QLatin1Char('[')))
        kyexfuzz::check(markup.isEmpty() ? parts.isEmpty()
                                         : parts.size() == 1 && parts.at(0).toObject().value("text").toString() == markup,
                        "a text without markup is one label");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    kyexfuzz::ensureApp();
    const QByteArray input = kyexfuzz::bytes(data, size);
    checkMarkup(QString::fromUtf8(input));
    const QJsonObject item = QJsonDocument::fromJson(input).object();
    const InstructionData d = KYexInstructionHelper::parseInstructionItem(item);
    const QString first = d.textData.value(0).toMap().value(QStringLiteral("item_content")).toString();
    kyexfuzz::check(d.containSelectionContent == first.contains(QStringLiteral("[!选中内容]")),
                    "the selection mark comes from the first element's markup");
    checkMarkup(first);
    return 0;
}
