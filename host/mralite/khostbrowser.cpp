#include "mralite/khostbrowser.h"
#include "mralite/khostbrowsercontrol.h"
#include "mralite/kxapplication.h"
#include "vrx/kstandinreset.h"

#include <QMutex>
#include <QMutexLocker>
#include <QPointer>

namespace {
struct Browser
{
    QMutex mutex;
    bool available = false;
    int result = 0;
    QStringList opened;
    QPointer<KHostBrowser> object;
};

Browser &browser()
{
    static Browser b;
    return b;
}

const bool g_resetRegistered = [] {
    vrx::standin::addResetHook([] { khostbrowser::control::reset(); });
    return true;
}();
} // namespace

KHostBrowser::KHostBrowser(QObject *parent) : QObject(parent) {}
KHostBrowser::~KHostBrowser() = default;

int KHostBrowser::openUrl(const QString &url)
{
    QMutexLocker lock(&browser().mutex);
    browser().opened.append(url);
    return browser().result;
}

KHostBrowser *KxApplication::hostBrowser() const
{
    Browser &b = browser();
    QMutexLocker lock(&b.mutex);
    if (!b.available)
        return nullptr;
    if (!b.object)
        b.object = new KHostBrowser(const_cast<KxApplication *>(this));
    return b.object.data();
}

namespace khostbrowser {
namespace control {
void setAvailable(bool available)
{
    QMutexLocker lock(&browser().mutex);
    browser().available = available;
}

void setOpenResult(int result)
{
    QMutexLocker lock(&browser().mutex);
    browser().result = result;
}

QStringList openedUrls()
{
    QMutexLocker lock(&browser().mutex);
    return browser().opened;
}

void reset()
{
    QMutexLocker lock(&browser().mutex);
    browser().available = false;
    browser().result = 0;
    browser().opened.clear();
}
} // namespace control
} // namespace khostbrowser
