#pragma once
// Helpers through which the features open the host's user interface: the
// source-document chooser, the AI settings widget, the privacy page, themed
// content dialogs, icons that follow the skin and the assistant task pane.
// (The satisfaction survey and usage events: support/kyextelemetryevents.h.)
#include <QIcon>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class QWidget;

namespace KYexnavimoUtilLite {

// The object whose icon colour the skin applies to the icons loaded here.
class LoadIconHelp : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
};

// The pattern text of a suffix list: "*.a; *.b; *.c" (no separator after the last one).
QString suffixPatternText(const QStringList &suffixes);

// The chosen files; cloudInfo (when given) gets the dialog's record of a
// cloud document ("CloudFileId", "CloudGroupIds", "V7CloudDriveId", "BatchOpenData").
QStringList openDocumentFileDialog(QWidget *parent, QVariantMap *cloudInfo = nullptr);
// Who opens the host's file dialog: the document dialog also offers the
// system's finder, the template page names the host application.
enum class HostFileDialogCaller { Document, TemplatePage };
// The host's file dialog with the title and one filter of the suffixes.
QStringList openHostFileDialog(QWidget *parent, const QString &title, const QString &filterName,
                               const QStringList &suffixes, QVariantMap *cloudInfo = nullptr,
                               HostFileDialogCaller caller = HostFileDialogCaller::Document);
bool openAISettingWidget(const QString &source);
void openPrivacyPolicyPage();
// 1 confirmed, 0 cancelled, 2 closed without a choice. Centred over the parent,
// or on the screen when there is none.
int createLiteContentDialog(QWidget *parent, const QString &title, const QString &content,
                            const QString &confirmText, const QString &cancelText, bool confirmOnly, int iconType);
QIcon loadSkinIcon(const QString &name);
QIcon loadThemeIcon(const QString &name);
void hideTpNavimoPane();

} // namespace KYexnavimoUtilLite
