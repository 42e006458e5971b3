#pragma once
// The icon and picture recommendation flows, through the assistant panel's
// own page in the browser engine: the user asks on the page for resources
// on the topic of slide 2, asks for the next page ("change"), chooses a
// style under "adjust" (a new bubble, which the page makes), and picks the
// first resource, which the host's template bridge downloads and places on
// the slide; pictures of the panel as drawn and of the changed slide go to
// the output folder.
#include "hoxel/kxmainwindow.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

class DemoHost;

struct DemoRecommendFlow
{
    QString name;         // the flow: output folder and picture names
    QString functionCode; // "ppt_icon" or "ppt_picture"
    QString style;        // the style chosen under "adjust"
};

int runRecommendFlow(DemoHost &host, const QStringList &args, const DemoRecommendFlow &flow);

// The host's main window showing the demo document, with its template
// bridge, which downloads from the resource service (the emulator) and
// places what the user picks; the current main window while it lives.
class DemoResourceWindow
{
public:
    explicit DemoResourceWindow(DemoHost &host);
    ~DemoResourceWindow();
    KxMainWindow &window() { return m_window; }

private:
    KxMainWindow m_window;
};

// The user picks the first resource of the last bubble that offered some
// (the panel hands the pick back as its page does); the bridge places it on
// the slide, which is drawn into the folder. 0 when it was placed and drawn.
int placeFirstRecommendation(DemoHost &host, const QString &key, const QString &name, const QJsonObject &before, int slide,
                             const QString &folder);
