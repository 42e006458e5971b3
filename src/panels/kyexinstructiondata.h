#pragma once
// An instruction of the instruction centre: its name, the composition data
// of its text (the "data" array of composition_info), whether it works on the
// selection, and the button type the text box shows for it.
#include <QJsonObject>
#include <QString>
#include <QVariantList>

struct InstructionData
{
    QString id;
    QString name;
    QVariantList compositionData;
    bool containSelectionContent = false;
    int buttonType = 0;
    QString itemContent;
};
