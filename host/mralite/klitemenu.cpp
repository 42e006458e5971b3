#include "mralite/klitemenu.h"
#include "mralite/klitemenucontrol.h"

#include "vrx/kstandinreset.h"

#include <QEvent>
#include <QTimer>

namespace {
struct MenuState
{
    QList<QPointer<KLiteMenu>> shown;
    std::function<void(KLiteMenu *)> script;
};
MenuState &state()
{
    static MenuState s;
    static const bool hooked = [] {
        vrx::standin::addResetHook([] {
            state().shown.clear();
            state().script = nullptr;
        });
        return true;
    }();
    Q_UNUSED(hooked);
    return s;
}

class ShowWatcher : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            QPointer<KLiteMenu> menu = static_cast<KLiteMenu *>(watched);
            state().shown.append(menu);
            if (state().script) {
                // After the show completes, so exec's loop is running.
                QTimer::singleShot(0, menu, [menu] {
                    if (menu && menu->isVisible() && state().script)
                        state().script(menu);
                });
            }
        }
        return false;
    }
};
} // namespace

KLiteMenu::KLiteMenu(QWidget *parent, int dropShadowType) : QMenu(parent), m_dropShadowType(dropShadowType)
{
    installEventFilter(new ShowWatcher(this));
}

KLiteMenu::~KLiteMenu() = default;

void KLiteMenu::popup(const QPoint &pos, QAction *atAction)
{
    QMenu::popup(pos, atAction);
}

namespace klitemenu {
QList<QPointer<KLiteMenu>> shownMenus()
{
    return state().shown;
}
void setShowScript(const std::function<void(KLiteMenu *)> &script)
{
    state().script = script;
}
} // namespace klitemenu
