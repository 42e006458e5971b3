#pragma once
// The satisfaction survey's page as the host's survey plug-in shows it: a
// view of its own under the widget the survey manager registered, loading
// the survey page (served by the emulator) with the manager's parameters.
#include <QString>
#include <QVariantMap>

class DemoHost;

// Shows the survey page for the survey plug-in's run parameters
// ("RunningParams"), prints what it shows, writes a picture of it as drawn
// to the folder under the name, and gives the score the user picks; true
// when the page showed the form and hid itself after the score was sent.
bool demoAnswerSurveyPage(DemoHost &host, const QVariantMap &runParams, int score, const QString &folder,
                          const QString &name);

// What the survey plug-in ("kwebnps") was started with; empty while it has
// not run.
QVariantMap demoSurveyRun();

// Prints the survey the plug-in was started with, as a line of words (the
// run's raw parameters only with --log).
void demoPrintSurveyOffer(const QString &intro);
