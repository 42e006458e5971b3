#pragma once
// What a web box needs of the assistant pages: the directory of the web-box
// controllers by document, the page hub that hears a box's page events, and
// whether a page listens for an event. The web folder provides it when the
// library loads; a box never sees the web folder's classes.
#include <QString>

class IYexAigcWebBoxController;

class IKYexAiWebPages
{
public:
    virtual ~IKYexAiWebPages() = default;

    virtual void addController(const QString &docId, IYexAigcWebBoxController *controller) = 0;
    virtual void removeController(const QString &docId, IYexAigcWebBoxController *controller) = 0;
    // The box's page events (sigJsApiEvent) go to the page hub.
    virtual void hearPageEvents(IYexAigcWebBoxController *controller) = 0;
    virtual bool isCallbackAdded(const QString &eventName) const = 0;

    // The pages of the process; null until the web folder set them.
    static IKYexAiWebPages *instance();
    static void setInstance(IKYexAiWebPages *pages);
};
