/*
 * Turns the typed arguments of a save dialog into text pairs, since the map holds only strings.
 * Each pair is appended through setValue or setBoolValue, so the order of the calls is the order
 * of the entries.
 */
#include "intentions/pictures/kopensavedlgparams.h"

#include <QCoreApplication>

void KOpenSaveDlgParams::setDialogParams(const QString &fileName, const QString &defaultExt,
                                         const QString &defaultFileName, const QString &filter, int filterIndex,
                                         const QString &title, unsigned options, const QString &initialDir,
                                         bool ctl3d, int templateFilterIndex, const QString &templateDir,
                                         const QString &securityFilters)
{
    // A null text is stored as an empty one.
    auto text = [](const QString &value) { return value.isNull() ? QString(QLatin1String("")) : value; };
    // Context, source text and disambiguation together select the translation; changing one of
    // them loses it.
    setValue(QStringLiteral("Title"),
             title.isEmpty() ? QCoreApplication::translate("mra_mracomm", "Save As", "_mra_SaveDiagTitle") : title);
    // Written in lowercase hexadecimal: 26 becomes "0x1a".
    setValue(QStringLiteral("Options"), QStringLiteral("0x") + QString::number(options, 16));
    setValue(QStringLiteral("FilterIndex"), QString::number(filterIndex));
    setValue(QStringLiteral("FileName"), text(fileName));
    setValue(QStringLiteral("DefaultExt"), text(defaultExt));
    setValue(QStringLiteral("DefaultFileName"), text(defaultFileName));
    setBoolValue(QStringLiteral("Ctl3D"), ctl3d);
    setValue(QStringLiteral("Filter"), text(filter));
    setValue(QStringLiteral("InitialDir"), text(initialDir));
    // Index 0 stands for no template filter and leaves out both keys, even when templateDir holds
    // a path.
    if (templateFilterIndex != 0) {
        setValue(QStringLiteral("TemplateFilterIndex"), QString::number(templateFilterIndex));
        setValue(QStringLiteral("TemplateDir"), text(templateDir));
    }
    setValue(QStringLiteral("SecurityFilters"), text(securityFilters));
}
