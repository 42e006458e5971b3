/*
 * Looks up one preset by its id and turns its text into editor JSON; a failed lookup passes on an
 * empty text.
 */
#include "panels/notes/kyexdefaultnoteinstruction.h"

#include "panels/instructions/kyexaigcinstructionmanager.h"

#include <QVariantMap>

namespace {
const char *const kNoteInstructionId = "936367970936950784";
}

QString presetNoteInstructionText()
{
    const QMap<QString, InstructionData> *presets = KYexAigcInstructionManager::instance()->presetInstructions();
    if (!presets || presets->isEmpty())
        return QString();
    const auto it = presets->constFind(QLatin1String(kNoteInstructionId));
    // The emptiness check must come before first(), which needs a list with at least one item.
    if (it == presets->constEnd() || it->textData.isEmpty())
        return QString();
    return it->textData.first().toMap().value(QStringLiteral("item_content")).toString();
}

QJsonArray defaultNoteInstruction()
{
    return KYexAigcInstructionManager::instance()->instructionToJson(presetNoteInstructionText());
}
