#pragma once
// One AI instruction of the instruction centre, the gallery and the text box:
// its id, its manager type, its name, the composition data of its text, its
// category, function code, whether its text refers to the selection, and how
// the text box shows it (button type, send flag, complete button, text frame
// policy), and whether it is a preset instruction.
#include <QMetaType>
#include <QString>
#include <QVariantList>

struct InstructionData
{
    QString instructionId;
    QString managerType; // "collect" for the user's collected instructions
    QString name;
    QVariantList textData;
    QString categoryKey;
    QString functionCode;
    bool containSelectionContent = false;
    int buttonType = 4;
    bool send = false;
    int completeButtonFeature = 1;
    int addTextFramePolicy = 1;
    bool isPreset = false;
};

Q_DECLARE_METATYPE(InstructionData)
