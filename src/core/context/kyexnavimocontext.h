#pragma once
// What the assistant asks of its surroundings: the example questions of an
// intention from the online configuration, the assistant's toolbar command
// "TpNavimo" of the current main window and its plug-in name, the host's
// assistant manager of a component and the id of the assistant web view.
#include <QObject>
#include <QString>
#include <QStringList>

class KNavimoManager;

// The example questions that the online configuration gives for the code
// (item "example_sentence" of the code's project); kept once found, asked
// again while there is none.
QStringList exampleSentences(const QString &intentionCode);

// The command "TpNavimo" of the current main window; null without
// application, main window or command.
QObject *tpCommand();
// Its dynamic property "plugin_name" as text; empty without the command.
QString tpCommandPluginName();

// The host application's assistant manager of a component; null when none.
KNavimoManager *hostNavimoManager(const QString &component);

// The text id of the assistant web view, as the host's web-view manager
// reports it; empty while the host offers none.
QString navimoWebviewId();
