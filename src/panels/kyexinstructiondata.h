#pragma once
// An instruction of the instruction centre, the gallery and the text box: its
// id, name, the composition data of its text, category, function code, and
// how the text box shows it (button type, send flag, complete button, text
// frame policy).
#include <QMetaType>
#include <QString>
#include <QVariantList>

struct InstructionData
{
    QString id;
    QString name;
    QVariantList compositionData;
    QString category;
    QString functionCode;
    QString itemContent;
    bool containSelectionContent = false;
    bool isPreset = false;
    int buttonType = 4;
    bool send = false;
    int completeButtonFeature = 1;
    int addTextFramePolicy = 1;
};

Q_DECLARE_METATYPE(InstructionData)
