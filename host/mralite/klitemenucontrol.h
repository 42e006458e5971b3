#pragma once
// Control API of the stand-in lite menu (tests and the demo host only).
#include <QList>
#include <QPointer>
#include <functional>

class KLiteMenu;

namespace klitemenu {
// Every lite menu that showed since the last reset, oldest first; entries
// turn null when the menu is gone.
QList<QPointer<KLiteMenu>> shownMenus();
// Runs `script` on each lite menu right after it shows (also inside a modal
// exec), so a test can pick an action or close it.
void setShowScript(const std::function<void(KLiteMenu *)> &script);
} // namespace klitemenu
