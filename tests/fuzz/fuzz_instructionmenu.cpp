// The instruction gallery's readers of outside input: a menu configuration
// ("commands" as the remote configuration gives it) and an instruction search
// reply. Whatever the input, the shown list never starts with a separator,
// never holds two separators in a row, and ends with a separator and the
// settings entry. The same groups also feed the text adjust menu, which
// ends with a separator and its "additional requirements" entry whenever it
// has any entry.
#include "fuzzsupport.h"

#include "panels/gallery/kxyexaigcgalleryitem.h"
#include "panels/gallery/kxyexaigcgallerymodel.h"
#include "panels/instructions/kyexinstructionhelper.h"
#include "text2text/box/kxyextext2textadjustlistcommand.h"

#include "mralite/kvivarorcontrol.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    kyexfuzz::ensureApp();
    static const bool presets = [] {
        KYexInstructionHelper::instance()->mergePresetInstructions(QJsonArray{QJsonObject{
            {QStringLiteral("instruction_id"), QStringLiteral("1")},
            {QStringLiteral("base_info"), QJsonObject{{QStringLiteral("name"), QStringLiteral("One")}}}}});
        return true;
    }();
    Q_UNUSED(presets);
    const QJsonObject input = QJsonDocument::fromJson(kyexfuzz::bytes(data, size)).object();

    QObject owner;
    auto *model = new KxYexAIGCGalleryModel(&owner);
    kvivaror::control::setListData(54269, QJsonArray{QJsonObject{{QStringLiteral("commands"), input.value(QStringLiteral("commands"))}}});
    if (model->prepareItems()) {
        const int n = model->count();
        kyexfuzz::check(n >= 2, "the list ends with a separator and the settings entry");
        kyexfuzz::check(qobject_cast<KxYexAIGCSettingItem *>(model->element(n - 1)) != nullptr, "settings entry last");
        bool previousSeparator = true; // a leading separator counts as doubled
        for (int i = 0; i < n - 1; ++i) {
            const bool separator = qobject_cast<KxYexAIGCGallerySeparatorItem *>(model->element(i)) != nullptr;
            kyexfuzz::check(!(separator && previousSeparator), "no leading or doubled separator");
            previousSeparator = separator;
        }
        kyexfuzz::check(previousSeparator, "a separator before the settings entry");
        for (int i = 0; i < 3; ++i)
            model->hoverIndex(model->nextEnabledIndex());
    }
    model->onSearchInstructionFinished(QNetworkReply::NoError, input);

    KxYexText2TextAdjustListCommand adjust(nullptr, nullptr);
    adjust.setShowNewlyAdded(size % 2 == 0);
    const QList<KCommand *> entries = adjust.buildFromGroups(
        input.value(QStringLiteral("commands")).toArray(), KYexInstructionHelper::instance()->presetInstructions(),
        nullptr, QString());
    if (!entries.isEmpty()) {
        kyexfuzz::check(entries.size() >= 3, "an entry, the separator and the additional requirements");
        kyexfuzz::check(qobject_cast<KSeparatorCommand *>(entries.value(entries.size() - 2)) != nullptr,
                        "a separator before the last entry");
        for (KCommand *entry : entries)
            if (auto *trigger = qobject_cast<KxYexText2TextAdjustMenuTriggerCommand *>(entry))
                kyexfuzz::check(!trigger->instructionMap().value(QStringLiteral("ContainSelectionContent")).toBool(),
                                "adjusted instructions never need the selection");
    }
    return 0;
}
