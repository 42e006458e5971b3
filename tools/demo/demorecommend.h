#pragma once
// The icon and picture recommendation flows: the user asks the assistant
// panel for resources on the topic of slide 2, asks for the next page
// ("change"), chooses a style under "adjust" (a new bubble), and picks the
// first resource, which the host's template bridge downloads and places on
// the slide; a picture of the changed slide goes to the output folder.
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
