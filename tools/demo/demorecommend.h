#pragma once
// The icon and picture recommendation flows, through the assistant panel's
// own page in the browser engine: the user asks on the page for resources
// on the topic of slide 2, asks for the next page ("change"), chooses a
// style under "adjust" (a new bubble, which the page makes), and picks the
// first resource, which the host's template bridge downloads and places on
// the slide; pictures of the panel as drawn and of the changed slide go to
// the output folder.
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
