#pragma once
// Control API of the stand-in menu buttons (tests and the demo host only).
#include <QPoint>
#include <functional>

class KPopupWidget;

namespace kmenubutton {
// Runs `script` when a popup starts its modal loop (the popup stays open
// until something closes it).
void setPopupScript(const std::function<void(KPopupWidget *)> &script);
// The position of the last KPopupWidget::exec.
QPoint lastExecPos();
int execCount();
} // namespace kmenubutton
