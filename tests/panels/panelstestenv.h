#pragma once
// A host for the box and page tests: a main window of the shell showing
// documents of the presentation core, as the current main window.
#include "hoxel/kxmainwindow.h"
#include "mra/mradocument.h"
#include "mralite/kxapplication.h"
#include "yexcore/kyexhostcontrol.h"

#include <QJsonArray>
#include <QJsonObject>

#include <memory>

class PanelsHost
{
public:
    PanelsHost()
    {
        KYexHostControl::reset();
        window = std::make_unique<KxMainWindow>();
        kxApp->setCurrentMainWindow(window.get());
    }
    ~PanelsHost()
    {
        kxApp->setCurrentMainWindow(nullptr);
        window.reset();
    }
    // Opens a presentation with that integrity value, shows it in the main
    // window and makes it active.
    // Its one slide holds the given shapes (fixture form).
    KComPtr<IKDocument> open(const QString &integrity, const QString &cloudId = QString(),
                             const QJsonArray &shapes = QJsonArray())
    {
        QJsonObject fixture{{QStringLiteral("name"), integrity + QStringLiteral(".pptx")},
                            {QStringLiteral("folder"), QStringLiteral("/docs")},
                            {QStringLiteral("integrity"), integrity},
                            {QStringLiteral("slides"),
                             QJsonArray{QJsonObject{{QStringLiteral("shapes"), shapes}}}}};
        if (!cloudId.isEmpty())
            fixture.insert(QStringLiteral("cloud_file_id"), cloudId);
        KComPtr<IKPresentation> p = KYexHostControl::openPresentation(fixture);
        presentations << p;
        KComPtr<IKDocument> doc = KYexHostControl::documentOf(p.get());
        window->getMdiArea()->addDocument(doc.get());
        return doc;
    }
    // Makes the document active in the core and in the main window.
    void activate(IKDocument *doc)
    {
        for (const auto &p : presentations) {
            if (KYexHostControl::documentOf(p.get()).get() == doc)
                KYexHostControl::setActivePresentation(p.get());
        }
        for (KxSubWindow *w : window->getMdiArea()->subWindowList()) {
            if (w->view()->coreDocument() == doc)
                window->getMdiArea()->setActiveSubWindow(w);
        }
    }
    void close(IKDocument *doc)
    {
        window->getMdiArea()->removeDocument(doc);
        for (const auto &p : presentations) {
            if (KYexHostControl::documentOf(p.get()).get() == doc)
                KYexHostControl::closePresentation(p.get());
        }
    }

    std::unique_ptr<KxMainWindow> window;
    QList<KComPtr<IKPresentation>> presentations;
};
