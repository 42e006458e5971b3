#pragma once
// Control API of the stand-in lite widgets (tests and the demo host only).
#include <QList>
#include <QPointer>
#include <functional>

class KLiteContentDlg;
class KLiteToastWidget;

namespace klitewidgets {
// Every toast shown (showAt) since the last clear, oldest first; entries turn
// null when the toast is gone.
QList<QPointer<KLiteToastWidget>> shownToasts();
int shownToastCount();
void clearToasts();
// While on, toasts shown from then on stay visible (their auto-hide is not
// started) until they are hidden or closed; off again at every stand-in reset.
void setToastsStayVisible(bool stay);
// Runs `script` on each content dialog right after it is shown (before its
// modal loop); the script clicks a button or closes it.
void setContentDialogScript(const std::function<void(KLiteContentDlg *)> &script);
} // namespace klitewidgets
